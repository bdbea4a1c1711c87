/*
 * Opens and creates database files through an ODBC driver, speaking either SQLite's SQL or
 * Access's according to the driver's name. Opening resolves the file name, compares the file's
 * first bytes with the kind the driver handles, connects, makes a first read and hands the
 * connection to the shared SQL Database. Creating works for the SQLite dialect alone and lends the
 * same connect and prepare steps to creaBaseSqlite. The dialect is chosen once, when the engine is
 * built, and shared by its connections; each open gets a connection of its own.
 */
#include "database/odbc_engine.h"

#include "database/access_dialect.h"
#include "database/engine_error.h"
#include "database/nombres_fichero.h"
#include "database/sql_backend.h"
#include "database/sql_dialect.h"
#include "database/sqlite_engine.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace zelandra::database {

namespace {

// How long a statement waits for another program's lock before it fails.
constexpr int EsperaBloqueoMs = 2500;

// SQLite's SQL, with what differs when it is reached through the SQLite ODBC
// driver: transactions by the driver's autocommit switch, the new row's rowid
// asked for, and failures as that driver reports them.
class SqliteOdbcDialect final : public SqlDialect {
 public:
  explicit SqliteOdbcDialect(bool numeroDeFila)
      : sqlite_(makeSqliteDialect()), numeroDeFila_(numeroDeFila) {}

  QString quote(const QString& identifier) const override { return sqlite_->quote(identifier); }
  QString typeName(const FieldDef& field) const override { return sqlite_->typeName(field); }
  QString columnDefinition(const FieldDef& field, const QString& table) const override {
    return sqlite_->columnDefinition(field, table);
  }
  QString zeroLengthCheck(const QString& field) const override {
    return sqlite_->zeroLengthCheck(field);
  }
  // Under FilasOdbc::ComoAccess the empty name says that rows have no number to go by, which puts
  // an SQLite file through the addressing used for Access files.
  QString rowNumber() const override { return numeroDeFila_ ? sqlite_->rowNumber() : QString(); }
  QString firstRowOnly(const QString& select) const override {
    return sqlite_->firstRowOnly(select);
  }
  // Nothing to run: BeginTrans asks transactionsThroughDriver first and, since that is true here,
  // starts the transaction with the driver's own call instead of this text.
  QString beginTransaction() const override { return {}; }
  bool transactionsThroughDriver() const override { return true; }

  // SQLite keeps last_insert_rowid() per connection, so this must run on the connection that did
  // the insert, before it inserts another row. The insert's own query is not needed.
  QVariant generatedKey(SqlConnection& connection, const QSqlQuery&) const override {
    const QString doing = QStringLiteral("no se pudo leer el registro añadido");
    QSqlQuery query = connection.run(QStringLiteral("SELECT last_insert_rowid()"), {}, doing);
    if (!query.next()) throw connection.failure(query.lastError(), doing);
    return query.value(0);
  }

  QStringList tableNames(SqlConnection& connection) const override {
    return sqlite_->tableNames(connection);
  }
  std::optional<StoredLayout> readLayout(SqlConnection& connection,
                                         const QString& table) const override {
    return sqlite_->readLayout(connection, table);
  }
  void checkCanDropColumn(SqlConnection& connection) const override {
    sqlite_->checkCanDropColumn(connection);
  }

  // Looks for fragments of SQLite's messages: "attempt to write a readonly database" contains
  // "readonly database" and gives ReadOnly. NoTransaction is not among the results, because
  // CommitTrans and Rollback test for it only when transactions do not go through the driver. Text
  // that matches nothing is Other, which sqlFailure passes on inside its message.
  SqlFailure classify(const QSqlError& error) const override {
    // The driver passes SQLite's result code as the native error and its message
    // as the text; the text is what survives every version of Qt's ODBC driver.
    const QString text = error.databaseText();
    if (text.contains(QLatin1String("database is locked")) ||
        text.contains(QLatin1String("database table is locked"))) {
      return SqlFailure::Locked;
    }
    if (text.contains(QLatin1String("database or disk is full"))) return SqlFailure::DiskFull;
    if (text.contains(QLatin1String("file is not a database")) ||
        text.contains(QLatin1String("database disk image is malformed"))) {
      return SqlFailure::NotADatabase;
    }
    if (text.contains(QLatin1String("readonly database"))) return SqlFailure::ReadOnly;
    return SqlFailure::Other;
  }

 private:
  std::shared_ptr<const SqlDialect> sqlite_;
  bool numeroDeFila_;
};

enum class Cabecera { Sqlite, Access, Otra };

// Tells the kind from the content, so the file's extension plays no part. A file shorter than a
// signature, an empty one included, simply fails the comparisons and comes out as Otra.
Cabecera leeCabecera(const FicheroResuelto& file) {
  QFile content(file.ruta);
  if (!content.open(QIODevice::ReadOnly)) {
    throw engineFailure(file.nombre, QStringLiteral("no se puede leer el archivo. Compruebe que "
                                                    "tiene permiso para abrirlo."));
  }
  const QByteArray header = content.read(100);
  // The literal's explicit \0 counts: the signature is 16 bytes, 15 characters and the zero that
  // ends them.
  if (header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return Cabecera::Sqlite;
  // In a Jet or ACE file the name follows four other bytes, so bytes 4 to 18 are compared; both
  // names are exactly 15 characters long.
  const QByteArray jet = header.mid(4, 15);
  if (jet == QByteArrayLiteral("Standard Jet DB") || jet == QByteArrayLiteral("Standard ACE DB")) {
    return Cabecera::Access;
  }
  return Cabecera::Otra;
}

class OdbcEngine final : public Engine {
 public:
  // dialecto_ is computed from the member controlador_, after an empty name has become
  // ControladorAccess, so controlador_ must stay declared before it. `plantilla` has no say in the
  // dialect, and `filas` matters only to the SQLite one.
  OdbcEngine(QString folder, QString controlador, QString plantilla, FilasOdbc filas)
      : folder_(std::move(folder)),
        controlador_(controlador.isEmpty() ? ControladorAccess : std::move(controlador)),
        plantilla_(std::move(plantilla)),
        dialecto_(dialectoDelControlador(controlador_)) {
    switch (dialecto_) {
      case DialectoOdbc::Access:
        dialect_ = makeAccessDialect();
        break;
      case DialectoOdbc::Sqlite:
        dialect_ = std::make_shared<SqliteOdbcDialect>(filas == FilasOdbc::PorNumeroDeFila);
        break;
    }
  }

  // The kind is checked before connecting, so a file of the wrong kind gets a message about its
  // kind rather than whatever the driver would report. The Database keeps the name as the caller
  // wrote it; errors use the resolved one.
  std::unique_ptr<Database> OpenDatabase(const QString& fileName) override {
    const FicheroResuelto file = ficheroExistente(folder_, fileName);
    checkKind(file);
    std::shared_ptr<SqlConnection> connection = connect(file);
    prepare(*connection);
    return makeSqlDatabase(std::move(connection), fileName);
  }

  // The name is checked before the dialect, so a name with a folder part gets the same error with
  // either kind of driver.
  std::unique_ptr<Database> CreateDatabase(const QString& fileName) override {
    if (nombreConCarpeta(fileName)) throw nameWithFolder(fileName);
    switch (dialecto_) {
      case DialectoOdbc::Access:
        throw engineFailure(conExtension(fileName),
                            QStringLiteral("el motor ODBC no crea bases de datos de Access; "
                                           "créela con Access"));
      case DialectoOdbc::Sqlite:
        break;
    }
    // creaBaseSqlite calls this before it returns, while the engine and `file` are alive.
    // checkKind is left out on purpose: the new file is still empty and would be refused as Otra.
    return creaBaseSqlite(folder_, fileName, [this](const FicheroResuelto& file) {
      std::shared_ptr<SqlConnection> connection = connect(file);
      prepare(*connection);
      return connection;
    });
  }

 private:
  void checkKind(const FicheroResuelto& file) const {
    const Cabecera cabecera = leeCabecera(file);
    switch (dialecto_) {
      case DialectoOdbc::Sqlite:
        if (cabecera == Cabecera::Sqlite) return;
        if (cabecera == Cabecera::Access) {
          throw notADatabase(file.nombre,
                             QStringLiteral("es una base de datos de Access, y el controlador "
                                            "ODBC '%1' abre bases de datos SQLite.")
                                 .arg(controlador_));
        }
        break;
      case DialectoOdbc::Access:
        if (cabecera == Cabecera::Access) return;
        if (cabecera == Cabecera::Sqlite) {
          throw notADatabase(file.nombre,
                             QStringLiteral("es una base de datos SQLite, y el controlador ODBC "
                                            "'%1' abre bases de datos de Access.")
                                 .arg(controlador_));
        }
        break;
    }
    throw notADatabase(file.nombre, QStringLiteral("no es una base de datos."));
  }

  // What a connection needs before its first use; reads the file, so that a lock
  // or damage shows here rather than at some later operation.
  void prepare(SqlConnection& connection) const {
    switch (dialecto_) {
      case DialectoOdbc::Sqlite:
        connection.run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {},
                       QStringLiteral("no se pudo leer la base de datos"));
        break;
      case DialectoOdbc::Access:
        dialect_->tableNames(connection);
        break;
    }
  }

  // Returns an open connection or throws; a null result from abreConexion is turned into an error
  // here, with the driver's reason taken from `failed`.
  std::shared_ptr<SqlConnection> connect(const FicheroResuelto& file) {
    QSqlError failed;
    auto connection = abreConexion(
        dialect_, QStringLiteral("QODBC"), QStringLiteral("libqt6sql6-odbc"), file,
        [this, &file](QSqlDatabase& database) {
          QString cadena =
              cadenaDeConexion(controlador_, plantilla_, QDir::toNativeSeparators(file.ruta));
          // The SQLite driver waits 100 seconds for a lock unless told otherwise.
          if (dialecto_ == DialectoOdbc::Sqlite &&
              !cadena.contains(QLatin1String("Timeout="), Qt::CaseInsensitive)) {
            cadena += QStringLiteral(";Timeout=%1").arg(EsperaBloqueoMs);
          }
          database.setDatabaseName(cadena);
        },
        failed);
    if (connection) return connection;
    // The driver manager knows no driver of that name (IM002), or unixODBC took
    // the unknown name for the file of a driver library and found none.
    const QString text = failed.databaseText() + QLatin1Char(' ') + failed.nativeErrorCode();
    if (text.contains(QLatin1String("IM002")) ||
        text.contains(QLatin1String("Data source name not found")) ||
        text.contains(QLatin1String("Can't open lib"))) {
      throw engineFailure(
          file.nombre,
          QStringLiteral("el controlador ODBC '%1' no está instalado").arg(controlador_));
    }
    throw sqlFailure(*dialect_, failed, file.nombre, QStringLiteral("no se pudo abrir el archivo"));
  }

  QString folder_;
  QString controlador_;
  QString plantilla_;
  DialectoOdbc dialecto_;
  std::shared_ptr<const SqlDialect> dialect_;
};

}  // namespace

// The whole name is compared: "sqlite3" gives Sqlite, while "SQLite3 Driver" gives Access.
DialectoOdbc dialectoDelControlador(const QString& controlador) {
  return controlador.compare(ControladorSqliteOdbc, Qt::CaseInsensitive) == 0
             ? DialectoOdbc::Sqlite
             : DialectoOdbc::Access;
}

// A template takes precedence over the driver's name, which is then not looked at. Without one,
// "SQLite3" and "/d/a.db" give "Driver={SQLite3};Database=/d/a.db", and the name goes in with the
// caller's capitals.
QString cadenaDeConexion(const QString& controlador, const QString& plantilla,
                         const QString& ruta) {
  if (!plantilla.isEmpty()) return plantilla.arg(ruta);
  if (controlador.isEmpty()) return PlantillaAccess.arg(ruta);
  switch (dialectoDelControlador(controlador)) {
    case DialectoOdbc::Sqlite:
      // Both values go in with one arg() call, so a "%1" or "%2" inside the driver's name is not
      // taken for a placeholder.
      return QStringLiteral("Driver={%1};Database=%2").arg(controlador, ruta);
    case DialectoOdbc::Access:
      return QStringLiteral("Driver={%1};DBQ=%2").arg(controlador, ruta);
  }
  // Reached only if the enum held a value outside its two names; it gives every path a return.
  return PlantillaAccess.arg(ruta);
}

std::unique_ptr<Engine> makeOdbcEngine(const QString& folder, const QString& controlador,
                                       const QString& plantilla, FilasOdbc filas) {
  return std::make_unique<OdbcEngine>(folder, controlador, plantilla, filas);
}

}  // namespace zelandra::database
