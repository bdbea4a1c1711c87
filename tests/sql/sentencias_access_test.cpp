// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/access_dialect.h"
#include "sql/sql_database.h"
#include "support/controlador_grabador.h"
#include "support/lanza.h"
#include "tesmora/actualizaciones.h"

#include <QSqlField>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The SQL that reaches an Access file, statement by statement, for each kind of
// statement the system sends: through the Access dialect to a driver that records
// what it gets and answers from a script.

namespace zelandra::testing {
namespace {

using engine::Database;
using engine::ErrorCode;
using engine::Query;
using engine::Value;

// ODBC SQL types as the Access driver reports its columns.
constexpr int Integer = 4;
constexpr int SmallInt = 5;
constexpr int Varchar = 12;
// ODBC numbers its long text and bit types below zero, so a type code must be kept as a signed
// number.
constexpr int LongVarchar = -1;
constexpr int Bit = -7;

// Numeric, Yes/No and long text columns leave `longitud` at 0; the catalogue gives a length just
// to its Varchar columns.
QSqlField columna(const QString& nombre, int tipo, int longitud = 0) {
  QSqlField campo(nombre);
  campo.setSqlType(tipo);
  campo.setLength(longitud);
  return campo;
}

// Concursos is keyed by its number; ListaEspeciales by two fields; ControlConcursos
// and ListaProv have no key.
std::shared_ptr<GuionSql> catalogo() {
  // A new script at each call, so that neither answers nor recorded statements pass from one case
  // to the next.
  auto guion = std::make_shared<GuionSql>();
  // The order matters twice: columns are selected in the order given here, and the key fields at
  // the end of each entry give the ORDER BY. ListaEspeciales is therefore read by NumeroOrden and
  // then Indicativo.
  guion->tablas = {
      {"Concursos",
       {columna("NumeroOrden", Integer), columna("Nombre", Varchar, 50),
        columna("Edicion", Varchar, 4), columna("Activo", Bit), columna("Notas", LongVarchar),
        columna("ModoUser6", Varchar, 2), columna("ModoUser7", Varchar, 2)},
       {"NumeroOrden"}},
      {"ControlConcursos",
       {columna("UltimoConcurso", Integer), columna("ConcursoActivo", Integer)},
       {}},
      {"ListaEspeciales",
       {columna("NumeroOrden", Integer), columna("Indicativo", Varchar, 10),
        columna("Puntos", SmallInt)},
       {"NumeroOrden", "Indicativo"}},
      {"ListaProv",
       {columna("NumeroOrden", Integer), columna("CodigoProv", Varchar, 2),
        columna("ProvExcluida", Bit)},
       {}},
  };
  return guion;
}

// An engine whose every database is the scripted one.
class MotorGrabado final : public engine::Engine {
 public:
  // Keeps a share of the script, so the test can go on changing it and reading it while the engine
  // and its databases are in use.
  explicit MotorGrabado(std::shared_ptr<GuionSql> guion) : guion_(std::move(guion)) {}

  // Qt tells connections apart by name, so each opening gets the next number: access-grabado-1,
  // access-grabado-2. The count starts again in every engine, so one engine's databases should be
  // gone before another opens its own. The name with ".mdb" added is what error messages quote, as
  // in 'Concursos.mdb'.
  std::unique_ptr<Database> OpenDatabase(const QString& fichero) override {
    const QString nombre = QStringLiteral("access-grabado-%1").arg(++conexiones_);
    auto conexion = std::make_shared<sql::SqlConnection>(sql::makeAccessDialect(),
                                                         conexionGrabadora(guion_, nombre), nombre,
                                                         fichero + QStringLiteral(".mdb"));
    return sql::makeSqlDatabase(std::move(conexion), fichero);
  }

  // Reaching this marks the running test as failed without stopping it, and the caller gets a null
  // pointer.
  std::unique_ptr<Database> CreateDatabase(const QString&) override {
    ADD_FAILURE() << "no se crean bases de Access";
    return nullptr;
  }

 private:
  std::shared_ptr<GuionSql> guion_;
  int conexiones_ = 0;
};

// Text is quoted and everything else is not, so a 7 bound as text would show as "7" and fail the
// comparison. The null test comes first so that a missing value prints as NULL whatever its type.
// A bool would print as true, which is how the expected 1 for Activo proves that a number was
// bound.
std::string muestra(const QVariant& valor) {
  if (valor.isNull()) return "NULL";
  if (valor.metaType().id() == QMetaType::QString)
    return '"' + valor.toString().toStdString() + '"';
  return valor.toString().toStdString();
}

// "SQL | value, value": a statement as the driver got it.
std::vector<std::string> muestra(const std::vector<SentenciaGrabada>& sentencias) {
  std::vector<std::string> vistas;
  for (const SentenciaGrabada& sentencia : sentencias) {
    std::string vista = sentencia.sql.toStdString();
    for (int i = 0; i < sentencia.valores.size(); ++i) {
      // The bar comes before the first value and commas before the rest, so a statement without
      // values, such as SELECT @@IDENTITY, shows no bar at all.
      vista += (i == 0 ? " | " : ", ") + muestra(sentencia.valores[i]);
    }
    vistas.push_back(vista);
  }
  return vistas;
}

// Must stay in step with the Concursos columns in `catalogo()`: the SQL names each column rather
// than using an asterisk.
const std::string ColumnasConcursos =
    "[NumeroOrden], [Nombre], [Edicion], [Activo], [Notas], [ModoUser6], [ModoUser7]";

// One operation and its complete traffic: `accion` runs on a new engine whose script holds
// `respuestas`, and `esperadas` is compared as a whole, so an extra statement fails the case just
// as a missing one does.
struct Caso {
  std::string nombre;
  std::vector<GuionSql::Respuesta> respuestas;
  std::function<void(engine::Engine&)> accion;
  std::vector<std::string> esperadas;
};

// Seven values in the order of `ColumnasConcursos`; Notas is the null one.
QVariantList filaConcurso(int numero) {
  return {numero, "ZELANDRA", "2026", true, QVariant(), "", ""};
}

// The cases never touch a real file. Reads without an answer find no rows and changes without one
// report one row affected, so a case scripts just the answers its operation depends on.
TEST(SentenciasAccess, CadaOperacionEnviaSuSqlDeAccessConSusValores) {
  const std::string todas = ColumnasConcursos + " FROM [Concursos]";
  const Caso casos[] = {
      {"buscar el concurso repetido",
       {},
       [](engine::Engine& motor) {
         // Opening is enough to send the SELECT, and TOP 1 shows that the recordset fetches one
         // row at a time. StrComp with 0 is Access's binary comparison, which tells upper from
         // lower case where a plain = would not.
         motor.OpenDatabase("Concursos")
             ->OpenRecordset(
                 Query{"Concursos", {{"Nombre", Value("ZELANDRA")}, {"Edicion", Value("2026")}}});
       },
       {"SELECT TOP 1 " + todas +
        " WHERE StrComp([Nombre], ?, 0) = 0 AND StrComp([Edicion], ?, 0) = 0 ORDER BY "
        "[NumeroOrden] | \"ZELANDRA\", \"2026\""}},

      {"borrar el concurso que se sustituye",
       {{"FROM [Concursos]", {filaConcurso(7)}}},
       [](engine::Engine& motor) {
         auto base = motor.OpenDatabase("Concursos");
         // The scripted row has to be there: without it there would be no current row to delete.
         // Its key, 7, is the only value the DELETE binds.
         auto filas = base->OpenRecordset(Query{"Concursos", {{"Nombre", Value("ZELANDRA")}}});
         filas->Delete();
       },
       {"SELECT TOP 1 " + todas +
            " WHERE StrComp([Nombre], ?, 0) = 0 ORDER BY [NumeroOrden] | \"ZELANDRA\"",
        "DELETE FROM [Concursos] WHERE [NumeroOrden] = ? | 7"}},

      {"borrar las filas de un concurso",
       {},
       [](engine::Engine& motor) {
         // Deletes by condition in one statement, with no SELECT before it.
         motor.OpenDatabase("Concursos")
             ->DeleteRows(Query{"ListaProv", {{"NumeroOrden", Value(std::int32_t{7})}}});
       },
       {"DELETE FROM [ListaProv] WHERE [NumeroOrden] = ? | 7"}},

      {"numerar en una tabla sin clave",
       {{"FROM [ControlConcursos]", {{41, QVariant()}}},
        {"COUNT(*)", {{1}}},
        {"WHERE [UltimoConcurso] = ? AND [ConcursoActivo] = ?", {{42, 42}}}},
       [](engine::Engine& motor) {
         // The answers are spent in order: the first goes to the opening SELECT, so the count,
         // which also contains "FROM [ControlConcursos]", gets the second. The UPDATE ends in IS
         // NULL and so does not match the third, which is left for the reading that follows it.
         auto base = motor.OpenDatabase("Concursos");
         auto control = base->OpenRecordset("ControlConcursos");
         EXPECT_EQ(str(control->GetValue("UltimoConcurso")), "32:41");
         // With no key the row is named by its old values. The null ConcursoActivo becomes IS NULL
         // and binds nothing, so the count gets just 41, and it must answer 1 before the UPDATE is
         // sent. The UPDATE binds the new values first and the old one last: 42, 42, 41.
         control->Edit();
         control->SetValue("UltimoConcurso", 42);
         control->SetValue("ConcursoActivo", 42);
         control->Update();
       },
       {"SELECT TOP 1 [UltimoConcurso], [ConcursoActivo] FROM [ControlConcursos]",
        "SELECT COUNT(*) FROM [ControlConcursos] WHERE [UltimoConcurso] = ? AND [ConcursoActivo] "
        "IS NULL | 41",
        "UPDATE [ControlConcursos] SET [UltimoConcurso] = ?, [ConcursoActivo] = ? WHERE "
        "[UltimoConcurso] = ? AND [ConcursoActivo] IS NULL | 42, 42, 41",
        // The row's new values as stored, to know it again at its place.
        "SELECT TOP 1 [UltimoConcurso], [ConcursoActivo] FROM [ControlConcursos] WHERE "
        "[UltimoConcurso] = ? AND [ConcursoActivo] = ? | 42, 42"}},

      {"añadir un concurso",
       {},
       [](engine::Engine& motor) {
         auto base = motor.OpenDatabase("Concursos");
         auto filas = base->OpenRecordset("Concursos");
         // Only the fields that were set are named in the INSERT; Edicion, Notas and the rest are
         // left to the database. As the key is given here, nobody asks for @@IDENTITY, unlike in
         // the next case.
         filas->AddNew();
         filas->SetValue("NumeroOrden", 42);
         filas->SetValue("Nombre", "ZELANDRA");
         filas->SetValue("Activo", true);
         filas->Update();
       },
       {"SELECT TOP 1 " + todas + " ORDER BY [NumeroOrden]",
        "INSERT INTO [Concursos] ([NumeroOrden], [Nombre], [Activo]) VALUES (?, ?, ?) | 42, "
        "\"ZELANDRA\", 1"}},

      {"añadir desde una consulta con la clave que numera la base",
       {{"@@IDENTITY", {{43}}}},
       [](engine::Engine& motor) {
         auto base = motor.OpenDatabase("Concursos");
         // The condition matches nothing, so the row added below does not belong to the query's
         // own result.
         auto filas = base->OpenRecordset(Query{"Concursos", {{"Nombre", Value("NADA")}}});
         filas->AddNew();
         filas->SetValue("Nombre", "ZELANDRA");
         filas->Update();
         // The last row is found by turning the order round and taking the first. The key the
         // database gave, 43, is joined to the condition with OR, which keeps the added row within
         // reach although its name is not NADA.
         filas->MoveLast();
       },
       {"SELECT TOP 1 " + todas +
            " WHERE StrComp([Nombre], ?, 0) = 0 ORDER BY [NumeroOrden] | \"NADA\"",
        "INSERT INTO [Concursos] ([Nombre]) VALUES (?) | \"ZELANDRA\"", "SELECT @@IDENTITY",
        "SELECT TOP 1 " + todas +
            " WHERE ((StrComp([Nombre], ?, 0) = 0) OR ([NumeroOrden] = ?)) ORDER BY [NumeroOrden] "
            "DESC | "
            "\"NADA\", 43"}},

      {"recorrer una clave de dos campos",
       {{"FROM [ListaEspeciales]", {{7, "EA1ZL", 2}}}},
       [](engine::Engine& motor) {
         auto base = motor.OpenDatabase("Concursos");
         // The row after (7, "EA1ZL") has a greater number, or the same number and a greater call
         // sign. That is why 7 is bound twice.
         base->OpenRecordset("ListaEspeciales")->MoveNext();
       },
       {"SELECT TOP 1 [NumeroOrden], [Indicativo], [Puntos] FROM "
        "[ListaEspeciales] ORDER BY [NumeroOrden], [Indicativo]",
        "SELECT TOP 1 [NumeroOrden], [Indicativo], [Puntos] FROM "
        "[ListaEspeciales] WHERE ([NumeroOrden] > ? OR ([NumeroOrden] = ? AND [Indicativo] > ?)) "
        "ORDER BY [NumeroOrden], [Indicativo] | 7, 7, \"EA1ZL\""}},

      // Jet locks a table changed inside a transaction until it ends: through the
      // Access dialect each layout change is made on its own.
      {"actualizar los campos de los modos, cada cambio por su cuenta",
       {},
       [](engine::Engine& motor) {
         // The expected list holds no BEGIN TRANSACTION or COMMIT, which is how the case proves
         // that each change stands alone. ModoUser6 and ModoUser7 are dropped because the
         // catalogue has them.
         tesmora::ActualizacionConcursos concursos(motor, "Concursos");
         tesmora::ActualizaConcursosModos(concursos);
         concursos.termina();
       },
       {"ALTER TABLE [Concursos] DROP COLUMN [ModoUser6]",
        "ALTER TABLE [Concursos] DROP COLUMN [ModoUser7]",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser5] TEXT(2)",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser6] TEXT(2)",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser7] TEXT(2)",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser8] TEXT(2)",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser9] TEXT(2)",
        "ALTER TABLE [Concursos] ADD COLUMN [ModoNuevoUser10] TEXT(2)"}},

      {"añadir los campos Sí/No",
       {},
       [](engine::Engine& motor) {
         // The catalogue has neither field, so both are added, one statement for each.
         tesmora::ActualizacionConcursos concursos(motor, "Concursos");
         tesmora::ActualizaConcursosLiterales(concursos);
         concursos.termina();
       },
       {"ALTER TABLE [Concursos] ADD COLUMN [LiteralFijo] YESNO",
        "ALTER TABLE [Concursos] ADD COLUMN [LiteralVariable] YESNO"}},

      {"deshacer",
       {},
       [](engine::Engine& motor) {
         auto base = motor.OpenDatabase("Concursos");
         base->BeginTrans();
         // The deletion must be recorded between the two transaction statements, on the same
         // connection.
         base->DeleteRows(Query{"ListaProv", {{"NumeroOrden", Value(std::int32_t{7})}}});
         base->Rollback();
       },
       {"BEGIN TRANSACTION", "DELETE FROM [ListaProv] WHERE [NumeroOrden] = ? | 7", "ROLLBACK"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    auto guion = catalogo();
    guion->respuestas = caso.respuestas;
    MotorGrabado motor(guion);
    caso.accion(motor);
    EXPECT_EQ(muestra(guion->sentencias), caso.esperadas);
    // A second check, independent of the expected text: `rechazosDeAccess` goes over the recorded
    // statements and must object to none.
    EXPECT_EQ(rechazosDeAccess(*guion), QStringList());
    // An answer left over means that the statement it was meant for never came, even if the case
    // looks right otherwise.
    EXPECT_TRUE(guion->respuestas.empty()) << "respuestas sin usar";
  }
}

// The configuration never runs without its transaction; a row with no value at
// all is refused before anything is sent; the driver's own words for a file held
// by Tesmora give the message of a locked database.
TEST(SentenciasAccess, LoQueAccessNoPuedeHacerseSeRechazaYUnFicheroEnUsoEsUnaBaseBloqueada) {
  auto guion = catalogo();
  // Set before the database is opened, so it holds for the whole test.
  guion->conTransacciones = false;
  MotorGrabado motor(guion);
  auto base = motor.OpenDatabase("Concursos");
  EXPECT_TRUE(lanza([&] { base->BeginTrans(); }, ErrorCode::TransactionFailed, {"transacciones"}));
  // The refusal comes without any attempt: not even a BEGIN TRANSACTION reached the driver.
  EXPECT_TRUE(guion->sentencias.empty());

  EXPECT_TRUE(lanza(
      [&] {
        auto filas = base->OpenRecordset("ListaProv");
        // No SetValue follows, so there would be no column to name in the INSERT. The one
        // statement recorded is the SELECT from opening the recordset.
        filas->AddNew();
        filas->Update();
      },
      ErrorCode::EngineFailure, {"[ListaProv]", "al menos uno"}));
  EXPECT_EQ(muestra(guion->sentencias),
            std::vector<std::string>{
                "SELECT TOP 1 [NumeroOrden], [CodigoProv], [ProvExcluida] FROM [ListaProv]"});

  // From here on the driver fails each DELETE with this text. The error code has to come from the
  // words "already in use", as the script supplies nothing else to tell a lock from another
  // failure.
  guion->fallaSi = "DELETE";
  guion->textoDelFallo =
      "[Microsoft][ODBC Microsoft Access Driver] Could not delete from specified tables; file "
      "already in use.";
  EXPECT_TRUE(lanza(
      [&] {
        base->DeleteRows(Query{"ListaProv", {{"NumeroOrden", Value(std::int32_t{7})}}});
      },
      ErrorCode::Locked, {"Concursos.mdb"}));
}

// A failure the system has no wording of its own for is still told in Spanish,
// naming the file and what to do; the driver's words, when it has any, go along as
// a clue, never as empty brackets.
TEST(SentenciasAccess, UnFalloSinPalabrasOEnInglesSeDiceEnCastellano) {
  // Two ends of the same rule: no words from the driver, and words the system does not recognise.
  const struct {
    const char* texto;
    const char* cita;  // nullptr: the message quotes nothing
  } casos[] = {
      {"", nullptr},
      {"[Microsoft][ODBC Microsoft Access Driver] General error",
       "«[Microsoft][ODBC Microsoft "
       "Access Driver] General error»"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    auto guion = catalogo();
    guion->fallaSi = "DELETE";
    guion->textoDelFallo = QString::fromUtf8(caso.texto);
    MotorGrabado motor(guion);
    auto base = motor.OpenDatabase("Concursos");
    // Caught by hand instead of through `lanza` because the beginning, the end and the quotation
    // are checked separately on the same message.
    try {
      base->DeleteRows(Query{"ListaProv", {{"NumeroOrden", Value(std::int32_t{7})}}});
      // Reached only if nothing was thrown; without it the case would pass with no check made.
      ADD_FAILURE() << "no falló";
    } catch (const engine::EngineError& error) {
      const QString texto = error.text();
      EXPECT_TRUE(
          texto.startsWith(QStringLiteral("Error de la base de datos 'Concursos.mdb': no "
                                          "se pudieron borrar los registros de la tabla "
                                          "'ListaProv'")))
          << texto.toStdString();
      EXPECT_TRUE(texto.endsWith(QStringLiteral("y vuelva a intentarlo."))) << texto.toStdString();
      EXPECT_FALSE(texto.contains(QStringLiteral("()"))) << texto.toStdString();
      // The opening quotation mark appears only around the driver's words, so its absence shows
      // that nothing was quoted.
      if (caso.cita) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.cita))) << texto.toStdString();
      } else {
        EXPECT_FALSE(texto.contains(QStringLiteral("«"))) << texto.toStdString();
      }
    }
  }
}

// The Access driver gives a Yes/No back as a Yes, where the edit bound 1: the row
// edited in a table without a key is still the current one, known by its values
// as stored.
TEST(SentenciasAccess, UnaFilaSinClaveSigueSiendoLaActualTrasEditarla) {
  auto guion = catalogo();
  // Order decides who gets which answer. The opening SELECT takes the first; the count then meets
  // "COUNT(*)" before the last entry, whose text it also contains; the two remaining answers serve
  // readings after the UPDATE. Those give the Yes/No as true, not as the 1 that was bound.
  guion->respuestas = {
      {"FROM [ListaProv]", {{7, "BU", false}}},
      {"COUNT(*)", {{1}}},
      {"SELECT TOP 1", {{7, "BU", true}}},
      {"FROM [ListaProv]", {{7, "BU", true}}},
  };
  MotorGrabado motor(guion);
  auto base = motor.OpenDatabase("Concursos");
  auto filas = base->OpenRecordset("ListaProv");
  filas->Edit();
  filas->SetValue("ProvExcluida", true);
  filas->Update();
  // If the row were looked for by the bound 1 instead of the value read back, it would be lost at
  // this point.
  ASSERT_FALSE(filas->Eof());
  EXPECT_EQ(str(filas->GetValue("ProvExcluida")), "True");
  EXPECT_TRUE(guion->respuestas.empty()) << "respuestas sin usar";
  // The row is named by its values, its Yes/No by whether it is zero: Jet keeps
  // Yes as -1, which a bound 1 would not find.
  EXPECT_EQ(rechazosDeAccess(*guion), QStringList());
  const auto cuenta = std::find_if(guion->sentencias.begin(), guion->sentencias.end(),
                                   [](const SentenciaGrabada& s) {
                                     return s.sql.startsWith(QStringLiteral("SELECT COUNT(*)"));
                                   });
  // Guards the use of `cuenta` below, which would otherwise read past the end of the list.
  ASSERT_NE(cuenta, guion->sentencias.end());
  // ProvExcluida was No before the edit, so its condition is = 0 written into the SQL, with no
  // marker. The other two fields bind 7 and "BU".
  EXPECT_TRUE(cuenta->sql.endsWith(QStringLiteral(
      " WHERE [NumeroOrden] = ? AND StrComp([CodigoProv], ?, 0) = 0 AND [ProvExcluida] = 0")))
      << cuenta->sql.toStdString();
}

}  // namespace
}  // namespace zelandra::testing
