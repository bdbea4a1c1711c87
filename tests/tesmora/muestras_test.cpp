// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/muestras.h"

#include "engine/engine_error.h"
#include "support/bases_prueba.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/localiza_ficheros.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zelandra::tesmora {
namespace {

using testing::BasesPrueba;
using testing::Motor;

// Builds sample databases and reads them back, once for each engine that testing::motores() lists.
// Some tests hand the sample's options to BasesPrueba and then look at the finished tables; others
// start from a BasesPrueba without options and call creaMuestra themselves to see it refuse. File
// names come from LocalizaFicheros or from the fixture, and the tables are opened under those
// names. Each test makes its own BasesPrueba, so nothing carries over from one to the next.
class MuestrasTest : public ::testing::TestWithParam<Motor> {};

// Finds out by opening the database. Only FileNotFound counts as absent; any other engine error is
// thrown on and fails the test, so a file that cannot be opened is not mistaken for a missing one.
bool existe(engine::Engine& motor, const QString& fichero) {
  try {
    motor.OpenDatabase(fichero);
    return true;
  } catch (const engine::EngineError& error) {
    if (error.code() == engine::ErrorCode::FileNotFound) return false;
    throw;
  }
}

TEST_P(MuestrasTest, PorDefectoNombresFijosYEstacionDeBurgos) {
  BasesPrueba bases(GetParam(), OpcionesMuestra{});
  const Ficheros ficheros = LocalizaFicheros(bases.motor());
  EXPECT_EQ(ficheros.FicheroConcursos, QStringLiteral("Concurso.Mdb"));
  EXPECT_EQ(ficheros.FicheroLibro, QStringLiteral("RadioLog.Mdb"));
  // No row in LibroActual means no book is selected, which goes with the fixed file names above.
  EXPECT_TRUE(bases.abre(LibrosGuardia)->OpenRecordset(QStringLiteral("LibroActual"))->Eof());

  std::unique_ptr<engine::Database> libro = bases.abre(ficheros.FicheroLibro);
  std::unique_ptr<engine::Recordset> estacion =
      libro->OpenRecordset(QStringLiteral("EstacionBase"));
  ASSERT_FALSE(estacion->Eof());
  EXPECT_EQ(estacion->GetValue(QStringLiteral("Indicativo")), engine::Value("EA1ABC"));
  EXPECT_EQ(estacion->GetValue(QStringLiteral("QraLocator")), engine::Value("IN71"));
  EXPECT_EQ(estacion->GetValue(QStringLiteral("Provincia")), engine::Value("BURGOS"));
  EXPECT_EQ(estacion->GetValue(QStringLiteral("CodigoMunicipio")), engine::Value("09059"));
  // Reaching the end after one step shows that the table holds exactly one row.
  estacion->MoveNext();
  EXPECT_TRUE(estacion->Eof());

  std::unique_ptr<engine::Database> concursos = bases.abre(ficheros.FicheroConcursos);
  std::unique_ptr<engine::Recordset> control =
      concursos->OpenRecordset(QStringLiteral("ControlConcursos"));
  ASSERT_FALSE(control->Eof());
  std::int64_t ultimo = 0;
  // The conversion reports success through its result, so ultimo is compared only once it really
  // holds a number.
  ASSERT_TRUE(control->GetValue(QStringLiteral("UltimoConcurso")).toWholeNumber(ultimo));
  EXPECT_EQ(ultimo, 61);
  // No contest exists, so none is active: a ConcursoActivo naming a missing
  // contest is what check reports.
  EXPECT_TRUE(control->GetValue(QStringLiteral("ConcursoActivo")).isNull());
  EXPECT_TRUE(concursos->OpenRecordset(QStringLiteral("Concursos"))->Eof());
  control->MoveNext();
  EXPECT_TRUE(control->Eof());

  // Older contest layout, newer log book: the start-up upgrades have work to do.
  EXPECT_EQ(concursos->Fields(QStringLiteral("Concursos")).size(), 129u);
  EXPECT_FALSE(
      engine::hasField(*concursos, QStringLiteral("ListaEspeciales"), QStringLiteral("Banda")));
  // True for the default log book and false for DisenoLibro::Antiguo in the next test.
  EXPECT_TRUE(CompruebaModosUsuario(bases.motor(), ficheros.FicheroLibro));
}

TEST_P(MuestrasTest, OpcionesDeLaEstacionDelLibroYDeLosDisenos) {
  OpcionesMuestra opciones;
  opciones.Indicativo = QStringLiteral("EA7XYZ");
  opciones.Locator = QStringLiteral("IM76TT");
  opciones.Provincia = QStringLiteral("La Coruña");
  opciones.Municipio = QStringLiteral("15030");
  opciones.Libro = QStringLiteral("Club 2008");
  // Both layouts are the opposite of the defaults, so each option is seen to act on its own file:
  // 132 fields in Concursos instead of 129.
  opciones.concursos = DisenoConcursos::Actual;
  opciones.libro = DisenoLibro::Antiguo;
  BasesPrueba bases(GetParam(), opciones);

  const Ficheros ficheros = LocalizaFicheros(bases.motor());
  EXPECT_EQ(ficheros.FicheroConcursos, QStringLiteral("ConcursosDeClub 2008.Mdb"));
  EXPECT_EQ(ficheros.FicheroLibro, QStringLiteral("LibroDeClub 2008.Mdb"));
  EXPECT_EQ(bases.ficheros().FicheroConcursos, ficheros.FicheroConcursos);
  EXPECT_EQ(bases.ficheros().FicheroLibro, ficheros.FicheroLibro);
  // A named book takes the place of the default files; it does not add to them.
  EXPECT_FALSE(existe(bases.motor(), FicheroConcursosPorDefecto));
  EXPECT_FALSE(existe(bases.motor(), FicheroLibroPorDefecto));

  std::unique_ptr<engine::Database> libro = bases.abre(ficheros.FicheroLibro);
  std::unique_ptr<engine::Recordset> estacion =
      libro->OpenRecordset(QStringLiteral("EstacionBase"));
  ASSERT_FALSE(estacion->Eof());
  EXPECT_EQ(estacion->GetValue(QStringLiteral("Indicativo")), engine::Value("EA7XYZ"));
  EXPECT_EQ(estacion->GetValue(QStringLiteral("QraLocator")), engine::Value("IM76TT"));
  // The ñ checks that text outside ASCII survives being stored and read back.
  EXPECT_EQ(estacion->GetValue(QStringLiteral("Provincia")), engine::Value("La Coruña"));
  EXPECT_EQ(estacion->GetValue(QStringLiteral("CodigoMunicipio")), engine::Value("15030"));

  EXPECT_EQ(bases.campos(ficheros.FicheroConcursos, QStringLiteral("Concursos")).size(), 132u);
  EXPECT_FALSE(CompruebaModosUsuario(bases.motor(), ficheros.FicheroLibro));
}

TEST_P(MuestrasTest, SinEstacionBaseLaTablaQuedaVacia) {
  OpcionesMuestra opciones;
  opciones.estacionBase = false;
  BasesPrueba bases(GetParam(), opciones);
  EXPECT_TRUE(bases.abre(bases.ficheros().FicheroLibro)
                  ->OpenRecordset(QStringLiteral("EstacionBase"))
                  ->Eof());
}

// Any one of the three names taken stops the sample before anything is written.
TEST_P(MuestrasTest, NoSobrescribeNingunFichero) {
  // The last entry differs from the second only in case: a clash must be found whatever the case.
  const char* const ocupados[] = {"LibrosGuardia", "Concurso.Mdb", "RadioLog.Mdb", "concurso.mdb"};
  for (const char* ocupado : ocupados) {
    SCOPED_TRACE(ocupado);
    // A new folder on each turn, with no sample in it, so the database created next is the only
    // one that can clash.
    BasesPrueba bases(GetParam());
    bases.motor().CreateDatabase(QString::fromLatin1(ocupado));
    try {
      creaMuestra(bases.motor(), OpcionesMuestra{});
      ADD_FAILURE() << "se escribió sobre un fichero existente";
    } catch (const engine::EngineError& error) {
      EXPECT_TRUE(error.text().contains(QStringLiteral("Ya existe"))) << error.what();
    }
    const FicherosMuestra nombres = ficherosMuestra(OpcionesMuestra{});
    for (const QString& fichero :
         {nombres.Registro, nombres.FicheroConcursos, nombres.FicheroLibro}) {
      // With "concurso.mdb" taken, "Concurso.Mdb" may open that same database, so only the other
      // two names must be missing.
      if (fichero.compare(QString::fromLatin1(ocupado), Qt::CaseInsensitive) == 0) continue;
      EXPECT_FALSE(existe(bases.motor(), fichero)) << fichero.toStdString();
    }
    // The database found there is left as it was: empty.
    EXPECT_TRUE(bases.abre(QString::fromLatin1(ocupado))->TableNames().isEmpty());
  }
}

TEST_P(MuestrasTest, NombreDeLibroInseguroNoCreaNada) {
  BasesPrueba bases(GetParam());
  OpcionesMuestra opciones;
  opciones.Libro = QStringLiteral("../fuera");
  try {
    creaMuestra(bases.motor(), opciones);
    ADD_FAILURE() << "se aceptó un nombre de libro que sale de la carpeta";
  } catch (const engine::EngineError& error) {
    EXPECT_EQ(error.code(), engine::ErrorCode::InvalidName);
  }
  // The registry's name does not depend on the book, so its absence shows that the refusal left
  // none behind.
  EXPECT_FALSE(existe(bases.motor(), LibrosGuardia));
}

INSTANTIATE_TEST_SUITE_P(Motores, MuestrasTest, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::tesmora
