#pragma once

#include "database/engine.h"
#include "database/engine_error.h"
#include "database/nombres_fichero.h"
#include "database/sql_dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// The engine operations in SQL through Qt's SQL module, shared by every SQL engine;
// what differs between engines comes from a SqlDialect.

namespace zelandra::database {

// The EngineError for a failed statement: the dialect classifies it; a failure
// without a wording of its own becomes engineFailure with `doing` (Spanish, what
// was being done, e.g. "no se pudo leer la tabla 'Banda'") and the driver's text.
EngineError sqlFailure(const SqlDialect& dialect, const QSqlError& error, const QString& file,
                       const QString& doing);

// One open connection of Qt's SQL module to one database file, shared by the
// Database that owns it and the recordsets that database hands out.
class SqlConnection {
 public:
  // Takes over `database`, open and registered under `connectionName`, which no
  // one else uses. `file` names the database in messages.
  SqlConnection(std::shared_ptr<const SqlDialect> dialect, QSqlDatabase database,
                QString connectionName, QString file);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  const SqlDialect& dialect() const { return *dialect_; }
  const QString& file() const { return file_; }

  // The driver's connection, for what the dialect does through the driver itself
  // (transactions, the column catalogue).
  QSqlDatabase& database() { return database_; }

  bool isOpen() const { return open_; }
  // Throws engineFailure once the connection is closed.
  void checkOpen() const;

  // Prepares `sql`, binds `parameters` to its '?' in order, and executes it; a
  // SELECT comes back before its first row. Throws sqlFailure on any failure.
  QSqlQuery run(const QString& sql, const QVariantList& parameters, const QString& doing);

  // The same without throwing: false on failure, the error in query.lastError().
  bool tryRun(QSqlQuery& query, const QString& sql, const QVariantList& parameters);

  EngineError failure(const QSqlError& error, const QString& doing) const;

  // Counters that recordsets compare with what they hold, to know when to read
  // again: rows changed through this connection, layout changed. A rollback
  // counts as both.
  quint64 rowsVersion() const { return rowsVersion_; }
  quint64 layoutVersion() const { return layoutVersion_; }
  void rowsChanged() { ++rowsVersion_; }
  void layoutChanged() { ++layoutVersion_; }

  // Closes the connection and removes it from Qt's registry; an open transaction
  // is lost. Idempotent, never throws.
  void close();

 private:
  std::shared_ptr<const SqlDialect> dialect_;
  QSqlDatabase database_;
  QString connectionName_;
  QString file_;
  bool open_ = true;
  quint64 rowsVersion_ = 0;
  quint64 layoutVersion_ = 0;
};

// A Database on `connection` implementing engine.h in SQL. `name` is what Name()
// answers. Its recordsets (sql_recordset.h) hold the address of their current row
// and read one row at a time, so that their cost depends on the query, not on the
// size of the table.
std::unique_ptr<Database> makeSqlDatabase(std::shared_ptr<SqlConnection> connection,
                                          const QString& name);

// Opens a connection through Qt's SQL `driver` (e.g. "QSQLITE") to `file`, under a
// connection name of its own, once `configura` has set the database name and
// options. On failure the connection name is released and the driver's error is
// returned in `fallo` (nullptr result); when Qt lacks the driver altogether,
// throws engineFailure naming the Debian `paquete` that brings it.
std::shared_ptr<SqlConnection> abreConexion(std::shared_ptr<const SqlDialect> dialect,
                                            const QString& driver, const QString& paquete,
                                            const FicheroResuelto& file,
                                            const std::function<void(QSqlDatabase&)>& configura,
                                            QSqlError& fallo);

// The existing database file `fileName` of `folder`, found as resuelveFichero
// does; nameWithFolder or fileNotFound when there is none to open.
FicheroResuelto ficheroExistente(const QString& folder, const QString& fileName);

// Creates the SQLite database `fileName` in `folder`: the file of that exact name
// (on a file system that tells case apart, "DATOS.MDB" is a new file beside
// "Datos.mdb") is made exclusively, so that of two programs creating it one fails,
// then opened through `connect` and given its header. The file is removed again
// when a step fails. engineFailure when the name exists or the file cannot be made.
std::unique_ptr<Database> creaBaseSqlite(
    const QString& folder, const QString& fileName,
    const std::function<std::shared_ptr<SqlConnection>(const FicheroResuelto&)>& connect);

}  // namespace zelandra::database
