// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>
#include <QStringList>

#include <vector>

// The tables and fields of the logging program's three databases that this system
// uses, as data: the book registry, the log book and the contest database. Samples
// and tests build Tesmora-shaped databases from it; the configuration relies on the
// positions of Concursos named here.

namespace zelandra::tesmora {

// The contest database before the layout upgrades (Antiguo: Concursos of 129 fields
// ending in ModoUser6..ModoUser10, ListaEspeciales without Banda and PuntosRef) and
// after them (Actual: Concursos of 132 fields).
enum class DisenoConcursos { Antiguo, Actual };

// The log book before and after Tesmora added ModoUsuario5 to its table Banda.
enum class DisenoLibro { Antiguo, Nuevo };

struct DefinicionTabla {
  QString Nombre;
  std::vector<engine::FieldDef> Campos;  // in table order
};

inline constexpr int CamposConcursosActual = 132;
inline constexpr int CamposConcursosAntiguo = 129;

// Positions of Concursos with a role of their own, in the current layout. Positions
// 0..80 hold text-like fields (some of them numbers that take "0"/"1" as text),
// 81..125 Yes/No fields, 126..131 text of 2 characters.
namespace PosicionConcursos {
inline constexpr int NumeroOrden = 0;
inline constexpr int CategoriaConcurso = 49;
inline constexpr int PrimerSiNo = 81;
inline constexpr int ProvinciaPropiaExcluida = 95;
inline constexpr int DistritoPropioExcluido = 96;
inline constexpr int UltimoSiNoFijo = 123;
inline constexpr int LiteralFijo = 124;
inline constexpr int LiteralVariable = 125;
inline constexpr int ModoNuevoUser5 = 126;
inline constexpr int ModoNuevoUser10 = 131;
inline constexpr int ModoUser6Antiguo = 124;  // older layout: ModoUser6..10 at 124..128
}  // namespace PosicionConcursos

// The fields of Concursos, in table order.
std::vector<engine::FieldDef> camposConcursos(DisenoConcursos diseno);

// Every table of each database, in creation order.
std::vector<DefinicionTabla> tablasConcursos(DisenoConcursos diseno);
std::vector<DefinicionTabla> tablasLibro(DisenoLibro diseno);
std::vector<DefinicionTabla> tablasRegistro();

// The per-contest tables of the contest database, in the order a replaced
// configuration empties them: each files its rows under a contest's NumeroOrden.
// Concursos, which holds the contest itself, is not among them.
namespace TablaPorConcurso {
inline const QString ListaProv = QStringLiteral("ListaProv");
inline const QString ListaDistritos = QStringLiteral("ListaDistritos");
inline const QString ListaPaises = QStringLiteral("ListaPaises");
inline const QString ListaPrefijos = QStringLiteral("ListaPrefijos");
inline const QString ListaEspeciales = QStringLiteral("ListaEspeciales");
inline const QString ListaCq = QStringLiteral("ListaCq");
inline const QString ResumenCabrillo = QStringLiteral("ResumenCabrillo");
inline const QString ConfiguracionCw = QStringLiteral("ConfiguracionCw");
}  // namespace TablaPorConcurso
QStringList tablasPorConcurso();

// The Concursos rows of the contest `concurso` in its edition `edicion`: an
// earlier configuration of the same contest.
engine::Query consultaDuplicado(const QString& concurso, const QString& edicion);

// The fields of the table named `tabla` among `tablas`; throws std::invalid_argument
// when it is not there.
std::vector<engine::FieldDef> camposDe(const std::vector<DefinicionTabla>& tablas,
                                       const QString& tabla);

// The fields the upgrades append, as they create them, in the order appended; the
// first of each group is its marker.
std::vector<engine::FieldDef> camposEspecialesNuevos();  // Banda, PuntosRef: text 6, empty allowed
std::vector<engine::FieldDef> camposLiterales();         // LiteralFijo, LiteralVariable: Yes/No
std::vector<engine::FieldDef> camposModosNuevos();  // ModoNuevoUser5..10: text 2, empty allowed

// The older user-mode fields that ActualizaConcursosModos removes: ModoUser6..ModoUser10.
QStringList camposModosAntiguos();

}  // namespace zelandra::tesmora
