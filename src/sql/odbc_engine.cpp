// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/odbc_engine.h"

#include "engine/engine_error.h"
#include "engine/file_kind.h"
#include "sql/access_dialect.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sqlite_dialect.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace zelandra::sql {

namespace {

// Opens and creates database files through ODBC, with the driver name deciding once, at
// construction, which SQL dialect is used. Opening runs in a fixed order: find the file, check its
// kind from the file itself, connect, then make a first read. Only after that is the connection
// handed to the database object. The functions after the class choose the dialect and build the
// connection string that connect uses.
class OdbcEngine final : public engine::Engine {
 public:
  OdbcEngine(QString folder, QString driver, QString connectionTemplate, OdbcRows rows)
      : folder_(std::move(folder)),
        driver_(driver.isEmpty() ? AccessDriver : std::move(driver)),
        connectionTemplate_(std::move(connectionTemplate)),
        kind_(dialectOfDriver(driver_)) {
    // rows matters only to the SQLite dialect; the Access branch ignores it.
    switch (kind_) {
      case OdbcDialect::Access:
        dialect_ = makeAccessDialect();
        break;
      case OdbcDialect::Sqlite:
        dialect_ = makeSqliteOdbcDialect(rows);
        break;
    }
  }

  std::unique_ptr<engine::Database> OpenDatabase(const QString& fileName) override {
    const engine::ResolvedFile file = engine::existingFile(folder_, fileName);
    // Checked before connecting, so a file of the wrong kind gets a clear message instead of
    // whatever the driver would say about it.
    checkKind(file);
    std::shared_ptr<SqlConnection> connection = connect(file);
    prepare(*connection);
    return makeSqlDatabase(std::move(connection), fileName);
  }

  std::unique_ptr<engine::Database> CreateDatabase(const QString& fileName) override {
    // Comes before the check of the driver's kind, so a name with a folder gets this error even
    // with an Access driver.
    if (engine::nameHasFolder(fileName)) throw engine::nameWithFolder(fileName);
    switch (kind_) {
      case OdbcDialect::Access:
        throw engine::engineFailure(
            engine::withExtension(fileName),
            QStringLiteral("el motor ODBC no crea bases de datos de Access; "
                           "créela con Access"));
      case OdbcDialect::Sqlite:
        break;
    }
    // The callback connects and makes the first read exactly as OpenDatabase does, so a new file
    // gets the same connection settings. It uses this engine through the captured pointer.
    return createSqliteDatabase(folder_, fileName, [this](const engine::ResolvedFile& file) {
      std::shared_ptr<SqlConnection> connection = connect(file);
      prepare(*connection);
      return connection;
    });
  }

 private:
  // Returns quietly only when file and driver agree. The other known kind gets a message that
  // names both sides; anything else falls through to the general refusal at the end.
  void checkKind(const engine::ResolvedFile& file) const {
    const engine::FileKind kind = engine::readableFileKind(file);
    switch (kind_) {
      case OdbcDialect::Sqlite:
        if (kind == engine::FileKind::Sqlite) return;
        if (kind == engine::FileKind::Access) {
          throw engine::notADatabase(
              file.name, QStringLiteral("es una base de datos de Access, y el controlador "
                                        "ODBC '%1' abre bases de datos SQLite.")
                             .arg(driver_));
        }
        break;
      case OdbcDialect::Access:
        if (kind == engine::FileKind::Access) return;
        if (kind == engine::FileKind::Sqlite) {
          throw engine::notADatabase(
              file.name, QStringLiteral("es una base de datos SQLite, y el controlador ODBC "
                                        "'%1' abre bases de datos de Access.")
                             .arg(driver_));
        }
        break;
    }
    throw engine::notADatabase(file.name, QStringLiteral("no es una base de datos."));
  }

  // What a connection needs before its first use; reads the file, so that a lock
  // or damage shows here rather than at some later operation.
  void prepare(SqlConnection& connection) const {
    switch (kind_) {
      case OdbcDialect::Sqlite:
        // SQLite opens files lazily, so a successful open proves little; this query makes it read
        // the file's header and schema.
        connection.run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {},
                       QStringLiteral("no se pudo leer la base de datos"));
        break;
      case OdbcDialect::Access:
        dialect_->tableNames(connection);
        break;
    }
  }

  std::shared_ptr<SqlConnection> connect(const engine::ResolvedFile& file) {
    QSqlError failed;
    // openConnection calls the lambda before it returns, so capturing file by reference holds. A
    // null result means the driver refused and failed says why; a missing Qt driver throws from
    // inside.
    auto connection = openConnection(
        dialect_, QStringLiteral("QODBC"), QStringLiteral("libqt6sql6-odbc"), file,
        [this, &file](QSqlDatabase& database) {
          QString text =
              connectionString(driver_, connectionTemplate_, QDir::toNativeSeparators(file.path));
          // The SQLite driver waits 100 seconds for a lock unless told otherwise.
          if (kind_ == OdbcDialect::Sqlite &&
              !text.contains(QLatin1String("Timeout="), Qt::CaseInsensitive)) {
            text += QStringLiteral(";Timeout=%1").arg(LockWaitMs);
          }
          database.setDatabaseName(text);
        },
        failed);
    if (connection) return connection;
    // The driver manager knows no driver of that name (IM002), or unixODBC took
    // the unknown name for the file of a driver library and found none.
    const QString text = failed.databaseText() + QLatin1Char(' ') + failed.nativeErrorCode();
    if (text.contains(QLatin1String("IM002")) ||
        text.contains(QLatin1String("Data source name not found")) ||
        text.contains(QLatin1String("Can't open lib"))) {
      throw engine::engineFailure(
          file.name, QStringLiteral("el controlador ODBC '%1' no está instalado").arg(driver_));
    }
    // All other refusals are sorted by the dialect, so a locked file, for one, is reported as
    // locked.
    throw sqlFailure(*dialect_, failed, file.name, QStringLiteral("no se pudo abrir el archivo"));
  }

  QString folder_;
  QString driver_;
  QString connectionTemplate_;
  // Must stay declared after driver_: members are initialised in declaration order, and kind_ is
  // worked out from driver_.
  OdbcDialect kind_;
  std::shared_ptr<const SqlDialect> dialect_;
};

}  // namespace

OdbcDialect dialectOfDriver(const QString& driver) {
  // The whole name has to match: "sqlite3" gives Sqlite, but "SQLite3 ODBC Driver" gives Access.
  return driver.compare(SqliteOdbcDriver, Qt::CaseInsensitive) == 0 ? OdbcDialect::Sqlite
                                                                    : OdbcDialect::Access;
}

QString connectionString(const QString& driver, const QString& connectionTemplate,
                         const QString& path) {
  // A given template wins over the driver's own form; driver then plays no part in the string.
  if (!connectionTemplate.isEmpty()) return connectionTemplate.arg(path);
  if (driver.isEmpty()) return AccessConnectionTemplate.arg(path);
  switch (dialectOfDriver(driver)) {
    case OdbcDialect::Sqlite:
      // Both values go in with a single arg call, so a %1 or %2 inside the path is left alone. Two
      // chained calls could replace it.
      return QStringLiteral("Driver={%1};Database=%2").arg(driver, path);
    case OdbcDialect::Access:
      return QStringLiteral("Driver={%1};DBQ=%2").arg(driver, path);
  }
  // Reached only if the dialect is neither of the two cases.
  return AccessConnectionTemplate.arg(path);
}

std::unique_ptr<engine::Engine> makeOdbcEngine(const QString& folder, const QString& driver,
                                               const QString& connectionTemplate, OdbcRows rows) {
  // Nothing is connected yet, so a driver that is not installed shows only when a database is
  // opened or created.
  return std::make_unique<OdbcEngine>(folder, driver, connectionTemplate, rows);
}

}  // namespace zelandra::sql
