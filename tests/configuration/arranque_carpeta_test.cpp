// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/arranque.h"
#include "engine/engine_error.h"
#include "sql/sqlite_engine.h"
#include "support/bases_prueba.h"
#include "support/lanza.h"
#include "support/mensajes_guion.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::configuration {
namespace {

using testing::BasesPrueba;
using testing::Motor;

// Opens the sample's folder as the programs do: SQLite on a folder on disk.
tesmora::BasesDeTrabajo abreEn(const BasesPrueba& bases) {
  return tesmora::BasesDeTrabajo{sql::makeSqliteEngine(bases.ruta()),
                                 {bases.ficheros().FicheroConcursos, bases.ficheros().FicheroLibro},
                                 bases.ruta()};
}

// The start-up on a folder on disk where another program holds the contest
// database (Jet's lock file beside it) and an interrupted restore left a file
// half put in place. Checked, the folder stops the start-up once the front end
// has seen the databases, and the leftover is not touched before the refusal;
// unchecked (a private copy), the start-up goes on and leaves both alone.
TEST(ArranqueDeLaCarpeta, SoloLaCarpetaCompruebaDetieneElArranqueYLimpiaLosRestos) {
  for (const bool comprueba : {true, false}) {
    SCOPED_TRACE(comprueba ? "comprueba" : "no comprueba");
    BasesPrueba bases(Motor::Sqlite, tesmora::OpcionesMuestra{});
    QDir carpeta(bases.ruta());
    ASSERT_TRUE(carpeta.mkdir(tesmora::CarpetaCopias));
    const QString resto = carpeta.filePath(QStringLiteral("RadioLog.Mdb.restaurando"));
    ASSERT_TRUE(QFile(resto).open(QIODevice::WriteOnly));
    const QString bloqueo = carpeta.filePath(QStringLiteral("Concurso.ldb"));
    ASSERT_TRUE(QFile(bloqueo).open(QIODevice::WriteOnly));

    const auto abre = [&bases] { return abreEn(bases); };
    testing::MensajesGuion mensajes;
    QString vistas;
    const auto alAbrir = [&vistas](const tesmora::BasesDeTrabajo& abiertas) {
      vistas = abiertas.ficheros.FicheroConcursos;
    };
    const OpcionesArranque opciones{.compruebaCarpeta = comprueba, .copias = false};
    if (comprueba) {
      EXPECT_TRUE(testing::lanza(
          [&] { Arranque arranque(abre, mensajes, QDate(2025, 6, 15), opciones, alAbrir); },
          engine::ErrorCode::Locked, {"Concurso.ldb"}));
    } else {
      Arranque arranque(abre, mensajes, QDate(2025, 6, 15), opciones, alAbrir);
      EXPECT_TRUE(arranque.carga());
    }
    EXPECT_EQ(vistas, QStringLiteral("Concurso.Mdb"));
    EXPECT_TRUE(QFile::exists(resto));
  }
}

// With nobody holding the folder, the checked start-up removes what an
// interrupted restore left before the form is built.
TEST(ArranqueDeLaCarpeta, LaCarpetaLibreSeLimpiaAntesDelFormulario) {
  BasesPrueba bases(Motor::Sqlite, tesmora::OpcionesMuestra{});
  QDir carpeta(bases.ruta());
  ASSERT_TRUE(carpeta.mkdir(tesmora::CarpetaCopias));
  const QString resto = carpeta.filePath(QStringLiteral("RadioLog.Mdb.restaurando"));
  ASSERT_TRUE(QFile(resto).open(QIODevice::WriteOnly));

  testing::MensajesGuion mensajes;
  Arranque arranque([&bases] { return abreEn(bases); }, mensajes, QDate(2025, 6, 15),
                    OpcionesArranque{});
  EXPECT_FALSE(QFile::exists(resto));
  EXPECT_TRUE(arranque.carga());
  EXPECT_EQ(arranque.formulario().estado().Concurso, QStringLiteral("ZELANDRA"));
}

}  // namespace
}  // namespace zelandra::configuration
