// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elige_motor.h"

#include "platform/platform.h"
#include "sql/odbc_engine.h"
#include "sql/sqlite_engine.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::testing {
namespace {

using engine::ErrorCode;

// These tests cover how a working folder gets its database engine: the pick of an Access driver
// from a list of names, then the whole choice made by eligeMotor. The fixture writes files into a
// temporary folder, either a fake with an Access header or a real SQLite database under the same
// .Mdb name, so content and not extension must decide. The installed drivers are passed in as a
// list, which lets a test claim a driver the machine lacks. Some errors must come from the choice
// itself and others only from OpenDatabase, and each lambda given to lanza marks which.
TEST(ControladoresOdbc, ElDeAccessEsElDeWindowsOElPrimeroQueSeLlameComoEl) {
  struct Caso {
    QStringList instalados;
    QString esperado;
  };
  // The order of the list does not decide between the two known names: with JetDriver first and
  // AccessDriver second, AccessDriver is still returned. A localized name counts for nothing once
  // a known one is present, and a match that differs only in case comes back in the spelling of
  // the list.
  const Caso casos[] = {
      {{}, {}},
      {{"SQLite3", "SQLite", "MDBTools"}, {}},
      {{sql::JetDriver, sql::AccessDriver}, sql::AccessDriver},
      {{"SQLite3", sql::JetDriver}, sql::JetDriver},
      {{"Driver do Microsoft Access (*.mdb)", sql::JetDriver}, sql::JetDriver},
      {{"SQLite3", "microsoft access driver (*.mdb)"}, "microsoft access driver (*.mdb)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.instalados.join(" | ").toStdString());
    EXPECT_EQ(app::controladorAccess(caso.instalados), caso.esperado);
  }
}

TEST(ControladoresOdbc, LosDeEstaMaquinaIncluyenElDeSqlite) {
  // The project's setup installs the SQLite ODBC driver with unixODBC.
  EXPECT_TRUE(platform::odbcDrivers().contains(sql::SqliteOdbcDriver));
}

class EligeMotorTest : public ::testing::Test {
 protected:
  // Each replacement is as long as what it covers, so the file stays at 2048 bytes, with the
  // signature text in bytes 4 to 18 and zeros after it. That is enough to be recognised as Access,
  // but there are no tables to read.
  void ficheroAccess(const QString& nombre) {
    QByteArray datos(2048, '\0');
    // The explicit length is needed because the literal starts with a zero byte, where a plain C
    // string would end.
    datos.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    datos.replace(4, 15, QByteArray("Standard Jet DB"));
    QFile fichero(carpeta_.fichero(nombre));
    // A failed ASSERT returns from this helper only, so the calling test would still go on.
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write(datos);
  }

  // Whether `motor` reads the SQLite database "Concurso.Mdb" of the folder.
  static bool leeSqlite(engine::Engine& motor) {
    // The list must match exactly, so an extra or missing table gives false, while a failure to
    // open throws instead.
    return motor.OpenDatabase("Concurso.Mdb")->TableNames() == QStringList{"Concursos"};
  }

  void creaConcursoSqlite() {
    engine::FieldDef campo;
    campo.Name = "Nombre";
    campo.Size = 20;
    sql::makeSqliteEngine(carpeta_.ruta())
        ->CreateDatabase("Concurso.Mdb")
        ->CreateTable("Concursos", {campo});
  }

  CarpetaTemporal carpeta_;
  // These lists stand for the drivers found on the machine; only opening a database through ODBC
  // depends on what is really installed.
  const QStringList sinAccess_{"SQLite3"};
  const QStringList conAccess_{"SQLite3", sql::AccessDriver};
};

TEST_F(EligeMotorTest, SinEleccionUnaCarpetaDeAccessVaPorOdbcSiHayControladorYSiNoLoNombra) {
  ficheroAccess("Concurso.Mdb");
  EXPECT_TRUE(app::carpetaDeAccess(carpeta_.ruta(), {"Concurso.Mdb", "RadioLog.Mdb"}));

  // The SQLite engine, saying which driver would open the file.
  auto sinControlador = app::eligeMotor(carpeta_.ruta(), "", "", sinAccess_);
  EXPECT_EQ(sinControlador.ficheros.FicheroConcursos, "Concurso.Mdb");
  // Choosing the engine succeeded above; the error belongs to opening, and its text must hold the
  // file, both driver names and the word saying that none was found.
  EXPECT_TRUE(
      lanza([&] { sinControlador.motor->OpenDatabase("Concurso.Mdb"); }, ErrorCode::NotADatabase,
            {"Concurso.Mdb", "Access", sql::AccessDriver, sql::JetDriver, "ninguno", "32 bits"}));

  // The ODBC engine: the Access driver the list names is not really on this
  // machine, so opening says so.
  auto conControlador = app::eligeMotor(carpeta_.ruta(), "", "", conAccess_);
  EXPECT_TRUE(lanza([&] { conControlador.motor->OpenDatabase("Concurso.Mdb"); },
                    ErrorCode::EngineFailure, {sql::AccessDriver, "no está instalado"}));

  // Asked for by name, SQLite stays SQLite, with its plain message.
  auto sqlite = app::eligeMotor(carpeta_.ruta(), "sqlite", "", conAccess_);
  // A plain try is used because the text must also lack a word, "ODBC", and not just contain some.
  try {
    sqlite.motor->OpenDatabase("Concurso.Mdb");
    ADD_FAILURE() << "abrió un fichero de Access";
  } catch (const engine::EngineError& error) {
    EXPECT_EQ(error.code(), ErrorCode::NotADatabase);
    EXPECT_FALSE(error.text().contains("ODBC")) << error.text().toStdString();
  }
}

TEST_F(EligeMotorTest, LaCarpetaEsDeAccessPorSuRegistroOPorLaBaseDeConcursosQueEsteNombra) {
  creaConcursoSqlite();
  const tesmora::Ficheros porDefecto{"Concurso.Mdb", "RadioLog.Mdb"};
  EXPECT_FALSE(app::carpetaDeAccess(carpeta_.ruta(), porDefecto));
  EXPECT_TRUE(leeSqlite(*app::eligeMotor(carpeta_.ruta(), "", "", conAccess_).motor));

  // The registry names the book "Club": its contest database is ConcursosDeClub.Mdb,
  // and the engine's choice hands on the names it read.
  engine::FieldDef libro;
  libro.Name = "LibroActual";
  libro.Size = 50;
  {
    // The block closes the recordset and the registry database before eligeMotor reads them.
    auto registro = sql::makeSqliteEngine(carpeta_.ruta())->CreateDatabase("LibrosGuardia");
    registro->CreateTable("LibroActual", {libro});
    auto filas = registro->OpenRecordset("LibroActual");
    filas->AddNew();
    filas->SetValue("LibroActual", "Club");
    filas->Update();
  }
  const tesmora::Ficheros club{"ConcursosDeClub.Mdb", "LibroDeClub.Mdb"};
  EXPECT_EQ(app::eligeMotor(carpeta_.ruta(), "", "", sinAccess_).ficheros.FicheroConcursos,
            club.FicheroConcursos);
  // ConcursosDeClub.Mdb does not exist yet and the registry is SQLite, so nothing marks the folder
  // as Access.
  EXPECT_FALSE(app::carpetaDeAccess(carpeta_.ruta(), club));
  ficheroAccess("ConcursosDeClub.Mdb");
  EXPECT_TRUE(app::carpetaDeAccess(carpeta_.ruta(), club));
  // Concurso.Mdb is still SQLite, so one folder gives both answers, depending on the contest
  // database asked about.
  EXPECT_FALSE(app::carpetaDeAccess(carpeta_.ruta(), porDefecto));

  CarpetaTemporal otra;
  // The second folder holds no contest database at all, just an Access file under the registry's
  // name, so the registry alone must decide.
  QFile::copy(carpeta_.fichero("ConcursosDeClub.Mdb"), otra.fichero("LibrosGuardia.mdb"));
  EXPECT_TRUE(app::carpetaDeAccess(otra.ruta(), porDefecto));
}

TEST_F(EligeMotorTest, OdbcConElControladorDeSqliteLeeLaMismaBase) {
  creaConcursoSqlite();
  auto odbc = app::eligeMotor(carpeta_.ruta(), "odbc", "SQLite3", sinAccess_);
  EXPECT_TRUE(leeSqlite(*odbc.motor));
  // An Access file tells the two engines apart: only ODBC names its driver.
  ficheroAccess("Jet.mdb");
  EXPECT_TRUE(lanza([&] { odbc.motor->OpenDatabase("Jet"); }, ErrorCode::NotADatabase,
                    {"Jet.mdb", "'SQLite3'"}));
  // With no driver named, "odbc" settles on the Access driver even though the list lacks it, and
  // the failure waits until a file is opened.
  auto porDefecto = app::eligeMotor(carpeta_.ruta(), "odbc", "", sinAccess_);
  EXPECT_TRUE(lanza([&] { porDefecto.motor->OpenDatabase("Jet"); }, ErrorCode::EngineFailure,
                    {sql::AccessDriver}));
}

TEST_F(EligeMotorTest, UnControladorQueNoEstaInstaladoSeRechazaNombrandolo) {
  creaConcursoSqlite();
  // The driver name is checked inside eligeMotor, even when the engine is left open and the folder
  // holds SQLite.
  for (const char* motor : {"odbc", ""}) {
    SCOPED_TRACE(motor);
    EXPECT_TRUE(lanza([&] { app::eligeMotor(carpeta_.ruta(), motor, "NoInstalado", sinAccess_); },
                      ErrorCode::EngineFailure,
                      {"'NoInstalado' no está instalado", "'SQLite3'", "--odbc-driver"}));
  }
  // The driver manager does not tell case apart in a driver's name.
  EXPECT_TRUE(leeSqlite(*app::eligeMotor(carpeta_.ruta(), "odbc", "sqlite3", sinAccess_).motor));
}

TEST_F(EligeMotorTest, UnaCarpetaQueNoLoEsSeNombraAntesQueSusBases) {
  creaConcursoSqlite();
  // One path is missing and the other exists but is a file; both must give FileNotFound with the
  // path in the text.
  const struct {
    QString carpeta;
    const char* dice;
  } casos[] = {
      {carpeta_.fichero("no-existe"), "No se encuentra la carpeta de trabajo"},
      {carpeta_.fichero("Concurso.Mdb"), "no es una carpeta"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.dice);
    EXPECT_TRUE(lanza([&] { app::eligeMotor(caso.carpeta, "", "", sinAccess_); },
                      ErrorCode::FileNotFound, {caso.carpeta, caso.dice}));
  }
}

TEST_F(EligeMotorTest, UnMotorDesconocidoSeRechazaNombrandolo) {
  EXPECT_TRUE(lanza([&] { app::eligeMotor(carpeta_.ruta(), "mysql", "", conAccess_); },
                    ErrorCode::EngineFailure, {"mysql", "sqlite", "odbc"}));
}

}  // namespace
}  // namespace zelandra::testing
