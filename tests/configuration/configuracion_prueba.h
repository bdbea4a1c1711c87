// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the accept flow share: a program run on a set of databases,
// databases with a changed layout, and reading tables back through the engine.

#include "configuration/formulario.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "support/acceso_prueba.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"
#include "support/volcado.h"
#include "tesmora/catalogo_tablas.h"
#include "tesmora/muestras.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zelandra::testing {

// The tests of the accept flow speak of the form's own names.
using namespace zelandra::configuration;

// The program is started on 14 March 2025: the edition is 2025.
inline const QDate kHoy{2025, 3, 14};

// One run of the program: the window and the answers the user will give.
struct Programa {
  explicit Programa(engine::Engine& motor) : formulario(motor, mensajes, kHoy) {}

  EstadoVentana& e() { return AccesoDePrueba::estado(formulario); }

  MensajesGuion mensajes;
  Formulario formulario;
};

// The three databases as the sample makes them, but with the contest database's
// tables given, so that a test can change the layout of one of them. The registry
// names no book; ControlConcursos gets one row unless `UltimoConcurso` is empty.
inline void creaBases(engine::Engine& motor, const std::vector<tesmora::DefinicionTabla>& tablas,
                      std::optional<engine::Value> UltimoConcurso = engine::Value(std::int32_t{
                          61})) {
  const tesmora::FicherosMuestra ficheros = tesmora::ficherosMuestra({});
  const auto crea = [&motor](const QString& fichero, const std::vector<tesmora::DefinicionTabla>& t,
                             const std::function<void(engine::Database&)>& rellena) {
    std::unique_ptr<engine::Database> base = motor.CreateDatabase(fichero);
    for (const tesmora::DefinicionTabla& tabla : t) base->CreateTable(tabla.Nombre, tabla.Campos);
    rellena(*base);
    base->Close();
  };
  crea(ficheros.Registro, tesmora::tablasRegistro(), [](engine::Database&) {});
  crea(ficheros.FicheroConcursos, tablas, [&](engine::Database& base) {
    if (!UltimoConcurso) return;
    std::unique_ptr<engine::Recordset> control =
        base.OpenRecordset(QStringLiteral("ControlConcursos"));
    control->AddNew();
    control->SetValue(QStringLiteral("UltimoConcurso"), *UltimoConcurso);
    control->SetValue(QStringLiteral("ConcursoActivo"), *UltimoConcurso);
    control->Update();
  });
  crea(ficheros.FicheroLibro, tesmora::tablasLibro(tesmora::DisenoLibro::Nuevo),
       [](engine::Database& base) {
         std::unique_ptr<engine::Recordset> estacion =
             base.OpenRecordset(QStringLiteral("EstacionBase"));
         estacion->AddNew();
         estacion->SetValue(QStringLiteral("Indicativo"), QStringLiteral("EA1ABC"));
         estacion->SetValue(QStringLiteral("QraLocator"), QStringLiteral("IN71"));
         estacion->SetValue(QStringLiteral("Provincia"), QStringLiteral("BURGOS"));
         estacion->SetValue(QStringLiteral("CodigoMunicipio"), QStringLiteral("09059"));
         estacion->Update();
       });
}

// The contest database's tables in the current layout, with `cambia` applied to the
// fields of `tabla`.
inline std::vector<tesmora::DefinicionTabla> tablasCambiadas(
    const QString& tabla, const std::function<void(std::vector<engine::FieldDef>&)>& cambia) {
  std::vector<tesmora::DefinicionTabla> tablas =
      tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual);
  for (tesmora::DefinicionTabla& t : tablas) {
    if (t.Nombre == tabla) cambia(t.Campos);
  }
  return tablas;
}

// The per-contest tables, in the order in which an earlier configuration is emptied.
inline const QStringList kTablasDelConcurso = {
    QStringLiteral("ListaProv"),       QStringLiteral("ListaDistritos"),
    QStringLiteral("ListaPaises"),     QStringLiteral("ListaPrefijos"),
    QStringLiteral("ListaEspeciales"), QStringLiteral("ListaCq"),
    QStringLiteral("ResumenCabrillo"), QStringLiteral("ConfiguracionCw")};

// A contest as the logging program would have left it: its Concursos row and one
// row under its number in each per-contest table that the database has.
inline void siembraConcurso(engine::Database& base, int numero, const QString& nombre,
                            const QString& edicion) {
  const QStringList existentes = base.TableNames();
  std::unique_ptr<engine::Recordset> concursos = base.OpenRecordset(QStringLiteral("Concursos"));
  concursos->AddNew();
  concursos->SetValue(QStringLiteral("NumeroOrden"), std::int32_t{numero});
  concursos->SetValue(QStringLiteral("Concurso"), nombre);
  concursos->SetValue(QStringLiteral("Edicion"), edicion);
  concursos->Update();
  for (const QString& tabla : kTablasDelConcurso) {
    if (!existentes.contains(tabla)) continue;
    std::unique_ptr<engine::Recordset> filas = base.OpenRecordset(tabla);
    filas->AddNew();
    filas->SetValue(QStringLiteral("NumeroOrden"), std::int32_t{numero});
    filas->Update();
  }
}

// The content of all three databases of a test, for "nothing changed" checks.
inline QString contenido(BasesPrueba& bases) {
  const tesmora::FicherosMuestra& f = bases.ficheros();
  return volcado(bases.motor(), {f.Registro, f.FicheroConcursos, f.FicheroLibro});
}

// The rows of a table, in storage order, optionally only those of one contest.
struct Filas {
  std::vector<engine::FieldDef> campos;
  std::vector<std::vector<engine::Value>> filas;

  std::size_t size() const { return filas.size(); }
  int posicion(const QString& campo) const {
    for (std::size_t i = 0; i < campos.size(); ++i) {
      if (campos[i].Name == campo) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no hay campo " << campo.toStdString();
    return 0;
  }
  const engine::Value& valor(std::size_t fila, const QString& campo) const {
    return filas.at(fila).at(static_cast<std::size_t>(posicion(campo)));
  }
};

inline Filas leeFilas(engine::Database& base, const QString& tabla,
                      std::optional<int> NumeroOrden = std::nullopt) {
  engine::Query consulta{tabla, {}};
  if (NumeroOrden)
    consulta.where.push_back({QStringLiteral("NumeroOrden"), std::int32_t{*NumeroOrden}});
  Filas resultado;
  resultado.campos = base.Fields(tabla);
  std::unique_ptr<engine::Recordset> filas = base.OpenRecordset(consulta);
  for (; !filas->Eof(); filas->MoveNext()) {
    std::vector<engine::Value> fila;
    for (int p = 0; p < filas->FieldCount(); ++p) fila.push_back(filas->GetValue(p));
    resultado.filas.push_back(std::move(fila));
  }
  return resultado;
}

// Whether a value read back is the one handed over, kind included: Null is only
// Null, a Boolean only a Yes/No, a text only a text; a number is any number of
// the same whole value.
inline ::testing::AssertionResult mismoValor(const engine::Value& esperado,
                                             const engine::Value& leido) {
  using Kind = engine::Value::Kind;
  bool igual = false;
  switch (esperado.kind()) {
    case Kind::Null:
      igual = leido.isNull();
      break;
    case Kind::Boolean:
      igual = leido.kind() == Kind::Boolean && leido.toBool() == esperado.toBool();
      break;
    case Kind::Text:
      igual = leido.kind() == Kind::Text && leido.text() == esperado.text();
      break;
    case Kind::Integer16:
    case Kind::Integer32:
    case Kind::Double: {
      std::int64_t a = 0;
      std::int64_t b = 0;
      igual = (leido.kind() == Kind::Integer16 || leido.kind() == Kind::Integer32 ||
               leido.kind() == Kind::Double) &&
              esperado.toWholeNumber(a) && leido.toWholeNumber(b) && a == b;
      break;
    }
  }
  if (igual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "esperado " << engine::describe(esperado).toStdString()
                                       << ", leído " << engine::describe(leido).toStdString();
}

// A row as (field, value) pairs, checked field by field.
using Esperados = std::vector<std::pair<QString, engine::Value>>;

inline void compruebaFila(const Filas& filas, std::size_t fila, const Esperados& esperados) {
  for (const auto& [campo, valor] : esperados) {
    EXPECT_TRUE(mismoValor(valor, filas.valor(fila, campo))) << "campo " << campo.toStdString();
  }
}

// Names of the tests of a suite over (engine, case): "Memoria_Caso".
template <typename Caso>
std::string nombreMotorYCaso(const ::testing::TestParamInfo<std::tuple<Motor, Caso>>& param) {
  return nombreMotor({std::get<0>(param.param), param.index}) + "_" +
         std::get<1>(param.param).nombre;
}

}  // namespace zelandra::testing
