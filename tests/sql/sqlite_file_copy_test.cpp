// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_file_copy.h"

#include "engine/engine_error.h"
#include "engine/progress.h"
#include "sql/sqlite_dialect.h"
#include "support/carpeta_temporal.h"
#include "support/conexion_directa.h"
#include "support/lanza.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zelandra::testing {
namespace {

using sql::SqliteCopyWay;

// What a database holds, in one line: its check, its rows and their bytes.
QString resumen(const QString& ruta) {
  ConexionDirecta base(ruta);
  return base.valor("PRAGMA integrity_check") + QLatin1Char(' ') +
         base.valor("SELECT count(*) || ' ' || total(id) || ' ' || total(length(dato)) FROM T");
}

// Several megabytes, so that a copy by chunks takes more than one.
void llena(ConexionDirecta& base, int filas) {
  base.ejecuta("CREATE TABLE T (id INTEGER PRIMARY KEY, dato BLOB)");
  base.ejecuta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %1) INSERT INTO T (dato) SELECT randomblob(200) FROM n")
                   .arg(filas));
}

engine::ResolvedFile encontrado(const CarpetaTemporal& carpeta, const QString& nombre) {
  return {engine::ResolvedFile::Status::Found, nombre, carpeta.fichero(nombre)};
}

// Whether another process, the sqlite3 shell, could write the database now.
bool otroProcesoEscribe(const QString& sqlite3, const QString& ruta) {
  QProcess proceso;
  proceso.start(sqlite3, {ruta, "INSERT INTO T (dato) VALUES (x'00')"});
  return proceso.waitForFinished() && proceso.exitStatus() == QProcess::NormalExit &&
         proceso.exitCode() == 0;
}

TEST(CopiaSqlite, ElSqliteDelProgramaEsElDelControladorDeQtYLaCopiaVaPorLosBytes) {
  // Otherwise every copy would take the slow way, unseen by the cases below.
  ASSERT_TRUE(sql::qtUsesOurSqlite());
  CarpetaTemporal carpeta;
  {
    ConexionDirecta base(carpeta.fichero("Base.mdb"));
    llena(base, 10);
  }
  EXPECT_EQ(sql::sqliteCopyWay(encontrado(carpeta, "Base.mdb")), SqliteCopyWay::Bytes);
}

// What a step reports, as a listener on the command line would see it.
class Registro final : public engine::Progress {
 public:
  void begin(const QString& what) override { pasos.append(what); }
  void advance(qint64 done, qint64 total) override { avances.emplace_back(done, total); }
  void end() override { ++acabados; }

  QStringList pasos;
  std::vector<std::pair<qint64, qint64>> avances;
  int acabados = 0;
};

// The copy tells how many of the file's bytes it has copied, chunk by chunk, up
// to the whole file.
TEST(CopiaSqlite, LaCopiaPorLosBytesDiceCuantoLlevaHastaElArchivoEntero) {
  CarpetaTemporal carpeta;
  {
    ConexionDirecta base(carpeta.fichero("Base.mdb"));
    llena(base, 20000);
  }
  const qint64 tamano = QFileInfo(carpeta.fichero("Base.mdb")).size();
  Registro registro;
  {
    const engine::ProgressScope escucha(registro);
    const engine::ProgressStep paso(QStringLiteral("Copia"));
    sql::copySqliteFileBy(SqliteCopyWay::Bytes, sql::makeSqliteDialect(),
                          encontrado(carpeta, "Base.mdb"), carpeta.fichero("Copia.mdb"));
  }
  EXPECT_EQ(registro.pasos, QStringList{QStringLiteral("Copia")});
  EXPECT_EQ(registro.acabados, 1);
  ASSERT_GT(registro.avances.size(), 1u) << "a file of several chunks reported once";
  qint64 antes = 0;
  for (const auto& [hecho, total] : registro.avances) {
    EXPECT_EQ(total, tamano);
    EXPECT_GT(hecho, antes);
    antes = hecho;
  }
  EXPECT_EQ(registro.avances.back().first, tamano);
}

class CopiaPorCadaVia : public ::testing::TestWithParam<SqliteCopyWay> {};

// The run's own transaction holds the database, with rows not yet committed, while
// the copy is made: the copy has the committed state, whole, and the transaction
// keeps its lock (closing a second handle on the file must not release it).
TEST_P(CopiaPorCadaVia, CopiaLoConfirmadoMientrasLaTransaccionRetieneLaBase) {
  CarpetaTemporal carpeta;
  const QString ruta = carpeta.fichero("Base.mdb");
  ConexionDirecta escritora(ruta);
  llena(escritora, 20000);
  const QString antes = resumen(ruta);
  escritora.ejecuta("BEGIN IMMEDIATE");
  escritora.ejecuta("DELETE FROM T WHERE id <= 10");

  const QString copia = carpeta.fichero("Copia.mdb");
  sql::copySqliteFileBy(GetParam(), sql::makeSqliteDialect(), encontrado(carpeta, "Base.mdb"),
                        copia);

  const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
  if (!sqlite3.isEmpty()) {
    EXPECT_FALSE(otroProcesoEscribe(sqlite3, ruta)) << "la copia soltó el bloqueo de la base";
  }
  escritora.ejecuta("COMMIT");
  EXPECT_EQ(resumen(copia), antes);
  EXPECT_NE(resumen(ruta), antes);
}

INSTANTIATE_TEST_SUITE_P(Vias, CopiaPorCadaVia,
                         ::testing::Values(SqliteCopyWay::Bytes, SqliteCopyWay::Backup,
                                           SqliteCopyWay::Vacuum),
                         [](const ::testing::TestParamInfo<SqliteCopyWay>& via) -> std::string {
                           switch (via.param) {
                             case SqliteCopyWay::Bytes:
                               return "Bytes";
                             case SqliteCopyWay::Backup:
                               return "CopiaEnLinea";
                             case SqliteCopyWay::Vacuum:
                               break;
                           }
                           return "Vacuum";
                         });

TEST(CopiaSqlite, UnaBaseEnModoWalSeCopiaConLoQueSoloEstaEnElWal) {
  CarpetaTemporal carpeta;
  const QString ruta = carpeta.fichero("Base.mdb");
  ConexionDirecta base(ruta);
  base.ejecuta("PRAGMA journal_mode = WAL");
  base.ejecuta("PRAGMA wal_autocheckpoint = 0");
  llena(base, 500);
  ASSERT_GT(QFile(ruta + "-wal").size(), 0) << "las filas no están en el WAL";

  const engine::ResolvedFile fuente = encontrado(carpeta, "Base.mdb");
  EXPECT_EQ(sql::sqliteCopyWay(fuente), SqliteCopyWay::Backup);
  sql::copySqliteFile(sql::makeSqliteDialect(), fuente, carpeta.fichero("Copia.mdb"));
  EXPECT_EQ(resumen(carpeta.fichero("Copia.mdb")), resumen(ruta));
}

TEST(CopiaSqlite, UnaBaseQueOtroEstaEscribiendoDaBloqueoYNoDejaCopia) {
  CarpetaTemporal carpeta;
  ConexionDirecta otra(carpeta.fichero("Base.mdb"));
  llena(otra, 10);
  otra.ejecuta("BEGIN EXCLUSIVE");
  const QString copia = carpeta.fichero("Copia.mdb");
  EXPECT_TRUE(lanza(
      [&] {
        sql::copySqliteFile(sql::makeSqliteDialect(), encontrado(carpeta, "Base.mdb"), copia);
      },
      engine::ErrorCode::Locked, {"Base.mdb"}));
  EXPECT_FALSE(QFile::exists(copia));
  otra.ejecuta("ROLLBACK");
}

}  // namespace
}  // namespace zelandra::testing
