// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_connection.h"

#include "sql/sql_where.h"

#include <QSqlError>

#include <utility>

namespace zelandra::sql {

// Runs SQL on one Qt connection and turns driver errors into the engine's own. openConnection
// registers and opens a uniquely named connection, and the SqlConnection it returns owns it until
// close. run suits statements whose rows the caller walks through, while readFirst fetches one row
// and may reuse a prepared statement from kept_. Failures pass through sqlFailure, where the
// dialect sorts them; what it cannot place becomes a general message that quotes the driver.
// layoutChanged and close both empty the kept statements.
engine::EngineError sqlFailure(const SqlDialect& dialect, const QSqlError& error,
                               const QString& file, const QString& doing) {
  switch (dialect.classify(error)) {
    case SqlFailure::Locked:
      return engine::locked(file);
    case SqlFailure::DiskFull:
      return engine::diskFull(file);
    case SqlFailure::NotADatabase:
      return engine::notADatabase(file, QStringLiteral("no es una base de datos o está dañado."));
    case SqlFailure::ReadOnly:
      return engine::engineFailure(
          file, QStringLiteral("no se puede escribir en el archivo. Compruebe que "
                               "ni el archivo ni su carpeta son de solo lectura."));
    case SqlFailure::Moved:
      return engine::replacedWhileOpen(file);
    case SqlFailure::NoTransaction:
      return engine::transactionFailed(file, QStringLiteral("no hay ninguna transacción abierta"));
    case SqlFailure::Other:
      break;
  }
  // The driver's own words may be empty, or English: the message is the system's,
  // and quotes them only as a clue.
  QString why = doing;
  const QString driverText = error.databaseText().trimmed();
  if (!driverText.isEmpty()) {
    why += QStringLiteral(". El controlador dice: «%1»").arg(engine::legible(driverText));
  }
  return engine::engineFailure(file,
                               why + QStringLiteral(". Compruebe que el archivo no está dañado ni "
                                                    "abierto en otro programa, y vuelva a "
                                                    "intentarlo."));
}

SqlConnection::SqlConnection(std::shared_ptr<const SqlDialect> dialect, QSqlDatabase database,
                             QString connectionName, QString file, QString path)
    : dialect_(std::move(dialect)),
      database_(std::move(database)),
      connectionName_(std::move(connectionName)),
      file_(std::move(file)),
      path_(std::move(path)) {}

SqlConnection::~SqlConnection() {
  close();
}

void SqlConnection::checkOpen() const {
  if (!open_)
    throw engine::engineFailure(file_, QStringLiteral("la base de datos ya está cerrada"));
}

// Reports failure by its result and leaves the error in query, so the caller can word it. It does
// not check that the connection is open; run and readFirst do that first.
bool SqlConnection::tryRun(QSqlQuery& query, const QString& sql, const QVariantList& parameters) {
  query = QSqlQuery(database_);
  // Has to be set before the statement runs. Rows can then be read only forwards, which spares the
  // driver from caching them.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) return false;
  // Every value goes through bindable(): no statement binds a 64-bit integer.
  for (const QVariant& parameter : parameters) query.addBindValue(bindable(parameter));
  return query.exec();
}

QSqlQuery SqlConnection::run(const QString& sql, const QVariantList& parameters,
                             const QString& doing) {
  checkOpen();
  QSqlQuery query;
  if (!tryRun(query, sql, parameters)) throw failure(query.lastError(), doing);
  // The query stands before its first row, so the caller has to call next() before reading values.
  return query;
}

// Finds the record for sql or adds an empty one, dropping the least recently used if the store is
// full. With lastUse 4, 9 and 2, where 2 is in use, the one with 4 goes. If all are in use none is
// dropped, and the store grows past its limit.
SqlConnection::Kept& SqlConnection::kept(const QString& sql) {
  if (const auto found = kept_.find(sql); found != kept_.end()) return found->second;
  if (kept_.size() >= KeptStatements) {
    auto oldest = kept_.end();
    for (auto each = kept_.begin(); each != kept_.end(); ++each) {
      // A statement in use is passed over because a readFirst further up the call stack still
      // holds a reference to it.
      if (!each->second.inUse &&
          (oldest == kept_.end() || each->second.lastUse < oldest->second.lastUse)) {
        oldest = each;
      }
    }
    if (oldest != kept_.end()) kept_.erase(oldest);
  }
  return kept_[sql];
}

// Hands the first row to read and tells whether there was one. read has to take what it needs
// during the call, since the statement is finished afterwards. It must not call layoutChanged or
// close, because both would destroy the kept statement being read.
bool SqlConnection::readFirst(const QString& sql, const QVariantList& parameters,
                              const QString& doing,
                              const std::function<void(const QSqlQuery&)>& read) {
  checkOpen();
  const auto first = [&](QSqlQuery& query) {
    const bool found = query.next();
    if (found) {
      read(query);
    } else if (query.lastError().isValid()) {
      throw failure(query.lastError(), doing);
    }
    return found;
  };
  Kept* statement = dialect_->keepsStatements() ? &kept(sql) : nullptr;
  if (statement == nullptr || statement->inUse) {
    // Not kept, or read again from inside `read`: a statement for this run alone.
    QSqlQuery query = run(sql, parameters, doing);
    return first(query);
  }
  QSqlQuery& query = statement->query;
  statement->lastUse = ++uses_;
  // Set before anything runs, so a nested call with the same SQL takes its own statement instead
  // of restarting this one.
  statement->inUse = true;
  try {
    bool ran = false;
    if (statement->prepared) {
      // Bound by position over the previous run's values; the same SQL text has the same number of
      // places.
      for (int i = 0; i < parameters.size(); ++i) query.bindValue(i, bindable(parameters[i]));
      ran = query.exec();
    } else {
      ran = tryRun(query, sql, parameters);
      statement->prepared = true;
    }
    if (!ran) throw failure(query.lastError(), doing);
    const bool found = first(query);
    // Frees the result set, and with it any read lock the driver holds for it, but keeps the
    // prepared statement for the next run.
    query.finish();
    statement->inUse = false;
    return found;
  } catch (...) {
    // Prepared afresh next time, whatever state the failure left it in.
    kept_.erase(sql);
    throw;
  }
}

void SqlConnection::layoutChanged() {
  // Statements prepared against the old columns may no longer fit, so they go as the version moves
  // on.
  ++layoutVersion_;
  kept_.clear();
}

engine::EngineError SqlConnection::failure(const QSqlError& error, const QString& doing) const {
  return sqlFailure(*dialect_, error, file_, doing);
}

void SqlConnection::close() {
  if (!open_) return;
  // Set first, so a second call, such as the destructor's after an explicit close, returns at
  // once.
  open_ = false;
  // Kept queries refer to the connection and have to go before it is closed and removed.
  kept_.clear();
  database_.close();
  // Qt removes a connection quietly only when no handle to it is left.
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

std::shared_ptr<SqlConnection> openConnection(std::shared_ptr<const SqlDialect> dialect,
                                              const QString& driver, const QString& package,
                                              const engine::ResolvedFile& file,
                                              const std::function<void(QSqlDatabase&)>& configure,
                                              QSqlError& failed) {
  static int connections = 0;
  // The counter makes names such as "zelandra-QODBC-1" and "zelandra-QODBC-2"; adding a connection
  // under a name already in use would replace the earlier one.
  const QString name = QStringLiteral("zelandra-%1-%2").arg(driver).arg(++connections);
  bool driverPresent = false;
  {
    // Lives in its own block so that this handle is gone before removeDatabase below.
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
    driverPresent = database.isValid();
    if (driverPresent) {
      configure(database);
      if (database.open()) {
        // From here the SqlConnection owns the registered name and removes it in close.
        return std::make_shared<SqlConnection>(std::move(dialect), std::move(database), name,
                                               file.name, file.path);
      }
      failed = database.lastError();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (!driverPresent) {
    throw engine::engineFailure(
        file.name,
        QStringLiteral("falta el controlador %1 de Qt (del paquete %2)").arg(driver, package));
  }
  // Null means the driver was present but could not open the file; failed then holds its error.
  return nullptr;
}

}  // namespace zelandra::sql
