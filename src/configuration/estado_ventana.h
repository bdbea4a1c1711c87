// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/datos_concurso.h"
#include "configuration/lista_oculta.h"
#include "engine/engine.h"

#include <QString>

#include <memory>

namespace zelandra::configuration {

// Who takes part, as the three participant options of the frame "Datos para el
// CONCURSO" offer it (the window's Option1, Option2 and Option3): a contestant,
// a member of the club, the club's station.
enum class Participante { Concursante, Miembro, EstacionClub };

// The location options of the frame "Ubicación de la ESTACIÓN".
enum class Ubicacion { EstacionFija, MismoDistrito, DistintoDistrito };

// The controls that can ask for the input focus.
enum class Control { Ninguno, EstacionFija, Distrito, Referencia };

// The text boxes that upper-case what is typed.
enum class Caja { Distrito, Referencia, Locator, Categoria };

// Maximum lengths of the boxes that have one (0: no limit), in characters as the
// user sees them (caracteres).
int longitudMaxima(Caja caja);

// How many characters `texto` has as the user sees them: a letter and the accents
// that combine with it count as one.
int caracteres(const QString& texto);

// The declared size of the field DistritoSalida (position 52 of Concursos) as
// Tesmora makes it: the longest district a configuration can store.
int longitudDistritoSalida();

// Why `texto`, given for the box `caja` (Distrito or Referencia), cannot be
// stored as it is, in Spanish, ending in "No se ha configurado nada."; empty when
// it can. Refused: a control character (a tab, a line break, an escape), a line
// or paragraph separator, half of a UTF-16 pair, and U+FFFD (what a text decoded
// with the wrong encoding carries); more characters than the box holds, as the
// user counts them (caracteres); more positions than its field in Concursos
// (MiReferencia, DistritoSalida) holds, as the database counts them: UTF-16
// units, two or more for an emoji.
QString textoNoAdmitido(Caja caja, const QString& texto);

// The state of the window ZELANDRA: every control the logic reads or writes and
// every window variable, alive from the load until the window closes. A plain
// object: the operations of Formulario change it, the Qt window mirrors it.
struct EstadoVentana {
  // Controls shown to the user.
  QString Concurso;
  QString Edicion;
  QString Distrito;
  QString Referencia;
  QString Label9 = QStringLiteral("Mi MATRICULA en el concurso es:");
  Participante participante = Participante::Concursante;
  Ubicacion ubicacion = Ubicacion::EstacionFija;
  bool AceptarDisponible = true;
  bool CancelarDisponible = true;
  bool ImprimirDisponible = true;
  Control foco = Control::Ninguno;  // the last focus request of the logic
  bool cerrada = false;             // the window has closed; the program ends

  // Hidden controls.
  QString Locator;
  QString Categoria;

  // The 18 hidden lists.
  ListaOculta ListaCategorias, ListaCategoriasCabrillo;
  ListaOculta ListaMatricula, ListaProvMatricula;
  ListaOculta ListaEstEsp, ListaPreEsp, ListaDistEsp, ListaProvEsp, ListaBandaEsp, ListaPuntosEsp,
      ListaPuntosRefEsp;
  ListaOculta ListaExPrefijos, ListaExZonasCq, ListaExPaises, ListaDistritos, Listaprov;
  ListaOculta ListaExDistritos, ListaExProv;

  // Window variables.
  QString FicheroConcursos;
  QString FicheroLibro;
  std::unique_ptr<engine::Database> BaseConcursos;
  std::unique_ptr<engine::Recordset> TablaConcursos;
  std::unique_ptr<engine::Recordset> TablaControlConcursos;
  std::unique_ptr<engine::Recordset> TablaResumenCabrillo;
  QString ConsultaSql;
  DatosConcurso datos;  // DatosConcurso
  QString LocatorEstacion;
  QString DmeEstacion;
  QString ProvinciaEstacion;
  QString PrefijoEstacion;
  QString IndicativoEstacion;
  QString MatriculaEstacion;
};

}  // namespace zelandra::configuration
