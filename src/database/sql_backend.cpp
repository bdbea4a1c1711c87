/*
 * Carries out the engine's operations as SQL over one Qt connection, leaving what differs between
 * databases to the dialect. A Database method checks that the connection is open, reads the
 * table's stored layout afresh, builds its SQL from that and runs it through the connection, which
 * turns a failed statement into an EngineError. Recordsets share the connection and learn of
 * changes from its two version counters, so code that changes rows or columns has to raise them.
 * The remaining functions open the connection, find an existing file or create a new SQLite one,
 * undoing their work when a step fails.
 */
#include "database/sql_backend.h"

#include "database/conversion.h"
#include "database/sql_recordset.h"
#include "database/sql_where.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zelandra::database {

// Only Other uses `doing` and the driver's text, as in "no se pudo leer la tabla 'Banda' (texto
// del controlador)"; the other kinds have fixed wordings and drop both.
EngineError sqlFailure(const SqlDialect& dialect, const QSqlError& error, const QString& file,
                       const QString& doing) {
  switch (dialect.classify(error)) {
    case SqlFailure::Locked:
      return locked(file);
    case SqlFailure::DiskFull:
      return diskFull(file);
    case SqlFailure::NotADatabase:
      return notADatabase(file, QStringLiteral("no es una base de datos o está dañado."));
    case SqlFailure::ReadOnly:
      return engineFailure(file,
                           QStringLiteral("no se puede escribir en el archivo. Compruebe que "
                                          "ni el archivo ni su carpeta son de solo lectura."));
    case SqlFailure::NoTransaction:
      return transactionFailed(file, QStringLiteral("no hay ninguna transacción abierta"));
    case SqlFailure::Other:
      break;
  }
  return engineFailure(file, QStringLiteral("%1 (%2)").arg(doing, error.databaseText()));
}

SqlConnection::SqlConnection(std::shared_ptr<const SqlDialect> dialect, QSqlDatabase database,
                             QString connectionName, QString file)
    : dialect_(std::move(dialect)),
      database_(std::move(database)),
      connectionName_(std::move(connectionName)),
      file_(std::move(file)) {}

SqlConnection::~SqlConnection() {
  close();
}

void SqlConnection::checkOpen() const {
  if (!open_) throw engineFailure(file_, QStringLiteral("la base de datos ya está cerrada"));
}

// Does not check that the connection is open; callers do that first. `query` is replaced at the
// start, so after a failure its lastError() belongs to this statement, whether preparing or
// executing it failed.
bool SqlConnection::tryRun(QSqlQuery& query, const QString& sql, const QVariantList& parameters) {
  query = QSqlQuery(database_);
  // Has to be set before the statement runs. Rows can then only be read onwards, which spares Qt
  // from keeping those already passed.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) return false;
  for (const QVariant& parameter : parameters) query.addBindValue(parameter);
  return query.exec();
}

QSqlQuery SqlConnection::run(const QString& sql, const QVariantList& parameters,
                             const QString& doing) {
  checkOpen();
  QSqlQuery query;
  if (!tryRun(query, sql, parameters)) throw failure(query.lastError(), doing);
  return query;
}

EngineError SqlConnection::failure(const QSqlError& error, const QString& doing) const {
  return sqlFailure(*dialect_, error, file_, doing);
}

// The flag goes down first, so a second call, such as the destructor's after an explicit Close,
// returns at once. The order after that matters: close, drop the handle, then remove the name.
void SqlConnection::close() {
  if (!open_) return;
  open_ = false;
  database_.close();
  // Qt removes a connection quietly only when no handle to it is left.
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

namespace {

class SqlDatabase final : public Database {
 public:
  SqlDatabase(std::shared_ptr<SqlConnection> connection, QString name)
      : connection_(std::move(connection)), name_(std::move(name)) {}

  ~SqlDatabase() override { Close(); }

  QString Name() const override { return name_; }

  // The whole table: with no Query there are no conditions to build, hence nullopt.
  std::unique_ptr<Recordset> OpenRecordset(const QString& table) override {
    connection_->checkOpen();
    return makeSqlRecordset(connection_, layout(table), std::nullopt);
  }

  std::unique_ptr<Recordset> OpenRecordset(const Query& query) override {
    connection_->checkOpen();
    // The conditions are built from `stored` before it is moved into the recordset; the two steps
    // cannot change places.
    StoredLayout stored = layout(query.table);
    Where where = conditions(dialect(), stored, query);
    return makeSqlRecordset(connection_, std::move(stored), std::move(where));
  }

  // Table and conditions come from the stored layout, and the values travel as bound parameters.
  // The row counter is raised only after the statement succeeded, since run throws otherwise, and
  // it goes up even if no row matched.
  long DeleteRows(const Query& query) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(query.table);
    const Where where = conditions(dialect(), stored, query);
    const QSqlQuery deleted = connection_->run(
        QStringLiteral("DELETE FROM %1%2").arg(dialect().quote(stored.table), where.sql()),
        where.parameters,
        QStringLiteral("no se pudieron borrar los registros de la tabla '%1'").arg(stored.table));
    connection_->rowsChanged();
    return deleted.numRowsAffected();
  }

  QStringList TableNames() override {
    connection_->checkOpen();
    return dialect().tableNames(*connection_);
  }

  std::vector<FieldDef> Fields(const QString& table) override {
    connection_->checkOpen();
    return layout(table).fields;
  }

  void AppendField(const QString& table, const FieldDef& field) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(table);
    // The duplicate check uses the name as it will be stored, not as the caller gave it.
    const FieldDef checked = checkedDefinition(field, stored.table);
    if (findField(stored.fields, checked.Name) >= 0) {
      throw duplicateField(checked.Name, stored.table);
    }
    changeLayout(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
            .arg(dialect().quote(stored.table), dialect().columnDefinition(checked, stored.table)),
        QStringLiteral("no se pudo añadir el campo '%1' a la tabla '%2'")
            .arg(checked.Name, stored.table));
  }

  void DeleteField(const QString& table, const QString& field) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(table);
    const int index = findField(stored.fields, field);
    if (index < 0) throw fieldNotFound(field, stored.table);
    // The SQL and the messages use the field's stored spelling rather than the caller's.
    const QString& name = stored.fields[static_cast<std::size_t>(index)].Name;
    // Asked before the ALTER TABLE is sent, so a dialect that cannot drop columns can refuse by
    // throwing with the table untouched.
    dialect().checkCanDropColumn(*connection_);
    changeLayout(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
            .arg(dialect().quote(stored.table), dialect().quote(name)),
        QStringLiteral("no se pudo borrar el campo '%1' de la tabla '%2'").arg(name, stored.table));
  }

  // All the checks come before the single CREATE TABLE, so a bad field at the end of the list
  // leaves no half-made table.
  void CreateTable(const QString& table, const std::vector<FieldDef>& fields) override {
    connection_->checkOpen();
    if (table.trimmed().isEmpty()) {
      throw engineFailure(connection_->file(), QStringLiteral("una tabla necesita un nombre"));
    }
    if (dialect().readLayout(*connection_, table)) throw tableExists(table, connection_->file());
    std::vector<FieldDef> checked;
    QStringList definitions;
    for (const FieldDef& field : fields) {
      checked.push_back(checkedDefinition(field, table));
      // The field has just been appended, so its own place is the last one; an earlier index means
      // the name was already there. With A, B, A the third pass has three entries and finds index
      // 0 instead of 2, which is a duplicate.
      if (findField(checked, field.Name) != static_cast<int>(checked.size()) - 1) {
        throw duplicateField(field.Name, table);
      }
      definitions.append(dialect().columnDefinition(checked.back(), table));
    }
    if (definitions.isEmpty()) {
      throw engineFailure(connection_->file(),
                          QStringLiteral("la tabla '%1' necesita al menos un campo").arg(table));
    }
    changeLayout(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(dialect().quote(table), definitions.join(QStringLiteral(", "))),
                 QStringLiteral("no se pudo crear la tabla '%1'").arg(table));
  }

  // Transactions do not nest: a second call throws and leaves the first one open. inTransaction_
  // is set only after the database has accepted the start, so a failed start leaves nothing to
  // commit or roll back.
  void BeginTrans() override {
    connection_->checkOpen();
    if (inTransaction_) {
      throw transactionFailed(connection_->file(),
                              QStringLiteral("ya hay una transacción abierta"));
    }
    const QString doing = QStringLiteral("no se pudo empezar una transacción");
    if (dialect().transactionsThroughDriver()) {
      QSqlDatabase& database = connection_->database();
      // Checked beforehand so that the caller gets a refusal before any change is made, instead of
      // working without a way to undo.
      if (!database.driver()->hasFeature(QSqlDriver::Transactions)) {
        throw transactionFailed(connection_->file(),
                                QStringLiteral("el controlador de la base de datos no admite "
                                               "transacciones, y sin ellas no se hace ningún "
                                               "cambio"));
      }
      if (!database.transaction()) throw connection_->failure(database.lastError(), doing);
    } else {
      connection_->run(dialect().beginTransaction(), {}, doing);
    }
    inTransaction_ = true;
  }

  // Success raises no counter, because the changes were counted when they were made. Every failure
  // throws; inTransaction_ then tells whether there is still something to retry or roll back.
  void CommitTrans() override {
    checkInTransaction();
    if (dialect().transactionsThroughDriver()) {
      // A commit that failed leaves the transaction open, to be retried or undone.
      QSqlDatabase& database = connection_->database();
      if (!database.commit()) {
        throw connection_->failure(database.lastError(),
                                   QStringLiteral("no se pudo completar la transacción"));
      }
      inTransaction_ = false;
      return;
    }
    QSqlQuery query;
    if (!connection_->tryRun(query, QStringLiteral("COMMIT"), {})) {
      // A commit that waited in vain for a lock leaves the transaction open, to be
      // retried or rolled back; one that found it gone has nothing left to undo.
      if (dialect().classify(query.lastError()) == SqlFailure::NoTransaction) {
        // The database has already dropped the transaction, so its changes may be gone too.
        // Raising both counters makes recordsets read again, and the error is still thrown because
        // the commit did not happen.
        inTransaction_ = false;
        connection_->rowsChanged();
        connection_->layoutChanged();
      }
      throw connection_->failure(query.lastError(),
                                 QStringLiteral("no se pudo completar la transacción"));
    }
    inTransaction_ = false;
  }

  void Rollback() override {
    checkInTransaction();
    if (dialect().transactionsThroughDriver()) {
      QSqlDatabase& database = connection_->database();
      if (!database.rollback()) {
        throw connection_->failure(database.lastError(),
                                   QStringLiteral("no se pudo deshacer la transacción"));
      }
    } else {
      QSqlQuery query;
      // Finding no transaction counts as success, since there is nothing left to undo. classify
      // runs only when the statement failed, as || stops at the first true.
      const bool undone = connection_->tryRun(query, QStringLiteral("ROLLBACK"), {}) ||
                          dialect().classify(query.lastError()) == SqlFailure::NoTransaction;
      if (!undone) {
        throw connection_->failure(query.lastError(),
                                   QStringLiteral("no se pudo deshacer la transacción"));
      }
    }
    inTransaction_ = false;
    // Rows and columns may have gone back to an earlier state, so what recordsets hold can no
    // longer be relied on.
    connection_->rowsChanged();
    connection_->layoutChanged();
  }

  bool InTransaction() const override { return inTransaction_; }

  // Called by the destructor too, so the rollback's result is ignored instead of being thrown.
  // Recordsets may still hold the connection object afterwards; anything they run through it fails
  // in checkOpen.
  void Close() override {
    if (!connection_->isOpen()) return;
    if (inTransaction_) {
      // Closing the connection would discard the transaction as well; saying so
      // first keeps the file free of a journal left for the next opener.
      if (dialect().transactionsThroughDriver()) {
        connection_->database().rollback();
      } else {
        QSqlQuery query;
        connection_->tryRun(query, QStringLiteral("ROLLBACK"), {});
      }
      inTransaction_ = false;
    }
    connection_->close();
  }

 private:
  const SqlDialect& dialect() const { return connection_->dialect(); }

  // Reads the layout from the database on each call and keeps no copy, so a change made a moment
  // ago is seen. An unknown table ends here with tableNotFound.
  StoredLayout layout(const QString& table) {
    std::optional<StoredLayout> stored = dialect().readLayout(*connection_, table);
    if (!stored) throw tableNotFound(table, connection_->file());
    return std::move(*stored);
  }

  void checkInTransaction() {
    connection_->checkOpen();
    if (!inTransaction_) {
      throw transactionFailed(connection_->file(),
                              QStringLiteral("no hay ninguna transacción abierta"));
    }
  }

  // Both counters go up because a column added or dropped also changes the content of each row. If
  // the statement fails, run throws and neither moves.
  void changeLayout(const QString& sql, const QString& doing) {
    connection_->run(sql, {}, doing);
    connection_->layoutChanged();
    connection_->rowsChanged();
  }

  // The definition as stored (definicionGuardada), its default as the field's kind:
  // it becomes an SQL literal.
  FieldDef checkedDefinition(const FieldDef& field, const QString& table) const {
    FieldDef stored = definicionGuardada(field, table, connection_->file());
    // A null default means the field has none, and is not converted.
    if (!field.DefaultValue.isNull()) {
      stored.DefaultValue = aTipoDelCampo(stored, table, field.DefaultValue);
    }
    return stored;
  }

  std::shared_ptr<SqlConnection> connection_;
  QString name_;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Database> makeSqlDatabase(std::shared_ptr<SqlConnection> connection,
                                          const QString& name) {
  return std::make_unique<SqlDatabase>(std::move(connection), name);
}

// Three outcomes: an open connection, nullptr with the reason in `fallo`, or an exception when Qt
// has no such driver. A missing driver does not touch `fallo`.
std::shared_ptr<SqlConnection> abreConexion(std::shared_ptr<const SqlDialect> dialect,
                                            const QString& driver, const QString& paquete,
                                            const FicheroResuelto& file,
                                            const std::function<void(QSqlDatabase&)>& configura,
                                            QSqlError& fallo) {
  static int connections = 0;
  // Qt replaces a connection registered again under the same name, so each attempt takes the next
  // number: "zelandra-QODBC-1", then "zelandra-QSQLITE-2". The count is shared by all drivers and
  // also advances on failures.
  const QString name = QStringLiteral("zelandra-%1-%2").arg(driver).arg(++connections);
  bool driverPresent = false;
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
    driverPresent = database.isValid();
    if (driverPresent) {
      configura(database);
      if (database.open()) {
        return std::make_shared<SqlConnection>(std::move(dialect), std::move(database), name,
                                               file.nombre);
      }
      fallo = database.lastError();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (!driverPresent) {
    throw engineFailure(
        file.nombre,
        QStringLiteral("falta el controlador %1 de Qt (del paquete %2)").arg(driver, paquete));
  }
  return nullptr;
}

// The caller gets a file that was found; the other two states throw, so `ruta` can be used without
// looking at `estado`.
FicheroResuelto ficheroExistente(const QString& folder, const QString& fileName) {
  FicheroResuelto file = resuelveFichero(folder, fileName);
  switch (file.estado) {
    case FicheroResuelto::Estado::NombreNoValido:
      throw nameWithFolder(fileName);
    case FicheroResuelto::Estado::NoEncontrado:
      throw fileNotFound(file.nombre);
    case FicheroResuelto::Estado::Encontrado:
      break;
  }
  return file;
}

std::unique_ptr<Database> creaBaseSqlite(
    const QString& folder, const QString& fileName,
    const std::function<std::shared_ptr<SqlConnection>(const FicheroResuelto&)>& connect) {
  if (nombreConCarpeta(fileName)) throw nameWithFolder(fileName);
  FicheroResuelto file;
  file.nombre = conExtension(fileName);
  file.ruta = QDir(folder).filePath(file.nombre);
  // Gives the usual case a clear message. It cannot settle a race, as another program may create
  // the file right after it; NewOnly below does that by failing if the file exists.
  if (QFileInfo::exists(file.ruta)) {
    throw engineFailure(file.nombre, QStringLiteral("ya existe un archivo con ese nombre"));
  }
  QFile created(file.ruta);
  if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw engineFailure(
        file.nombre, QStringLiteral("no se pudo crear el archivo (%1)").arg(created.errorString()));
  }
  // Closed before connecting, so that SQLite opens the file with no other handle of this function
  // on it. SQLite accepts an empty file as an empty database.
  created.close();
  // The try starts only once this call has made the file, so the removal below cannot hit a file
  // that was there before.
  try {
    std::shared_ptr<SqlConnection> connection = connect(file);
    // Writes the header: from now on the file is a database, not an empty file.
    connection->run(QStringLiteral("PRAGMA user_version = 0"), {},
                    QStringLiteral("no se pudo escribir la base de datos nueva"));
    return makeSqlDatabase(std::move(connection), fileName);
  } catch (...) {
    // The connection declared in the try block is already destroyed here, and so closed, before
    // the file is removed. The original error then goes on to the caller.
    QFile::remove(file.ruta);
    throw;
  }
}

}  // namespace zelandra::database
