// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_engine.h"

#include "engine/engine_error.h"
#include "support/carpeta_temporal.h"
#include "support/conexion_directa.h"
#include "support/lanza.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelandra::testing {
namespace {

using engine::Database;
using engine::ErrorCode;
using engine::Exclusion;
using engine::FieldDef;
using engine::FieldType;
using engine::Transaction;
using engine::Value;

// The engine waits about 2.5 s for a lock; Qt's own default would be 5 s.
constexpr qint64 PlazoBloqueoMs = 4000;

// A function-level static because a Qt message handler is a plain function and has no fixture to
// write to. It outlasts each test, which is why `SetUp` empties it.
QStringList& avisosQt() {
  static QStringList avisos;
  return avisos;
}

// Keeps warnings and worse; debug and information messages are dropped, as they are not
// complaints.
void recogeAvisos(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
  if (tipo != QtDebugMsg && tipo != QtInfoMsg) avisosQt().append(texto);
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty contents also proves that the file is still there.
QByteArray contenido(const QString& ruta) {
  QFile fichero(ruta);
  return fichero.open(QIODevice::ReadOnly) ? fichero.readAll() : QByteArray();
}

// The ASSERT lines need a function returning void, and they leave this function only: the calling
// test goes on after a failed write.
void escribe(const QString& ruta, const QByteArray& datos) {
  QFile fichero(ruta);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(fichero.write(datos), datos.size());
}

// Each test gets its own folder and an engine rooted in it. Qt's message handler is replaced for
// the length of the test body and its collected warnings are judged at the end.
class SqliteEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    avisosQt().clear();
    anterior_ = qInstallMessageHandler(recogeAvisos);
  }

  // No test may leave Qt complaining, about connections still in use above all.
  void TearDown() override {
    // Qt's former handler goes back first, so it is restored whatever the check below finds.
    // Locals of the test body are already destroyed by now, so complaints from closing their
    // databases are included.
    qInstallMessageHandler(anterior_);
    EXPECT_TRUE(avisosQt().isEmpty()) << avisosQt().join(QLatin1Char('\n')).toStdString();
  }

  engine::Engine& motor() { return *motor_; }
  QString ruta(const QString& fichero) const { return carpeta_.fichero(fichero); }

  // A new database `fichero` holding `tabla` with `campos`, closed again.
  void creaBase(const QString& fichero, const QString& tabla, const std::vector<FieldDef>& campos) {
    // Both the database and its connection hang from a temporary that dies at the end of this
    // statement. Tests count on that when they go on to open the file from elsewhere.
    motor().CreateDatabase(fichero)->CreateTable(tabla, campos);
  }

  // Declared before `motor_`, whose initialiser needs the folder's path; members are destroyed in
  // reverse, so the engine goes before its folder does.
  CarpetaTemporal carpeta_;
  std::unique_ptr<engine::Engine> motor_ = sql::makeSqliteEngine(carpeta_.ruta());
  QtMessageHandler anterior_ = nullptr;
};

using engine::makeField;

FieldDef texto(const QString& nombre, int tamano, bool admiteVacio) {
  return makeField(nombre, FieldType::Text, tamano, admiteVacio);
}

// Works on its own copy of the definition and returns it, so calls can be nested inside a list of
// fields. An empty Value means no default.
FieldDef completa(FieldDef definicion, bool obligatorio, const Value& predeterminado) {
  definicion.Required = obligatorio;
  definicion.DefaultValue = predeterminado;
  return definicion;
}

const std::vector<FieldDef> UnTexto = {texto("Indicativo", 10, true)};

// Sets a single field; the others get their default or null. Errors are let through, and the
// callers that expect a lock or a missing field depend on it.
void anade(Database& base, const QString& tabla, const QString& campo, const Value& valor) {
  auto filas = base.OpenRecordset(tabla);
  filas->AddNew();
  filas->SetValue(campo, valor);
  filas->Update();
}

// The file is really there at each of the three paths' target, so a refusal can only come from the
// form of the name and not from a missing file.
TEST_F(SqliteEngineTest, UnNombreConCarpetaSeRechazaAunqueElFicheroExista) {
  ASSERT_TRUE(QDir(carpeta_.ruta()).mkdir("sub"));
  sql::makeSqliteEngine(ruta("sub"))->CreateDatabase("Concurso.Mdb")->CreateTable("T", UnTexto);
  // Climbs out of the folder and back into it by its own name, so the path leads to the same
  // existing file.
  const QString subida =
      QStringLiteral("../") + QDir(carpeta_.ruta()).dirName() + QStringLiteral("/sub/Concurso.Mdb");
  for (const QString& nombre :
       {QStringLiteral("sub/Concurso.Mdb"), QStringLiteral("sub\\Concurso.Mdb"), subida}) {
    SCOPED_TRACE(nombre.toStdString());
    EXPECT_TRUE(lanza([&] { motor().OpenDatabase(nombre); }, ErrorCode::InvalidName, {nombre}));
    EXPECT_TRUE(lanza([&] { motor().CreateDatabase(nombre); }, ErrorCode::InvalidName, {nombre}));
  }
  // The refused creations left nothing: sub still holds its one file, and the folder itself holds
  // none.
  EXPECT_EQ(QDir(ruta("sub")).entryList(QDir::Files), QStringList{"Concurso.Mdb"});
  EXPECT_EQ(QDir(carpeta_.ruta()).entryList(QDir::Files), QStringList{});
}

// SQLite by itself creates a missing file when it opens one for writing, so the engine has to find
// out first that the file exists. The name is tried with and without its extension.
TEST_F(SqliteEngineTest, AbrirUnaBaseQueFaltaNoDejaNingunFicheroEnLaCarpeta) {
  for (const QString& nombre : {QStringLiteral("Concurso"), QStringLiteral("RadioLog.Mdb")}) {
    EXPECT_TRUE(lanza([&] { motor().OpenDatabase(nombre); }, ErrorCode::FileNotFound, {nombre}));
  }
  EXPECT_EQ(QDir(carpeta_.ruta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{});
}

TEST_F(SqliteEngineTest, UnFicheroQueNoEsSqliteSeRechazaDiciendoQueEsYSinTocarlo) {
  // Builds 2048 bytes with the start of an Access file: four fixed bytes, then the format's name
  // at offset 4. Both names have 15 characters, the number replaced, so the size does not change.
  const auto cabeceraJet = [](const char* firma) {
    QByteArray datos(2048, '\0');
    // The length is given because the bytes include zeros, at which a QByteArray made from a plain
    // C string would stop.
    datos.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    datos.replace(4, 15, QByteArray(firma));
    return datos;
  };
  // A right SQLite signature followed by rubbish, 16 + 4080 = 4096 bytes: looking at the signature
  // alone would let it through.
  QByteArray sqliteDanado = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xA5');
  struct Caso {
    QString fichero;
    QByteArray datos;
    QStringList dice;
  };
  const std::vector<Caso> casos = {
      {"Jet.mdb", cabeceraJet("Standard Jet DB"), {"Jet.mdb", "Access", "SQLite"}},
      {"Ace.mdb", cabeceraJet("Standard ACE DB"), {"Ace.mdb", "Access", "SQLite"}},
      {"Texto.mdb",
       "Esto es un texto, no una base de datos.\n",
       {"Texto.mdb", "no es una base de datos"}},
      {"Vacio.mdb", QByteArray(), {"Vacio.mdb", "no es una base de datos"}},
      {"Danado.mdb", sqliteDanado, {"Danado.mdb", "no es una base de datos"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.fichero.toStdString());
    escribe(ruta(caso.fichero), caso.datos);
    EXPECT_TRUE(
        lanza([&] { motor().OpenDatabase(caso.fichero); }, ErrorCode::NotADatabase, caso.dice));
    // Opening must not write: even the empty file, which SQLite would accept as a new database,
    // stays empty.
    EXPECT_EQ(contenido(ruta(caso.fichero)), caso.datos);
  }
}

// SQLite puts off writing a new file until something is stored in it, so a database closed without
// tables would be an empty file unless the engine made it write. The test above refuses such a
// file, so the header matters.
TEST_F(SqliteEngineTest, UnaBaseCreadaEsUnFicheroSqliteYNoSeSobrescribe) {
  motor().CreateDatabase("Nueva")->Close();
  // A database from its creation on, even without tables: opened again, and by
  // other programs, it is SQLite.
  EXPECT_TRUE(contenido(ruta("Nueva.mdb")).startsWith(QByteArray("SQLite format 3\0", 16)));
  motor().OpenDatabase("Nueva")->CreateTable("T", UnTexto);
  {
    ConexionDirecta directa(ruta("Nueva.mdb"));
    EXPECT_EQ(directa.columna("SELECT name FROM sqlite_master"), QStringList{"T"});
  }
  const QByteArray antes = contenido(ruta("Nueva.mdb"));
  EXPECT_TRUE(
      lanza([&] { motor().CreateDatabase("Nueva.mdb"); }, ErrorCode::EngineFailure, {"Nueva.mdb"}));
  // Compared byte for byte, since the refusal would be of little use if the old tables had been
  // emptied first.
  EXPECT_EQ(contenido(ruta("Nueva.mdb")), antes);
}

// `tamano` is the expected length for Text fields, with 255 where the declaration gives none, and
// 0 for the other types.
struct TipoDeclarado {
  const char* declaracion;
  FieldType tipo;
  int tamano;
};

// Builds one table with a column for each declaration, c0, c1 and so on, so that the column at
// position i answers for case i. The table is created through a direct connection because the
// engine would write only its own type names.
TEST_F(SqliteEngineTest, LosTiposDeclaradosSeLeenComoSusTiposDeCampo) {
  const std::vector<TipoDeclarado> casos = {
      {"TEXT(6)", FieldType::Text, 6},
      {"varchar(10)", FieldType::Text, 10},
      {"CHAR ( 3 )", FieldType::Text, 3},
      {"TEXT", FieldType::Text, 255},
      {"VarChar", FieldType::Text, 255},
      {"MEMO", FieldType::Memo, 0},
      {"LongText", FieldType::Memo, 0},
      {"BOOLEAN", FieldType::YesNo, 0},
      {"yesno", FieldType::YesNo, 0},
      {"BIT", FieldType::YesNo, 0},
      {"SMALLINT", FieldType::Integer16, 0},
      {"integer", FieldType::Integer32, 0},
      {"INT", FieldType::Integer32, 0},
      {"LONG", FieldType::Integer32, 0},
      {"REAL", FieldType::Double, 0},
      {"DOUBLE", FieldType::Double, 0},
      {"Float", FieldType::Double, 0},
      // Written by other programs: read as SQLite itself stores them.
      {"NVARCHAR(40)", FieldType::Text, 40},
      {"BIGINT", FieldType::Integer32, 0},
      {"DOUBLE PRECISION", FieldType::Double, 0},
      {"CLOB", FieldType::Memo, 0},
      {"DATETIME", FieldType::Memo, 0},
      {"", FieldType::Memo, 0},
  };
  QStringList columnas;
  for (std::size_t i = 0; i < casos.size(); ++i) {
    columnas.append(QStringLiteral("c%1 %2").arg(i).arg(casos[i].declaracion));
  }
  motor().CreateDatabase("Tipos")->Close();
  ConexionDirecta(ruta("Tipos.mdb")).ejecuta("CREATE TABLE Tipos (" + columnas.join(", ") + ")");

  const std::vector<FieldDef> campos = motor().OpenDatabase("Tipos")->Fields("Tipos");
  ASSERT_EQ(campos.size(), casos.size());
  for (std::size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].declaracion);
    // Only text and memo fields can hold an empty text, so only they are expected to admit one;
    // none of these columns has a CHECK that forbids it.
    const bool deTexto = casos[i].tipo == FieldType::Text || casos[i].tipo == FieldType::Memo;
    EXPECT_EQ(campos[i],
              makeField(QStringLiteral("c%1").arg(i), casos[i].tipo, casos[i].tamano, deTexto));
  }
}

// A default is stored in the layout as a piece of SQL, and has to be turned into a value of the
// field's type: 12 becomes the text "12" in a TEXT field, and -1 becomes Yes in a BOOLEAN one.
TEST_F(SqliteEngineTest, NotNullYLosValoresPredeterminadosSeLeenComoDelTipoDelCampo) {
  struct Caso {
    const char* declaracion;
    bool obligatorio;
    Value predeterminado;
  };
  const std::vector<Caso> casos = {
      {"TEXT(5) NOT NULL DEFAULT 'it''s'", true, Value("it's")},
      {"TEXT(5) DEFAULT 12", false, Value("12")},
      {"SMALLINT DEFAULT -1", false, Value(std::int16_t{-1})},
      {"INTEGER DEFAULT (70000)", false, Value(std::int32_t{70000})},
      {"YESNO DEFAULT TRUE", false, Value(true)},
      {"BIT DEFAULT 0", false, Value(false)},
      {"BOOLEAN DEFAULT -1", false, Value(true)},
      {"DOUBLE DEFAULT 2.5", false, Value(2.5)},
      {"LONG NOT NULL DEFAULT NULL", true, Value()},
      // Not a plain literal: SQLite still fills it in; the layout cannot state it.
      {"TEXT DEFAULT CURRENT_TIMESTAMP", false, Value()},
  };
  QStringList columnas;
  for (std::size_t i = 0; i < casos.size(); ++i) {
    columnas.append(QStringLiteral("c%1 %2").arg(i).arg(casos[i].declaracion));
  }
  motor().CreateDatabase("Defectos")->Close();
  ConexionDirecta(ruta("Defectos.mdb")).ejecuta("CREATE TABLE D (" + columnas.join(", ") + ")");

  const std::vector<FieldDef> campos = motor().OpenDatabase("Defectos")->Fields("D");
  ASSERT_EQ(campos.size(), casos.size());
  for (std::size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].declaracion);
    EXPECT_EQ(campos[i].Required, casos[i].obligatorio);
    // `str` shows the type along with the value, so a 16-bit -1 would not pass for a 32-bit one.
    EXPECT_EQ(str(campos[i].DefaultValue), str(casos[i].predeterminado));
  }
}

// The rule is read from the table's SQL text, so the columns try what could mislead such a
// reading: other quoting, case and spacing, the same words inside a default or a comment,
// conditions that say more, and a rule placed at table level for j.
TEST_F(SqliteEngineTest, SoloLaRestriccionDeTextoVacioEnSuFormaPropiaLoProhibe) {
  motor().CreateDatabase("Vacios")->Close();
  ConexionDirecta(ruta("Vacios.mdb")).ejecuta(R"sql(CREATE TABLE Vacios (
      "a" TEXT(5) CHECK ("a" <> ''),
      b TEXT(5) check(b<>''),
      [c] MEMO CHECK ( [c]   <>   '' ),
      d TEXT(5),
      e TEXT(5) DEFAULT 'CHECK ("e" <> '''')',
      f TEXT(5) CHECK (f <> '' AND f <> 'x'),
      g TEXT(5) CHECK (g <> ' '),
      h TEXT(5) /* CHECK (h <> '') */,
      i TEXT(5) -- CHECK (i <> '')
      ,
      j TEXT(5),
      k INTEGER CHECK (k <> ''),
      "l""m" TEXT(5) CHECK ("l""m" <> ''),
      n TEXT(5) CHECK (n <> ''''),
      CHECK ("j" <> ''))
  )sql");
  // Works as a set of letters because the names are single characters. The condition on n compares
  // with one quotation mark, not with an empty text. k is refused as well: it is an integer field.
  const QString admiten = "defghin";  // the other letters refuse ""
  auto base = motor().OpenDatabase("Vacios");
  for (const FieldDef& campo : base->Fields("Vacios")) {
    SCOPED_TRACE(campo.Name.toStdString());
    EXPECT_EQ(campo.AllowZeroLength, admiten.contains(campo.Name));
  }
  // The engine refuses "" itself, before SQLite's own check.
  auto filas = base->OpenRecordset("Vacios");
  filas->AddNew();
  EXPECT_TRUE(lanza([&] { filas->SetValue("b", ""); }, ErrorCode::ZeroLength, {"b", "Vacios"}));
  // Accepted in d, which has no rule. The row is never stored, as no Update follows.
  filas->SetValue("d", "");
}

// Follows one table through its whole life: created, extended, read back and cut down, each time
// against what a separate SQLite connection sees in the file.
TEST_F(SqliteEngineTest, LoQueEscribeElMotorLoLeeSqlite3YVuelveIgual) {
  const std::vector<FieldDef> campos = {
      texto("Indicativo", 10, false),
      texto("Nombre", 20, true),
      makeField("Notas", FieldType::Memo, 0, true),
      completa(makeField("Activa", FieldType::YesNo), false, Value(true)),
      completa(makeField("Puntos", FieldType::Integer16), false, Value(std::int16_t{1})),
      completa(makeField("Numero", FieldType::Integer32), true, Value()),
      completa(makeField("Factor", FieldType::Double), false, Value(2.5)),
      completa(texto("Clave", 6, false), true, Value("O'B")),
  };
  const FieldDef banda = texto("Banda", 6, true);
  const FieldDef modo = completa(texto("Modo", 2, false), false, Value("SS"));
  {
    auto base = motor().CreateDatabase("Definida");
    base->CreateTable("Definida", campos);
    // Added one at a time after the table exists. Their definitions must end up in the SQL in the
    // same form as those of the original fields, rule and default included.
    base->AppendField("Definida", banda);
    base->AppendField("Definida", modo);
  }
  ConexionDirecta directa(ruta("Definida.mdb"));
  // Compared as exact text because this is the form the engine itself must recognise later; a
  // change in spacing or quoting here has to be matched in how the layout is read.
  EXPECT_EQ(directa.valor("SELECT sql FROM sqlite_master WHERE name = 'Definida'").toStdString(),
            "CREATE TABLE \"Definida\" ("
            "\"Indicativo\" TEXT(10) CHECK (\"Indicativo\" <> ''), "
            "\"Nombre\" TEXT(20), "
            "\"Notas\" LONGTEXT, "
            "\"Activa\" YESNO DEFAULT 1, "
            "\"Puntos\" SMALLINT DEFAULT 1, "
            "\"Numero\" INTEGER NOT NULL, "
            "\"Factor\" DOUBLE DEFAULT 2.5, "
            "\"Clave\" TEXT(6) NOT NULL DEFAULT 'O''B' CHECK (\"Clave\" <> ''), "
            "\"Banda\" TEXT(6), "
            "\"Modo\" TEXT(2) DEFAULT 'SS' CHECK (\"Modo\" <> ''))");
  // SQLite enforces the zero-length rule for every program, not only this engine.
  EXPECT_FALSE(directa.intenta("INSERT INTO Definida (Indicativo, Numero) VALUES ('', 1)"));
  EXPECT_FALSE(
      directa.intenta("INSERT INTO Definida (Indicativo, Numero, Modo) VALUES ('A', 1, '')"));
  // Leaves out the fields with defaults, Clave among them, so SQLite fills them in; the empty
  // Nombre is allowed. This row is the one checked after the deletion.
  directa.ejecuta("INSERT INTO Definida (Indicativo, Numero, Nombre) VALUES ('A', 1, '')");

  auto base = motor().OpenDatabase("Definida");
  std::vector<FieldDef> esperados = campos;
  esperados.push_back(banda);
  esperados.push_back(modo);
  EXPECT_EQ(base->Fields("Definida"), esperados);

  // A field with its own constraints goes with them.
  base->DeleteField("Definida", "Clave");
  // Position 7 is Clave, counting Indicativo as 0. Adding a field before it in `campos` moves it.
  esperados.erase(esperados.begin() + 7);
  EXPECT_EQ(base->Fields("Definida"), esperados);
  EXPECT_FALSE(
      directa.valor("SELECT sql FROM sqlite_master WHERE name = 'Definida'").contains("Clave"));
  // The rest of the row survives the deletion of a field: A, 1, 1, 2.5 and SS joined together give
  // A112.5SS.
  EXPECT_EQ(directa.valor("SELECT Indicativo || Activa || Puntos || Factor || Modo FROM Definida"),
            "A112.5SS");
}

// An open database reads each table's layout once, and again as soon as the file's
// layout changes, whoever changes it: a field another program adds or drops in
// the meantime is there, or gone, at the next operation.
TEST_F(SqliteEngineTest, ElDisenoQueOtroProgramaCambiaSeVeEnLaSiguienteOperacion) {
  creaBase("Cambiante", "T", UnTexto);
  auto base = motor().OpenDatabase("Cambiante");
  // Makes the engine read the layout before the other program changes it; otherwise there would be
  // nothing out of date to detect.
  anade(*base, "T", "Indicativo", "EA1A");
  ConexionDirecta otro(ruta("Cambiante.mdb"));
  otro.ejecuta("ALTER TABLE T ADD COLUMN Zona TEXT(4)");

  ASSERT_EQ(base->Fields("T").size(), 2u);
  anade(*base, "T", "Zona", "14");
  EXPECT_EQ(otro.columna("SELECT Zona FROM T WHERE Zona IS NOT NULL"), QStringList{"14"});

  otro.ejecuta("ALTER TABLE T DROP COLUMN Zona");
  EXPECT_EQ(base->Fields("T").size(), 1u);
  EXPECT_TRUE(lanza([&] { anade(*base, "T", "Zona", "14"); }, ErrorCode::FieldNotFound, {"Zona"}));

  // Its own change, undone, is undone in what it reads too.
  base->BeginTrans();
  // The second half of the rule: the layout with Nota was read inside the transaction, and the
  // rollback must make the engine discard it.
  base->AppendField("T", texto("Nota", 10, true));
  EXPECT_EQ(base->Fields("T").size(), 2u);
  base->Rollback();
  EXPECT_EQ(base->Fields("T").size(), 1u);
}

// Another program put another file in the place of the open one (a restore):
// what this one writes next fails, and says so, instead of going to a file that
// is no longer there or being blamed on permissions.
TEST_F(SqliteEngineTest, UnaBaseSustituidaMientrasEstaAbiertaNoAdmiteEscrituras) {
  creaBase("Abierta", "T", UnTexto);
  creaBase("Otra", "T", UnTexto);
  auto base = motor().OpenDatabase("Abierta");
  // A first write that succeeds shows that the later failure is due to the exchange of files.
  anade(*base, "T", "Indicativo", "EA1A");
  ASSERT_TRUE(QFile::remove(ruta("Abierta.mdb")));
  ASSERT_TRUE(QFile::rename(ruta("Otra.mdb"), ruta("Abierta.mdb")));

  EXPECT_TRUE(lanza([&] { anade(*base, "T", "Indicativo", "EA2B"); }, ErrorCode::EngineFailure,
                    {"Otro programa ha puesto otro archivo en el lugar de 'Abierta.mdb'",
                     "Vuelva a ejecutarlo"}));
  base->Close();
  // The file now in its place received nothing: it has table T, but no rows.
  EXPECT_EQ(ConexionDirecta(ruta("Abierta.mdb")).columna("SELECT COUNT(*) FROM T"),
            QStringList{"0"});
}

// The layouts are read all at once; a table that this program's SQLite cannot
// read (a virtual table of a module only the sqlite3 shell has) does not keep
// the others from being read, and fails on its own.
TEST_F(SqliteEngineTest, UnaTablaQueEsteSqliteNoSabeLeerNoImpideLeerLasDemas) {
  const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
  if (sqlite3.isEmpty()) GTEST_SKIP() << "no está instalado el programa sqlite3";
  creaBase("Mixta", "T", UnTexto);
  QProcess shell;
  // The sqlite3 shell has the zipfile module built in and can create the table; the archive named
  // need not exist, as the test never reads from it.
  shell.start(sqlite3, {ruta("Mixta.mdb"), "CREATE VIRTUAL TABLE Z USING zipfile('nada.zip')"});
  ASSERT_TRUE(shell.waitForFinished());
  ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

  auto base = motor().OpenDatabase("Mixta");
  anade(*base, "T", "Indicativo", "EA1A");
  EXPECT_EQ(base->Fields("T").size(), 1u);
  EXPECT_FALSE(base->OpenRecordset("T")->Eof());
  // The message has to name the module, so that the failure points to table Z and its cause.
  EXPECT_TRUE(lanza([&] { base->Fields("Z"); }, ErrorCode::EngineFailure, {"zipfile"}));
}

// A column with numeric affinity would turn "007" into 7 and "2.50" into 2.5. The declared types
// the engine writes, TEXT(n) and LONGTEXT, contain TEXT, which gives them text affinity in SQLite.
TEST_F(SqliteEngineTest, UnTextoQueParecenUnNumeroSeGuardaComoTexto) {
  creaBase("Memo", "Notas",
           {makeField("Nota", FieldType::Memo, 0, true), texto("Corta", 10, true)});
  const QStringList textos = {"007", "1e3", " 5 ", "2.50"};
  {
    auto base = motor().OpenDatabase("Memo");
    auto filas = base->OpenRecordset("Notas");
    for (const QString& texto : textos) {
      filas->AddNew();
      filas->SetValue("Nota", texto);
      filas->SetValue("Corta", texto);
      filas->Update();
    }
  }
  ConexionDirecta directa(ruta("Memo.mdb"));
  // DISTINCT leaves a single row only if all four rows agree, so one "texttext" proves both
  // columns in each of them.
  EXPECT_EQ(directa.columna("SELECT DISTINCT typeof(Nota) || typeof(Corta) FROM Notas"),
            QStringList{"texttext"});
  auto base = motor().OpenDatabase("Memo");
  auto filas = base->OpenRecordset("Notas");
  for (const QString& texto : textos) {
    // Stops before reading a row that is not there.
    ASSERT_FALSE(filas->Eof());
    EXPECT_EQ(str(filas->GetValue("Nota")), str(Value(texto)));
    EXPECT_EQ(str(filas->GetValue("Corta")), str(Value(texto)));
    filas->MoveNext();
  }
}

// Writing and reading follow different rules: the engine writes 1 or 0, but must take -1 or 5 from
// others as Yes, also when searching.
TEST_F(SqliteEngineTest, SiNoSeGuardaComoUnoYCeroYCualquierNoCeroSeLeeComoSi) {
  creaBase("SiNo", "Marcas", {texto("Clave", 4, false), makeField("Activa", FieldType::YesNo)});
  {
    auto base = motor().OpenDatabase("SiNo");
    auto filas = base->OpenRecordset("Marcas");
    for (const auto& [clave, activa] : {std::pair{"V", true}, std::pair{"F", false}}) {
      filas->AddNew();
      filas->SetValue("Clave", clave);
      filas->SetValue("Activa", Value(activa));
      filas->Update();
    }
  }
  ConexionDirecta directa(ruta("SiNo.mdb"));
  EXPECT_EQ(directa.columna("SELECT Activa FROM Marcas ORDER BY rowid"), (QStringList{"1", "0"}));
  // As Jet and other programs write Yes.
  directa.ejecuta("INSERT INTO Marcas VALUES ('M1', -1), ('C', 5)");

  auto base = motor().OpenDatabase("SiNo");
  // Searches by the Yes/No field and returns the keys found, checking on the way that each row
  // reads back as the value searched for.
  const auto claves = [&](const Value& activa) {
    auto filas = base->OpenRecordset(engine::Query{"Marcas", {{"Activa", activa}}});
    std::vector<std::string> lista;
    for (; !filas->Eof(); filas->MoveNext()) {
      EXPECT_EQ(str(filas->GetValue("Activa")), str(activa));
      lista.push_back(filas->GetValue("Clave").toText().toStdString());
    }
    return lista;
  };
  // M1 holds -1 and C holds 5: a condition of = 1 would have found only V.
  EXPECT_EQ(claves(Value(true)), (std::vector<std::string>{"V", "M1", "C"}));
  EXPECT_EQ(claves(Value(false)), std::vector<std::string>{"F"});
}

// A table whose middle pages are damaged: any operation that reads the whole table
// fails, so the operations that succeed cannot have read it.
TEST_F(SqliteEngineTest, UnRecordsetNoLeeLaTablaEnteraParaAbrirAnadirModificarNiBorrar) {
  constexpr int Filas = 20000;
  creaBase("Grande", "Filas",
           {makeField("Numero", FieldType::Integer32), texto("Texto", 200, true)});
  QStringList danadas;
  int tamanoPagina = 0;
  {
    ConexionDirecta directa(ruta("Grande.mdb"));
    // Each row carries a text of 200 characters, so 20000 rows spread over many pages; Numero runs
    // from 1 in the order of storage.
    directa.ejecuta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) INSERT INTO Filas SELECT i, printf('%0200d', i) "
                                   "FROM n")
                        .arg(Filas));
    tamanoPagina = directa.valor("PRAGMA page_size").toInt();
    QString error;
    // The dbstat table exists only in some builds of SQLite; without it there is no way here to
    // know which pages to damage.
    if (!directa.intenta("SELECT count(*) FROM dbstat", &error)) {
      GTEST_SKIP() << "SQLite sin la tabla dbstat: " << error.toStdString();
    }
    // The leaves in key order; the middle half is far from both ends of the table.
    const QStringList hojas = directa.columna(
        "SELECT pageno FROM dbstat WHERE name = 'Filas' AND pagetype = 'leaf' ORDER BY path");
    ASSERT_GT(hojas.size(), 100);
    // From the first quarter for half the length: of 400 leaves, those from 100 to 299 are damaged
    // and 100 are left whole at each end.
    danadas = hojas.mid(hojas.size() / 4, hojas.size() / 2);
  }
  {
    QFile fichero(ruta("Grande.mdb"));
    ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
    for (const QString& pagina : danadas) {
      // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages starts at 8192.
      ASSERT_TRUE(fichero.seek((pagina.toLongLong() - 1) * tamanoPagina));
      ASSERT_EQ(fichero.write(QByteArray(tamanoPagina, '\xFF')), tamanoPagina);
    }
  }
  {
    ConexionDirecta directa(ruta("Grande.mdb"));
    // The check that gives the test its worth: if a full read got through the damage, the
    // successes below would prove nothing.
    EXPECT_FALSE(directa.intenta("SELECT max(length(Texto)) FROM Filas"))
        << "leer la tabla entera debía fallar";
  }

  auto base = motor().OpenDatabase("Grande");
  auto filas = base->OpenRecordset("Filas");
  ASSERT_FALSE(filas->Eof());
  EXPECT_EQ(str(filas->GetValue("Numero")), str(Value(std::int32_t{1})));
  filas->MoveNext();
  EXPECT_EQ(str(filas->GetValue("Numero")), str(Value(std::int32_t{2})));
  filas->AddNew();
  // Given as text and read back below as the 32-bit number 20001: the value is converted to the
  // field's type.
  filas->SetValue("Numero", "20001");
  filas->Update();
  // Must reach the end from the end; walking there from the current row would cross the damaged
  // pages.
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Numero")), str(Value(std::int32_t{Filas + 1})));
  filas->Edit();
  filas->SetValue("Texto", "cambiado");
  filas->Update();
  EXPECT_EQ(str(filas->GetValue("Texto")), str("cambiado"));
  filas->Delete();
  // After the deletion the last row is 20000 again, one of those stored at the start.
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Numero")), str(Value(std::int32_t{Filas})));
  EXPECT_EQ(base->Fields("Filas").size(), 2u);
}

// Another program could not commit in the default journal mode while a read lock was held, so a
// recordset left in the middle of a SELECT would keep everybody else from writing.
TEST_F(SqliteEngineTest, UnRecordsetAbiertoNoRetieneLaBaseFrenteAOtrosProgramas) {
  creaBase("Compartida", "T", UnTexto);
  auto base = motor().OpenDatabase("Compartida");
  anade(*base, "T", "Indicativo", "A");
  anade(*base, "T", "Indicativo", "B");
  auto filas = base->OpenRecordset("T");
  ASSERT_FALSE(filas->Eof());
  // Found, then read: neither statement, each kept for the next row, holds the file.
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("A"));
  {
    // Without waiting at all: any lock the engine kept would make this fail.
    ConexionDirecta directa(ruta("Compartida.mdb"));
    directa.ejecuta("INSERT INTO T VALUES ('C')");
    // Exclusive mode needs the file free of readers too, which makes it the strictest test that no
    // lock is left.
    directa.ejecuta("BEGIN EXCLUSIVE");
    directa.ejecuta("COMMIT");
  }
  filas->MoveLast();
  // The row was inserted after the recordset was opened: it looks rows up as it moves and does not
  // hold a list from its opening.
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("C"));
}

// What is read between BeginReading and EndReading is one state of the file:
// another program's commit meanwhile waits for the reading to end (rollback
// journal: the program that cannot wait fails) or stays out of its sight (WAL).
// Once it ends, the next read sees the commit.
TEST_F(SqliteEngineTest, UnaLecturaVeUnSoloEstadoAunqueOtroProgramaConfirmeCambios) {
  const engine::Query todas{"T", {}};
  for (const bool wal : {false, true}) {
    SCOPED_TRACE(wal ? "WAL" : "diario de deshacer");
    const QString nombre = wal ? QStringLiteral("ConWal") : QStringLiteral("ConDiario");
    creaBase(nombre, "T", UnTexto);
    ConexionDirecta otro(ruta(nombre + ".mdb"));
    if (wal) {
      // WAL mode is kept in the file itself, so the engine finds it when it opens the database
      // afterwards.
      ASSERT_EQ(otro.valor("PRAGMA journal_mode = WAL"), "wal");
    }
    auto base = motor().OpenDatabase(nombre);
    anade(*base, "T", "Indicativo", "EA1A");
    {
      // The reading lasts as long as this object: it ends with the block, and the checks after it
      // depend on that.
      const engine::Reading lectura(*base);
      ASSERT_EQ(base->Count(todas), 1);
      QString error;
      const bool confirmado = otro.intenta("INSERT INTO T VALUES ('EA2B')", &error);
      // The two modes differ here: with WAL the other program's insert goes through, with the
      // rollback journal it fails.
      EXPECT_EQ(confirmado, wal) << error.toStdString();
      // One row in both modes, for different reasons: in one the insert failed, in the other it is
      // there but not visible to this reading.
      EXPECT_EQ(base->Count(todas), 1);
      auto filas = base->OpenRecordset("T");
      filas->MoveLast();
      EXPECT_EQ(str(filas->GetValue("Indicativo")), str("EA1A"));
    }
    EXPECT_FALSE(base->InTransaction());
    // Repeats the insert that was refused, so both modes go on with two rows.
    if (!wal) otro.ejecuta("INSERT INTO T VALUES ('EA2B')");
    EXPECT_EQ(base->Count(todas), 2);
    // Inside a transaction of its own, a reading begins and ends nothing.
    base->BeginTrans();
    {
      const engine::Reading lectura(*base);
      anade(*base, "T", "Indicativo", "EA3C");
    }
    // The end of the inner reading must not have closed the outer transaction, or the rollback
    // could not take EA3C away.
    EXPECT_TRUE(base->InTransaction());
    base->Rollback();
    EXPECT_EQ(base->Count(todas), 2);
  }
}

// Statements are kept for their next run, up to a limit: reading more tables
// than that, over and over, reads each its own rows.
TEST_F(SqliteEngineTest, MasTablasQueSentenciasGuardadasSeLeenCadaUnaConSusFilas) {
  // Has to stay above the number of statements the engine keeps; otherwise none would be discarded
  // and the test would show nothing.
  constexpr int Tablas = 45;
  creaBase("Muchas", "T0", UnTexto);
  auto base = motor().OpenDatabase("Muchas");
  for (int t = 0; t < Tablas; ++t) {
    const QString tabla = QStringLiteral("T%1").arg(t);
    if (t > 0) base->CreateTable(tabla, UnTexto);
    anade(*base, tabla, "Indicativo", QStringLiteral("A%1").arg(t));
    anade(*base, tabla, "Indicativo", QStringLiteral("B%1").arg(t));
  }
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (int i = 0; i < Tablas; ++i) {
      // The second round goes backwards, from T44 to T0, so it starts with the tables used last
      // and ends with those unused the longest.
      const int t = vuelta == 0 ? i : Tablas - 1 - i;
      SCOPED_TRACE(t);
      auto filas = base->OpenRecordset(QStringLiteral("T%1").arg(t));
      QStringList leidos;
      for (; !filas->Eof(); filas->MoveNext())
        leidos.append(filas->GetValue("Indicativo").toText());
      // Two rows that name their own table: a statement kept for another table would show at once.
      EXPECT_EQ(leidos, QStringList({QStringLiteral("A%1").arg(t), QStringLiteral("B%1").arg(t)}));
    }
  }
}

// The lock is met at two moments, while opening and with the database already open. Both must end
// as Locked, within the limit, and leave the engine usable once the lock goes.
TEST_F(SqliteEngineTest, UnaBaseBloqueadaPorOtroProgramaFallaEnPocosSegundos) {
  creaBase("Bloqueada", "T", UnTexto);
  ConexionDirecta otra(ruta("Bloqueada.mdb"));
  otra.ejecuta("BEGIN EXCLUSIVE");
  QElapsedTimer reloj;
  reloj.start();
  EXPECT_TRUE(lanza([&] { motor().OpenDatabase("Bloqueada"); }, ErrorCode::Locked,
                    {"Bloqueada.mdb", "Tesmora"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);
  otra.ejecuta("ROLLBACK");

  // Opened while the file is free, so the next failure comes from reading the table and not from
  // opening the database.
  auto base = motor().OpenDatabase("Bloqueada");
  otra.ejecuta("BEGIN EXCLUSIVE");
  reloj.restart();
  EXPECT_TRUE(lanza([&] { base->OpenRecordset("T"); }, ErrorCode::Locked, {"Bloqueada.mdb"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);
  otra.ejecuta("ROLLBACK");
  EXPECT_TRUE(base->OpenRecordset("T")->Eof());
}

// A transaction that keeps readers out too: refused while another connection is
// reading; a write by another connection in between is told by the version.
TEST_F(SqliteEngineTest, LaTransaccionExclusivaEsperaALosLectoresYLaVersionDelataAOtros) {
  creaBase("Leida", "T", UnTexto);
  auto base = motor().OpenDatabase("Leida");
  ConexionDirecta otra(ruta("Leida.mdb"));
  // A plain BEGIN takes no lock in SQLite; it is the SELECT after it that does, and the
  // transaction keeps it until COMMIT.
  otra.ejecuta("BEGIN");
  otra.ejecuta("SELECT COUNT(*) FROM T");  // holds the shared lock while it reads
  {
    // A writer's transaction lets readers be.
    const Transaction escritura(*base);
  }
  QElapsedTimer reloj;
  reloj.start();
  // The constructor itself has to throw, so no transaction is left behind to undo.
  EXPECT_TRUE(lanza([&] { Transaction sola(*base, Exclusion::Everyone); }, ErrorCode::Locked,
                    {"Leida.mdb"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);
  otra.ejecuta("COMMIT");

  const qint64 antes = base->DataVersion();
  // Asking twice with nothing in between gives the same number; only then does a different one
  // mean something.
  EXPECT_EQ(base->DataVersion(), antes);
  otra.ejecuta("INSERT INTO T VALUES ('C')");
  const qint64 despues = base->DataVersion();
  EXPECT_NE(despues, antes);
  {
    Transaction sola(*base, Exclusion::Everyone);
    anade(*base, "T", "Indicativo", "D");  // its own writes are not another's
    EXPECT_EQ(base->DataVersion(), despues);
    sola.commit();
  }
  // Committing its own write does not change the version either, so a difference always points to
  // another connection.
  EXPECT_EQ(base->DataVersion(), despues);
}

// The lock is met on two paths: a single write outside any transaction, which fails in Update, and
// two writes inside one, which are accepted and fail only at the commit.
TEST_F(SqliteEngineTest, UnaEscrituraSinBloqueoNoDejaNadaEscrito) {
  creaBase("Leida", "T", UnTexto);
  auto base = motor().OpenDatabase("Leida");
  ConexionDirecta lectora(ruta("Leida.mdb"));
  // A reader in the middle of a read transaction: no one may write until it ends.
  const auto empiezaLectura = [&] {
    lectora.ejecuta("BEGIN");
    lectora.ejecuta("SELECT count(*) FROM T");
  };

  empiezaLectura();
  QElapsedTimer reloj;
  reloj.start();
  EXPECT_TRUE(
      lanza([&] { anade(*base, "T", "Indicativo", "A"); }, ErrorCode::Locked, {"Leida.mdb"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);
  lectora.ejecuta("COMMIT");

  base->BeginTrans();
  anade(*base, "T", "Indicativo", "B");
  anade(*base, "T", "Indicativo", "C");
  // Started after the two writes: in the rollback journal a reader can still come in while they
  // are pending, and it is the commit that needs the file to itself.
  empiezaLectura();
  reloj.restart();
  EXPECT_TRUE(lanza([&] { base->CommitTrans(); }, ErrorCode::Locked, {"Leida.mdb"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);
  // A commit that fails for a lock leaves the transaction open, with B and C still pending. The
  // caller has to roll back or try again.
  EXPECT_TRUE(base->InTransaction());
  base->Rollback();
  lectora.ejecuta("COMMIT");

  EXPECT_EQ(lectora.valor("SELECT count(*) FROM T"), "0");
  // A write after the failures shows that no lock or half-ended transaction was left behind; the
  // table ends with D alone.
  anade(*base, "T", "Indicativo", "D");
  EXPECT_EQ(lectora.columna("SELECT Indicativo FROM T"), QStringList{"D"});
}

// The same rule as with a second connection, but against another process, whose locks come to the
// engine through the operating system.
TEST_F(SqliteEngineTest, UnProcesoSqlite3QueBloqueaLaBaseLaHaceFallarEnPocosSegundos) {
  const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
  if (sqlite3.isEmpty()) GTEST_SKIP() << "no está instalado el programa sqlite3";
  creaBase("Externa", "T", UnTexto);
  QProcess proceso;
  // Ended on every way out of the test, so that no lock outlives it.
  const auto termina = qScopeGuard([&] {
    if (proceso.state() != QProcess::NotRunning) {
      proceso.kill();
      proceso.waitForFinished();
    }
  });
  proceso.start(sqlite3, {ruta("Externa.mdb")});
  ASSERT_TRUE(proceso.waitForStarted());
  proceso.write("BEGIN EXCLUSIVE;\n");
  ASSERT_TRUE(proceso.waitForBytesWritten());
  // Sending the text does not mean that the shell has run it, so a probe tries to read until it is
  // refused. With 100 tries and 50 ms between them it gives up after about five seconds.
  bool bloqueada = false;
  {
    ConexionDirecta sonda(ruta("Externa.mdb"));
    for (int intento = 0; intento < 100 && !bloqueada; ++intento) {
      bloqueada = !sonda.intenta("SELECT count(*) FROM sqlite_master");
      if (!bloqueada) QThread::msleep(50);
    }
  }
  ASSERT_TRUE(bloqueada) << "sqlite3 no llegó a bloquear la base";

  QElapsedTimer reloj;
  reloj.start();
  EXPECT_TRUE(lanza([&] { motor().OpenDatabase("Externa"); }, ErrorCode::Locked, {"Externa.mdb"}));
  EXPECT_LT(reloj.elapsed(), PlazoBloqueoMs);

  proceso.write("ROLLBACK;\n.quit\n");
  ASSERT_TRUE(proceso.waitForBytesWritten());
  // Ends the shell's input, so that it finishes even if it did not act on the quit command.
  proceso.closeWriteChannel();
  ASSERT_TRUE(proceso.waitForFinished());
  EXPECT_TRUE(motor().OpenDatabase("Externa")->OpenRecordset("T")->Eof());
}

// A full disk is imitated by forbidding the file to grow. The limit belongs to the connection that
// sets it, so it must be set on the engine's own, found by comparing the names before and after
// opening.
TEST_F(SqliteEngineTest, UnDiscoLlenoSeNombraComoTalYNoDejaLaFilaAMedias) {
  creaBase("Llena", "Notas", {makeField("Nota", FieldType::Memo, 0, true)});
  const QStringList antes = QSqlDatabase::connectionNames();
  auto base = motor().OpenDatabase("Llena");
  QStringList nuevas = QSqlDatabase::connectionNames();
  for (const QString& nombre : antes) nuevas.removeAll(nombre);
  ASSERT_EQ(nuevas.size(), 1);
  {
    // The engine's own connection may not grow the file: to SQLite, a full disk.
    QSqlQuery limite(QSqlDatabase::database(nuevas.first(), false));
    ASSERT_TRUE(limite.exec("PRAGMA page_count"));
    ASSERT_TRUE(limite.next());
    const int paginas = limite.value(0).toInt();
    // The limit equals the present size: pages already in the file can be changed, but none can be
    // added.
    ASSERT_TRUE(limite.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas)));
  }
  auto filas = base->OpenRecordset("Notas");
  filas->AddNew();
  // 200000 characters do not fit in the few pages of a new file, so storing them has to ask for
  // more.
  filas->SetValue("Nota", QString(200000, QLatin1Char('n')));
  EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::DiskFull, {"Llena.mdb"}));
  // Recordset and database are released in this order before the file is inspected from outside.
  filas.reset();
  base.reset();
  EXPECT_EQ(ConexionDirecta(ruta("Llena.mdb")).valor("SELECT count(*) FROM Notas"), "0");
}

// Opening the same file twice gives two separate connections, so closing one must leave the other
// working.
TEST_F(SqliteEngineTest, CadaBaseAbiertaTieneSuConexionYCerrarlaLaQuita) {
  creaBase("Conexiones", "T", UnTexto);
  const QStringList antes = QSqlDatabase::connectionNames();
  auto primera = motor().OpenDatabase("Conexiones");
  auto segunda = motor().OpenDatabase("Conexiones");
  EXPECT_EQ(QSqlDatabase::connectionNames().size(), antes.size() + 2);

  anade(*primera, "T", "Indicativo", "A");
  auto filas = primera->OpenRecordset("T");
  // The recordset outlives the connection it came from, and must answer with an error from now on
  // instead of touching it.
  primera->Close();
  EXPECT_EQ(QSqlDatabase::connectionNames().size(), antes.size() + 1);
  // A recordset left over from a closed database says so, and Qt has nothing to
  // complain about.
  EXPECT_TRUE(
      lanza([&] { filas->GetValue("Indicativo"); }, ErrorCode::EngineFailure, {"Conexiones"}));
  EXPECT_TRUE(lanza([&] { filas->MoveNext(); }, ErrorCode::EngineFailure));
  EXPECT_EQ(str(segunda->OpenRecordset("T")->GetValue("Indicativo")), str("A"));
  segunda.reset();
  // Exactly the names from before: neither the closing by hand nor the destruction left a
  // connection in Qt's list.
  EXPECT_EQ(QSqlDatabase::connectionNames(), antes);
}

}  // namespace
}  // namespace zelandra::testing
