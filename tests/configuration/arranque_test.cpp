// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"
#include "support/motor_con_fallos.h"
#include "tesmora/muestras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace zelandra::configuration {
namespace {

using testing::BasesPrueba;
using testing::Motor;

// The match is exact, letter case included, and a missing name gives false rather than a failure,
// so the tests can check that a column is gone as well as that it exists.
bool tieneCampo(const std::vector<std::string>& campos, const char* nombre) {
  return std::find(campos.begin(), campos.end(), nombre) != campos.end();
}

// The program started on a sample set of databases, on a fixed date.
class Arranque : public ::testing::TestWithParam<Motor> {
 protected:
  // Each call is a complete start: new databases, no earlier messages and a new form, so a test
  // can call it in a loop with other options. The old form goes first because it keeps the contest
  // database open, and that connection must end before emplace() replaces the databases under it.
  // The result is that of Form_Load(): true when the window stays open, false when the start-up
  // closed it.
  bool arranca(const tesmora::OpcionesMuestra& opciones = {}, QDate hoy = QDate(2025, 6, 15)) {
    formulario.reset();
    mensajes.olvida();
    bases.emplace(GetParam(), opciones);
    formulario.emplace(bases->motor(), mensajes, hoy);
    return formulario->Form_Load();
  }

  // Members are destroyed in reverse order, so the form goes before the messages and databases it
  // was built on. Keep formulario last.
  std::optional<BasesPrueba> bases;
  testing::MensajesGuion mensajes;
  std::optional<Formulario> formulario;
};

TEST_P(Arranque, ProponeLosDatosDelConcursanteDeLaEstacionBase) {
  ASSERT_TRUE(arranca());
  formulario->Form_Activate();
  const EstadoVentana& e = formulario->estado();

  EXPECT_TRUE(mensajes.mostrados().empty());
  EXPECT_FALSE(e.cerrada);
  EXPECT_EQ(e.foco, Control::EstacionFija);
  EXPECT_EQ(e.ubicacion, Ubicacion::EstacionFija);
  EXPECT_EQ(e.participante, Participante::Concursante);
  EXPECT_EQ(e.Label9, "Mi MATRICULA en el concurso es:");
  EXPECT_TRUE(e.AceptarDisponible && e.CancelarDisponible && e.ImprimirDisponible);

  // These are the values proposed in the window: the edition is the year of the fixed date, and BU
  // is the code found for the station's province, BURGOS.
  EXPECT_EQ(e.Concurso, "ZELANDRA");
  EXPECT_EQ(e.Edicion, "2025");
  EXPECT_EQ(e.Referencia, "BU");
  EXPECT_EQ(e.Locator, "IN71");
  EXPECT_EQ(e.Distrito, "");
  // Not the first catalogue category that the start-up had put there before.
  EXPECT_EQ(e.Categoria, "CONCURSANTE");

  EXPECT_EQ(e.FicheroConcursos, "Concurso.Mdb");
  EXPECT_EQ(e.FicheroLibro, "RadioLog.Mdb");
  EXPECT_EQ(e.IndicativoEstacion, "EA1ABC");
  EXPECT_EQ(e.PrefijoEstacion, "EA1");
  EXPECT_EQ(e.ProvinciaEstacion, "BURGOS");
  EXPECT_EQ(e.DmeEstacion, "09059");
  EXPECT_EQ(e.MatriculaEstacion, "BU");

  EXPECT_EQ(e.ListaCategorias.ListCount(), 43);
  // The list still stands on its first entry although Categoria reads CONCURSANTE: the later
  // proposal replaced the text without moving the selection.
  EXPECT_EQ(e.ListaCategoriasCabrillo.ListIndex, 0);
  EXPECT_EQ(e.ListaMatricula.ListCount(), 51);
  // The proposal is also held in datos, as text, hence "1" for the participant type.
  EXPECT_EQ(e.datos[Entrada::Concurso], "ZELANDRA");
  EXPECT_EQ(e.datos[Entrada::TipoParticipante], "1");

  // The contest database stays open for the rest of the run.
  ASSERT_NE(e.BaseConcursos, nullptr);
  EXPECT_FALSE(e.BaseConcursos->OpenRecordset(QStringLiteral("ControlConcursos"))->Eof());
}

// What is filled and what is still empty shows where the start-up stopped: the upgrades and
// categories come before the base station check, the province codes and the proposed contest after
// it.
TEST_P(Arranque, SinEstacionBaseLoAvisaUnaVezYCierra) {
  tesmora::OpcionesMuestra opciones;
  opciones.estacionBase = false;
  EXPECT_FALSE(arranca(opciones));
  const EstadoVentana& e = formulario->estado();

  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_EQ(mensajes.mostrados()[0].texto,
            "No ha sido definida la ESTACION BASE . Utilice el Módulo Estación Base del programa "
            "Tesmora");
  EXPECT_TRUE(e.cerrada);
  EXPECT_EQ(e.BaseConcursos, nullptr);
  // The rest of the start-up did not run.
  EXPECT_EQ(e.datos[Entrada::Concurso], "");
  EXPECT_EQ(e.ListaMatricula.ListCount(), 0);
  EXPECT_EQ(e.Concurso, "");
  EXPECT_EQ(e.Referencia, "");
  // The layout upgrades and the category catalogs had already run.
  EXPECT_EQ(e.ListaCategorias.ListCount(), 43);
  // The file name stays in the state after the connection is released, so the columns can be read
  // back from the database to show that the upgrades were stored.
  const auto especiales =
      bases->nombresCampos(e.FicheroConcursos, QStringLiteral("ListaEspeciales"));
  EXPECT_TRUE(tieneCampo(especiales, "Banda"));
  EXPECT_TRUE(tieneCampo(especiales, "PuntosRef"));
  const auto concursos = bases->nombresCampos(e.FicheroConcursos, QStringLiteral("Concursos"));
  EXPECT_TRUE(tieneCampo(concursos, "LiteralFijo"));
  EXPECT_TRUE(tieneCampo(concursos, "ModoNuevoUser5"));
}

TEST_P(Arranque, LaProvinciaDeLaEstacionDaLaReferenciaPropuesta) {
  struct Caso {
    const char* provincia;
    const char* locator;
    const char* referencia;
    const char* provinciaEstacion;  // after the lookup
  };
  // For "la coruña" the name becomes "LA CORUÑA", then the catalogue's "A CORUÑA", whose code is
  // C. CÁDIZ matches no entry, so its code is empty but the name is kept.
  const Caso casos[] = {
      {"BURGOS", "IN71", "BU", "BURGOS"},
      {"", "IN71", "", ""},                    // no province: empty reference, window open
      {"CÁDIZ", "IM76", "", "CÁDIZ"},          // not in the catalogue
      {"la coruña", "IN53", "C", "A CORUÑA"},  // upper-cased, then normalised
      {"Soria", "IN81", "SO", "SORIA"},
      {"ORENSE", "", "OU", "OURENSE"},  // no locator: Locator starts empty
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.provincia);
    tesmora::OpcionesMuestra opciones;
    opciones.Provincia = QString::fromUtf8(c.provincia);
    opciones.Locator = QString::fromUtf8(c.locator);
    ASSERT_TRUE(arranca(opciones));
    const EstadoVentana& e = formulario->estado();
    // A province without a code is not an error: the start-up succeeds, shows no message and
    // leaves the reference empty.
    EXPECT_FALSE(e.cerrada);
    EXPECT_TRUE(mensajes.mostrados().empty());
    EXPECT_EQ(e.Referencia, QString::fromUtf8(c.referencia));
    EXPECT_EQ(e.ProvinciaEstacion, QString::fromUtf8(c.provinciaEstacion));
    EXPECT_EQ(e.Locator, QString::fromUtf8(c.locator));
  }
}

// Both cases begin with the older contest layout, so any difference in the result comes from the
// log book's layout alone.
TEST_P(Arranque, ElLibroDeDisenoNuevoActualizaConcursosYPoneLosModosDeUsuarioANo) {
  struct Caso {
    tesmora::DisenoLibro libro;
    const char* modos;  // entries 126 to 131
    bool modosNuevos;   // Concursos ends with ModoNuevoUser5..10
  };
  const Caso casos[] = {{tesmora::DisenoLibro::Nuevo, "NO", true},
                        {tesmora::DisenoLibro::Antiguo, "", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modos);
    tesmora::OpcionesMuestra opciones;
    opciones.libro = c.libro;
    opciones.concursos = tesmora::DisenoConcursos::Antiguo;
    ASSERT_TRUE(arranca(opciones));
    const EstadoVentana& e = formulario->estado();
    // With the newer book the six entries hold "NO"; with the older one they stay empty.
    for (int n = 126; n <= 131; ++n) EXPECT_EQ(e.datos[n], c.modos) << n;
    const auto campos = bases->nombresCampos(e.FicheroConcursos, QStringLiteral("Concursos"));
    // The two checks are opposites: the new user mode columns take the place of the old ones, so a
    // table holding both sets, or neither, fails in either case.
    EXPECT_EQ(tieneCampo(campos, "ModoNuevoUser10"), c.modosNuevos);
    EXPECT_EQ(tieneCampo(campos, "ModoUser6"), !c.modosNuevos);
  }
}

// The book's name goes into both file names, after "ConcursosDe" and "LibroDe". The code SE shows
// that the station was read from that book.
TEST_P(Arranque, UsaLasBasesDelLibroQueNombraElRegistro) {
  tesmora::OpcionesMuestra opciones;
  opciones.Libro = QStringLiteral("Club 2008");
  opciones.Provincia = QStringLiteral("SEVILLA");
  ASSERT_TRUE(arranca(opciones));
  const EstadoVentana& e = formulario->estado();
  EXPECT_EQ(e.FicheroConcursos, "ConcursosDeClub 2008.Mdb");
  EXPECT_EQ(e.FicheroLibro, "LibroDeClub 2008.Mdb");
  EXPECT_EQ(e.Referencia, "SE");
}

// Unlike a missing base station, which gives a message and false, an engine failure leaves
// Form_Load() as an exception and shows nothing. The set-up is done by hand because arranca()
// always creates the sample databases.
TEST_P(Arranque, UnErrorDelMotorLlegaAQuienLlama) {
  // A folder without any of the logging program's databases.
  bases.emplace(GetParam());
  formulario.emplace(bases->motor(), mensajes, QDate(2025, 6, 15));
  EXPECT_THROW(formulario->Form_Load(), engine::EngineError);
  EXPECT_TRUE(mensajes.mostrados().empty());
}

// The connection is released by the click itself, while the form object is still alive, not left
// to its destructor.
TEST_P(Arranque, CancelarCierraLaVentanaYSueltaLaBaseDeConcursos) {
  ASSERT_TRUE(arranca());
  formulario->Cancelar_Click();
  EXPECT_TRUE(formulario->estado().cerrada);
  EXPECT_EQ(formulario->estado().BaseConcursos, nullptr);
}

// Every open costs the engine's set-up and, on Access, Jet's lock file: the
// start-up's upgrades hand their connection on to the form, and the log book's
// two readings share one.
TEST_P(Arranque, ArrancarYConfigurarAbreCadaBaseUnaVez) {
  bases.emplace(GetParam(), tesmora::OpcionesMuestra{});  // the older layout: upgrades run
  // The form is given this wrapper instead of the engine itself, so the wrapper sees each database
  // the form opens.
  testing::MotorConFallos motor(bases->motor());
  formulario.emplace(motor, mensajes, QDate(2025, 6, 15));
  ASSERT_TRUE(formulario->Form_Load());
  ASSERT_EQ(formulario->Aceptar_Click(), ResultadoAceptar::Configurado);
  formulario->Cancelar_Click();
  const tesmora::FicherosMuestra f = tesmora::ficherosMuestra({});
  // Comparing the whole list fixes the order too: registry, contests, log book. A second opening
  // of one file would add an entry and fail.
  EXPECT_EQ(motor.aperturas(), (QStringList{f.Registro, f.FicheroConcursos, f.FicheroLibro}));
  // This shows that the upgrade really ran, without which a single opening of the contest database
  // would prove nothing about sharing the connection.
  EXPECT_TRUE(tieneCampo(bases->nombresCampos(f.FicheroConcursos, QStringLiteral("Concursos")),
                         "LiteralFijo"));
}

// Each TEST_P above runs once for every engine that motores() returns, with nombreMotor naming the
// instances.
INSTANTIATE_TEST_SUITE_P(Motores, Arranque, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

// Only the year of the given day counts. 31 December and 1 January 2025 both give 01/01/2025 to
// 01/01/2026, 29 February needs no special case, and 2099 runs on into 2100.
TEST(ArranqueFecha, LaEdicionEsElAnoDelInicioYElPeriodoLlegaAlAnoNuevoSiguiente) {
  struct Caso {
    QDate hoy;
    const char* edicion;
    const char* inicio;
    const char* fin;
  };
  const Caso casos[] = {
      {QDate(2025, 12, 31), "2025", "01/01/2025", "01/01/2026"},
      {QDate(2025, 1, 1), "2025", "01/01/2025", "01/01/2026"},
      {QDate(2024, 2, 29), "2024", "01/01/2024", "01/01/2025"},
      {QDate(2099, 12, 31), "2099", "01/01/2099", "01/01/2100"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.hoy.toString(Qt::ISODate).toStdString());
    BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
    testing::MensajesGuion mensajes;
    Formulario formulario(bases.motor(), mensajes, c.hoy);
    ASSERT_TRUE(formulario.Form_Load());
    const EstadoVentana& e = formulario.estado();
    EXPECT_EQ(e.Edicion, c.edicion);
    // The edition is kept twice, in the window's field and in datos, and the two must agree.
    EXPECT_EQ(e.datos[Entrada::Edicion], c.edicion);
    EXPECT_EQ(e.datos[Entrada::FechaInicio], c.inicio);
    EXPECT_EQ(e.datos[Entrada::FechaFin], c.fin);
  }
}

}  // namespace
}  // namespace zelandra::configuration
