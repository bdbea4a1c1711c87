// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "impresion_qstring.h"
#include "support/acceso_prueba.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"
#include "tesmora/catalogo_tablas.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace zelandra::configuration {
namespace {

using engine::Value;
using testing::BasesPrueba;
using testing::Motor;

// One row of EstacionBase; an unset field stays Null.
struct FilaEstacion {
  // Rows are brace-initialised by position in this order, callsign first, whereas Salidas starts
  // with the locator and ends with the callsign; swapping members here would silently change every
  // case below.
  Value Indicativo, QraLocator, Provincia, CodigoMunicipio;
};

// What the lookup hands back, one text per output. DME is compared with the stored
// CodigoMunicipio, and Prefijo has no field of its own in FilaEstacion: it is expected to come
// from the callsign.
struct Salidas {
  QString Locator, DME, Provincia, Prefijo, Indicativo;
  // Compares member by member, so a single EXPECT_EQ covers the five outputs.
  friend bool operator==(const Salidas&, const Salidas&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Salidas. The quotes make leading and trailing spaces visible in a failure, as in " ea1abc ".
void PrintTo(const Salidas& s, std::ostream* os) {
  *os << "{Locator=\"" << s.Locator.toStdString() << "\", DME=\"" << s.DME.toStdString()
      << "\", Provincia=\"" << s.Provincia.toStdString() << "\", Prefijo=\""
      << s.Prefijo.toStdString() << "\", Indicativo=\"" << s.Indicativo.toStdString() << "\"}";
}

// Makes a log book named "RadioLog.Mdb" whose EstacionBase, in the logging
// program's layout, holds `filas`.
void creaLibro(engine::Engine& motor, const std::vector<FilaEstacion>& filas) {
  auto libro = motor.CreateDatabase(QStringLiteral("RadioLog.Mdb"));
  libro->CreateTable(QStringLiteral("EstacionBase"),
                     tesmora::camposDe(tesmora::tablasLibro(tesmora::DisenoLibro::Nuevo),
                                       QStringLiteral("EstacionBase")));
  auto tabla = libro->OpenRecordset(QStringLiteral("EstacionBase"));
  // Rows are added in the order of the vector, which is what the test with several rows means by
  // the first one. An empty vector leaves a table without rows.
  for (const FilaEstacion& f : filas) {
    tabla->AddNew();
    tabla->SetValue(QStringLiteral("Indicativo"), f.Indicativo);
    tabla->SetValue(QStringLiteral("QraLocator"), f.QraLocator);
    tabla->SetValue(QStringLiteral("Provincia"), f.Provincia);
    tabla->SetValue(QStringLiteral("CodigoMunicipio"), f.CodigoMunicipio);
    tabla->Update();
  }
  tabla->Close();
  libro->Close();
}

// A window whose log book is "RadioLog.Mdb", on the engine `tipo`.
class ConLibro {
 protected:
  // The tests here never call Form_Load, so the log book's name is put into the window's state by
  // hand; it must match the one creaLibro uses. The body can use e because every member is already
  // initialised by then.
  explicit ConLibro(Motor tipo) : bases(tipo) { e.FicheroLibro = QStringLiteral("RadioLog.Mdb"); }

  // Calls the lookup with the members of `s` as its outputs.
  bool lee(Salidas& s) {
    // Without a result `s` is left untouched, which lets a caller tell "nothing read" from "read
    // as empty". An engine error passes straight through.
    const std::optional<DatosEstacion> d = AccesoDePrueba::ObtieneLocatoryDME(formulario);
    if (d) s = {d->Locator, d->DME, d->Provincia, d->Prefijo, d->Indicativo};
    return d.has_value();
  }

  // The declaration order matters: formulario is built from bases and mensajes, and e refers to
  // the state inside formulario. Members are destroyed in reverse, so the window goes before the
  // engine it uses.
  BasesPrueba bases;
  testing::MensajesGuion mensajes;
  Formulario formulario{bases.motor(), mensajes, QDate(2025, 6, 15)};
  EstadoVentana& e = AccesoDePrueba::estado(formulario);
};

// The test base comes first, so that GetParam() is ready when ConLibro is built.
class EstacionBase : public ::testing::TestWithParam<Motor>, public ConLibro {
 protected:
  EstacionBase() : ConLibro(GetParam()) {}
};

struct CasoEstacion {
  const char* nombre;
  FilaEstacion fila;
  Salidas esperadas;
};

// As in EstacionBase, the parameterised base precedes ConLibro, whose constructor argument needs
// GetParam().
class LecturaEstacion : public ::testing::TestWithParam<std::tuple<Motor, CasoEstacion>>,
                        public ConLibro {
 protected:
  LecturaEstacion() : ConLibro(std::get<0>(GetParam())) {}
};

TEST_P(LecturaEstacion, LeeLaPrimeraFilaEnLasCincoSalidas) {
  const CasoEstacion& caso = std::get<1>(GetParam());
  creaLibro(bases.motor(), {caso.fila});
  // Starting from "x" makes an output that was never assigned differ from one read as empty, as
  // the case "nulos" expects for three of them.
  Salidas s{"x", "x", "x", "x", "x"};
  EXPECT_TRUE(lee(s));
  EXPECT_EQ(s, caso.esperadas);
  EXPECT_TRUE(mensajes.mostrados().empty());
}

// Runs each row on each engine. In "completa", the callsign EA1ABC gives both Indicativo and, from
// its first three characters, Prefijo EA1. A Null field and an empty one are expected to give the
// same empty text, and without a callsign the prefix is empty too.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaEstacion,
    ::testing::Combine(
        ::testing::ValuesIn(testing::motores()),
        ::testing::Values(
            CasoEstacion{"completa",
                         {"EA1ABC", "IN71", "BURGOS", "09059"},
                         {"IN71", "09059", "BURGOS", "EA1", "EA1ABC"}},
            CasoEstacion{"nulos", {"EA1ABC", {}, {}, {}}, {"", "", "", "EA1", "EA1ABC"}},
            CasoEstacion{"vacios", {"EA1ABC", "", "", ""}, {"", "", "", "EA1", "EA1ABC"}},
            CasoEstacion{"sinIndicativo",
                         {{}, "IN71", "SORIA", "42173"},
                         {"IN71", "42173", "SORIA", "", ""}},
            CasoEstacion{"indicativoVacio",
                         {"", "IN71", "SORIA", "42173"},
                         {"IN71", "42173", "SORIA", "", ""}},
            // The province alone changes case, accented letters and ñ included.
            CasoEstacion{"provinciaMinusculas",
                         {"EA1ABC", "IN53", "la coruña", "15030"},
                         {"IN53", "15030", "LA CORUÑA", "EA1", "EA1ABC"}},
            CasoEstacion{"provinciaAcento",
                         {"EA4XYZ", "IN80", "Ávila", "05019"},
                         {"IN80", "05019", "ÁVILA", "EA4", "EA4XYZ"}},
            // The prefix is positional: at most three characters, slash included.
            CasoEstacion{"indicativoCorto",
                         {"EA", "IN71", "BURGOS", ""},
                         {"IN71", "", "BURGOS", "EA", "EA"}},
            CasoEstacion{"indicativoDeUno", {"G", "IO91", "", ""}, {"IO91", "", "", "G", "G"}},
            CasoEstacion{"prefijoExtranjero",
                         {"EA/G3ABC", "IN71", "BURGOS", ""},
                         {"IN71", "", "BURGOS", "EA/", "EA/G3ABC"}},
            // Locator, callsign and municipality go on exactly as stored.
            CasoEstacion{"minusculasYEspacios",
                         {" ea1abc ", "in71ab", "BURGOS", " 09059"},
                         {"in71ab", " 09059", "BURGOS", " ea", " ea1abc "}})),
    [](const ::testing::TestParamInfo<std::tuple<Motor, CasoEstacion>>& caso) {
      // nombreMotor takes the parameter info of a plain Motor, so one is rebuilt from the tuple's
      // first element. GoogleTest requires unique names of letters, digits and underscores, which
      // limits what `nombre` may hold.
      return testing::nombreMotor({std::get<0>(caso.param), caso.index}) + "_" +
             std::get<1>(caso.param).nombre;
    });

TEST_P(EstacionBase, SoloCuentaLaPrimeraDeVariasFilas) {
  // The two rows differ in every field and in the prefix, EA1 against EA7, so a value taken from
  // the second would show.
  creaLibro(bases.motor(),
            {{"EA1ABC", "IN71", "BURGOS", "09059"}, {"EA7ZZZ", "IM76", "SEVILLA", "41091"}});
  Salidas s;
  EXPECT_TRUE(lee(s));
  EXPECT_EQ(s, (Salidas{"IN71", "09059", "BURGOS", "EA1", "EA1ABC"}));
  EXPECT_TRUE(mensajes.mostrados().empty());
}

TEST_P(EstacionBase, UnaTablaVaciaLoAvisaUnaVezYNoTocaLasSalidas) {
  creaLibro(bases.motor(), {});
  // Plausible non-empty values, so that clearing the outputs would be noticed as well as
  // overwriting them.
  Salidas s{"IN00", "00000", "SORIA", "EA0", "EA0AAA"};
  const Salidas antes = s;
  EXPECT_FALSE(lee(s));
  EXPECT_EQ(s, antes);

  // Asserted rather than expected, because front() on an empty list is undefined.
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  const Mensaje& aviso = mensajes.mostrados().front();
  EXPECT_EQ(aviso.texto,
            "No ha sido definida la ESTACION BASE . Utilice el Módulo Estación Base del programa "
            "Tesmora");
  EXPECT_EQ(aviso.botones, Botones::Aceptar);
  EXPECT_EQ(aviso.icono, Icono::Ninguno);
  EXPECT_EQ(aviso.tituloMostrado(), "ZELANDRA");
}

// Both failures must surface as exceptions, with no message shown, unlike the empty table, which
// gives a message and no result. The order counts: the first lookup needs the database not to
// exist yet.
TEST_P(EstacionBase, LosErroresDelMotorLleganAQuienLlama) {
  Salidas s;
  // No log book at all.
  EXPECT_THROW(lee(s), engine::EngineError);

  // A log book without EstacionBase.
  bases.motor().CreateDatabase(QStringLiteral("RadioLog.Mdb"))->Close();
  EXPECT_THROW(lee(s), engine::EngineError);
  EXPECT_TRUE(mensajes.mostrados().empty());
}

INSTANTIATE_TEST_SUITE_P(Motores, EstacionBase, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::configuration
