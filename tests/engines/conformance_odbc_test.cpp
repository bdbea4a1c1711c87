// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/conformance.h"
#include "sql/odbc_engine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zelandra::testing {
namespace {

using engine::ErrorCode;
using engine::FieldDef;
using engine::FieldType;

// Runs the shared conformance tests on the ODBC engine over the SQLite driver, once with its
// default way of addressing rows and once with the one for Access files. Tests of its own follow,
// for connection strings, for files of the wrong kind or a missing driver, and for a database that
// another connection has locked. They expect the SQLite ODBC driver to be installed and the Access
// one to be absent.
std::unique_ptr<engine::Engine> motorOdbcSqlite(const QString& carpeta) {
  return sql::makeOdbcEngine(carpeta, sql::SqliteOdbcDriver, sql::SqliteOdbcConnectionTemplate);
}

// Rows addressed as on an Access file: the conformance tables have no primary
// key, so they are found by their place and changed by their values.
std::unique_ptr<engine::Engine> motorOdbcComoAccess(const QString& carpeta) {
  return sql::makeOdbcEngine(carpeta, sql::SqliteOdbcDriver, sql::SqliteOdbcConnectionTemplate,
                             sql::OdbcRows::AsAccess);
}

// The factory names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Odbc, EngineConformance,
                         ::testing::Values(EngineFactory{"Odbc", motorOdbcSqlite},
                                           EngineFactory{"OdbcComoAccess", motorOdbcComoAccess}),
                         nombreDelMotor);

TEST(CadenaDeConexion, LaPlantillaRecibeLaRutaCompletaYSinPlantillaVaLaDelControlador) {
  struct Caso {
    QString controlador;
    QString plantilla;
    QString esperada;
  };
  const QString ruta = QStringLiteral("C:\\Tesmora\\Concurso.Mdb");
  // With an empty template the driver decides: SQLite3, in either spelling, gets "Database=",
  // while the Access drivers and an empty name get "DBQ=". A template given wins over the driver
  // and takes the path where %1 stands.
  const Caso casos[] = {
      {{}, {}, "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\Tesmora\\Concurso.Mdb"},
      {sql::AccessDriver,
       {},
       "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\Tesmora\\Concurso.Mdb"},
      {"Microsoft Access Driver (*.mdb)",
       {},
       "Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\Tesmora\\Concurso.Mdb"},
      {"SQLite3", {}, "Driver={SQLite3};Database=C:\\Tesmora\\Concurso.Mdb"},
      {"sqlite3", {}, "Driver={sqlite3};Database=C:\\Tesmora\\Concurso.Mdb"},
      {"SQLite3", "DSN=Concursos;DBQ=%1;ReadOnly=0",
       "DSN=Concursos;DBQ=C:\\Tesmora\\Concurso.Mdb;ReadOnly=0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.controlador.toStdString() + " / " + caso.plantilla.toStdString());
    EXPECT_EQ(sql::connectionString(caso.controlador, caso.plantilla, ruta), caso.esperada);
  }
  // The public template and the default of the function must stay the same text.
  EXPECT_EQ(sql::AccessConnectionTemplate.arg(ruta), sql::connectionString({}, {}, ruta));
}

class OdbcEngineTest : public ::testing::Test {
 protected:
  void escribe(const QString& nombre, const QByteArray& contenido) {
    QFile fichero(carpeta_.fichero(nombre));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write(contenido);
  }

  // Each replacement is as long as the range it covers, so the size stays at 2048: 4 bytes, the 15
  // characters of the signature at offset 4, and zeros. It has the mark of an Access file but no
  // database behind it.
  static QByteArray cabeceraJet() {
    QByteArray datos(2048, '\0');
    datos.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    datos.replace(4, 15, QByteArray("Standard Jet DB"));
    return datos;
  }

  CarpetaTemporal carpeta_;
};

TEST_F(OdbcEngineTest, UnFicheroDeOtraClaseOUnControladorQueFaltaFallanNombrandoLoQueEs) {
  escribe("Jet.mdb", cabeceraJet());
  escribe("Texto.mdb", "Esto es un texto, no una base de datos.\n");
  // A real SQLite file, for the Access engine to refuse below.
  motorOdbcSqlite(carpeta_.ruta())->CreateDatabase("Sqlite.mdb")->Close();

  auto sqlite = motorOdbcSqlite(carpeta_.ruta());
  EXPECT_TRUE(lanza([&] { sqlite->OpenDatabase("Jet"); }, ErrorCode::NotADatabase,
                    {"Jet.mdb", "Access", "SQLite3"}));
  EXPECT_TRUE(lanza([&] { sqlite->OpenDatabase("Texto"); }, ErrorCode::NotADatabase,
                    {"Texto.mdb", "no es una base de datos"}));
  EXPECT_TRUE(lanza([&] { sqlite->OpenDatabase("../Jet"); }, ErrorCode::InvalidName, {"../Jet"}));

  // With no driver named, the engine takes the Access one, as the message for Jet shows below.
  auto access = sql::makeOdbcEngine(carpeta_.ruta());
  // The file is judged before the driver is missed: the error is NotADatabase, not the
  // EngineFailure that Jet gets.
  EXPECT_TRUE(lanza([&] { access->OpenDatabase("Sqlite"); }, ErrorCode::NotADatabase,
                    {"Sqlite.mdb", "SQLite"}));
  // No Access driver here: the driver manager does not know the name.
  EXPECT_TRUE(lanza([&] { access->OpenDatabase("Jet"); }, ErrorCode::EngineFailure,
                    {"Jet.mdb", sql::AccessDriver, "no está instalado"}));
  EXPECT_TRUE(lanza([&] { access->CreateDatabase("Nueva"); }, ErrorCode::EngineFailure,
                    {"Nueva.mdb", "Access"}));
  // A failed creation must not leave a file behind that a later open would find.
  EXPECT_FALSE(QFile::exists(carpeta_.fichero("Nueva.mdb")));
}

// Another program holds the file (as the logging program does while it runs): the
// same message as every engine, within the waiting time, and nothing written.
TEST_F(OdbcEngineTest, UnaBaseBloqueadaDaElMensajeDeBloqueoYNoSeEscribe) {
  {
    auto base = motorOdbcSqlite(carpeta_.ruta())->CreateDatabase("Bloqueada");
    FieldDef campo;
    campo.Name = "Indicativo";
    campo.Type = FieldType::Text;
    campo.Size = 10;
    base->CreateTable("T", {campo});
  }
  // Opened before the lock is taken, because opening under it fails, as checked below. It serves
  // to try a write on a database already open.
  auto base = motorOdbcSqlite(carpeta_.ruta())->OpenDatabase("Bloqueada");
  {
    // The inner block makes this handle go away before removeDatabase, which warns about a
    // connection still in use otherwise.
    QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "otro-programa");
    otra.setDatabaseName(carpeta_.fichero("Bloqueada.mdb"));
    ASSERT_TRUE(otra.open());
    // Holds the exclusive lock until the ROLLBACK below.
    QSqlQuery(otra).exec("BEGIN EXCLUSIVE");

    QElapsedTimer reloj;
    reloj.start();
    // Caught by hand to compare the whole text with that of engine::locked, not just parts of it.
    try {
      motorOdbcSqlite(carpeta_.ruta())->OpenDatabase("Bloqueada");
      ADD_FAILURE() << "abrió una base bloqueada";
    } catch (const engine::EngineError& error) {
      EXPECT_EQ(error.code(), ErrorCode::Locked);
      EXPECT_EQ(error.text(), engine::locked("Bloqueada.mdb").text());
    }
    // In milliseconds: the engine may wait for the lock, but must give up in under ten seconds.
    EXPECT_LT(reloj.elapsed(), 10000);

    // Outside the check, so it must succeed even under the lock; the error may come from any call
    // in the lambda.
    base->BeginTrans();
    EXPECT_TRUE(lanza(
        [&] {
          auto filas = base->OpenRecordset("T");
          filas->AddNew();
          filas->SetValue("Indicativo", "EA1AA");
          filas->Update();
        },
        ErrorCode::Locked, {"Bloqueada.mdb"}));
    // Ends the transaction while the lock is still held, so that base is out of it for the last
    // read.
    base->Rollback();
    QSqlQuery(otra).exec("ROLLBACK");
    otra.close();
  }
  QSqlDatabase::removeDatabase("otro-programa");
  // The connection that was refused works again once the lock is gone, and finds no row.
  EXPECT_TRUE(base->OpenRecordset("T")->Eof());
}

}  // namespace
}  // namespace zelandra::testing
