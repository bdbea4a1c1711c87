// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_database.h"

#include "engine/conversion.h"
#include "sql/sql_file_copy.h"
#include "sql/sql_recordset.h"
#include "sql/sql_where.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zelandra::sql {

namespace {

class SqlDatabase final : public engine::Database {
 public:
  SqlDatabase(std::shared_ptr<SqlConnection> connection, QString name)
      : connection_(std::move(connection)), name_(std::move(name)) {}

  ~SqlDatabase() override { Close(); }

  QString Name() const override { return name_; }

  std::unique_ptr<engine::Recordset> OpenRecordset(const QString& table) override {
    connection_->checkOpen();
    return makeSqlRecordset(connection_, layout(table), std::nullopt);
  }

  std::unique_ptr<engine::Recordset> OpenRecordset(const engine::Query& query) override {
    connection_->checkOpen();
    StoredLayout stored = layout(query.table);
    Where where = conditions(dialect(), stored, query);
    return makeSqlRecordset(connection_, std::move(stored), std::move(where));
  }

  long DeleteRows(const engine::Query& query) override {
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

  long Count(const engine::Query& query) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(query.table);
    const Where where = conditions(dialect(), stored, query);
    return static_cast<long>(connection_->readNumber(
        QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(dialect().quote(stored.table), where.sql()),
        where.parameters, QStringLiteral("no se pudo leer la tabla '%1'").arg(stored.table)));
  }

  engine::Value Maximum(const QString& table, const QString& field) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(table);
    const int index = findField(stored.fields, field);
    if (index < 0) throw engine::fieldNotFound(field, stored.table);
    const engine::FieldDef& column = stored.fields[static_cast<std::size_t>(index)];
    const QString doing = QStringLiteral("no se pudo leer la tabla '%1'").arg(stored.table);
    QSqlQuery query =
        connection_->run(QStringLiteral("SELECT MAX(%1) FROM %2")
                             .arg(dialect().quote(column.Name), dialect().quote(stored.table)),
                         {}, doing);
    if (!query.next()) {
      if (query.lastError().isValid()) throw connection_->failure(query.lastError(), doing);
      return {};
    }
    return fromSqlValue(column, query.value(0));
  }

  // NOT IN over a list read once: the tables of the logging program have no index
  // on the numbers they share, and a correlated NOT EXISTS would scan `other` once
  // for every row of `table`.
  // The groups come one at a time from the statement: past the first `limit`,
  // each is only counted.
  engine::UnmatchedValues Unmatched(const QString& table, const QString& field,
                                    const QString& other, const QString& otherField,
                                    std::size_t limit) override {
    connection_->checkOpen();
    const StoredLayout rows = layout(table);
    const engine::FieldDef& column = requireField(rows, field);
    const QString c = dialect().quote(column.Name);
    const QString doing = QStringLiteral("no se pudo leer la tabla '%1'").arg(rows.table);
    QSqlQuery query = connection_->run(
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1 ORDER BY %1")
            .arg(c, dialect().quote(rows.table), unmatchedWhere(column, other, otherField)),
        {}, doing);
    engine::UnmatchedValues found;
    while (query.next()) {
      const long count = static_cast<long>(query.value(1).toLongLong());
      ++found.values;
      found.rows += count;
      found.last = fromSqlValue(column, query.value(0));
      if (found.first.size() < limit) found.first.push_back({found.last, count});
    }
    if (query.lastError().isValid()) throw connection_->failure(query.lastError(), doing);
    return found;
  }

  long DeleteUnmatched(const QString& table, const QString& field, const QString& other,
                       const QString& otherField) override {
    connection_->checkOpen();
    const StoredLayout rows = layout(table);
    const QSqlQuery deleted = connection_->run(
        QStringLiteral("DELETE FROM %1 WHERE %2")
            .arg(dialect().quote(rows.table),
                 unmatchedWhere(requireField(rows, field), other, otherField)),
        {}, QStringLiteral("no se pudieron borrar los registros de la tabla '%1'").arg(rows.table));
    connection_->rowsChanged();
    return deleted.numRowsAffected();
  }

  std::vector<engine::ValueCount> Repeated(const QString& table, const QString& field) override {
    connection_->checkOpen();
    const StoredLayout rows = layout(table);
    const engine::FieldDef& column = requireField(rows, field);
    const QString c = dialect().quote(column.Name);
    return valueCounts(column,
                       QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > "
                                      "1 ORDER BY %1")
                           .arg(c, dialect().quote(rows.table)),
                       rows.table);
  }

  QStringList QuickCheck() override {
    connection_->checkOpen();
    return dialect().quickCheck(*connection_);
  }

  qint64 DataVersion() override {
    connection_->checkOpen();
    return dialect().dataVersion(*connection_);
  }

  void BeginReading() override {
    connection_->checkOpen();
    const QString statement = dialect().readTransaction();
    if (statement.isEmpty() || inTransaction_) return;
    connection_->run(statement, {}, QStringLiteral("no se pudo empezar a leer la base de datos"));
    inTransaction_ = true;
    reading_ = true;
  }

  // Committed rather than rolled back: a write made meanwhile, against the rule,
  // stays as it would have stayed outside.
  void EndReading() override {
    const bool reading = std::exchange(reading_, false);
    if (reading && inTransaction_) CommitTrans();
  }

  QStringList TableNames() override {
    connection_->checkOpen();
    return dialect().tableNames(*connection_);
  }

  std::vector<engine::FieldDef> Fields(const QString& table) override {
    connection_->checkOpen();
    return layout(table).fields;
  }

  void AppendField(const QString& table, const engine::FieldDef& field) override {
    connection_->checkOpen();
    const StoredLayout stored = layout(table);
    const engine::FieldDef checked = checkedDefinition(field, stored.table);
    if (findField(stored.fields, checked.Name) >= 0) {
      throw engine::duplicateField(checked.Name, stored.table);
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
    if (index < 0) throw engine::fieldNotFound(field, stored.table);
    const QString& name = stored.fields[static_cast<std::size_t>(index)].Name;
    dialect().checkCanDropColumn(*connection_);
    changeLayout(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
            .arg(dialect().quote(stored.table), dialect().quote(name)),
        QStringLiteral("no se pudo borrar el campo '%1' de la tabla '%2'").arg(name, stored.table));
  }

  void CopyTo(const QString& path) override {
    connection_->checkOpen();
    if (connection_->path().isEmpty()) {
      throw engine::engineFailure(
          connection_->file(),
          QStringLiteral("esta base de datos no está en un archivo que se pueda "
                         "copiar"));
    }
    engine::ResolvedFile source;
    source.status = engine::ResolvedFile::Status::Found;
    source.name = connection_->file();
    source.path = connection_->path();
    copyDatabaseFile(dialect(), source, path);
  }

  void CreateTable(const QString& table, const std::vector<engine::FieldDef>& fields) override {
    connection_->checkOpen();
    if (table.trimmed().isEmpty()) {
      throw engine::engineFailure(connection_->file(),
                                  QStringLiteral("una tabla necesita un nombre"));
    }
    if (dialect().readLayout(*connection_, table))
      throw engine::tableExists(table, connection_->file());
    std::vector<engine::FieldDef> checked;
    QStringList definitions;
    for (const engine::FieldDef& field : fields) {
      checked.push_back(checkedDefinition(field, table));
      if (findField(checked, field.Name) != static_cast<int>(checked.size()) - 1) {
        throw engine::duplicateField(field.Name, table);
      }
      definitions.append(dialect().columnDefinition(checked.back(), table));
    }
    if (definitions.isEmpty()) {
      throw engine::engineFailure(
          connection_->file(),
          QStringLiteral("la tabla '%1' necesita al menos un campo").arg(table));
    }
    changeLayout(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(dialect().quote(table), definitions.join(QStringLiteral(", "))),
                 QStringLiteral("no se pudo crear la tabla '%1'").arg(table));
  }

  void BeginTrans() override { begin(dialect().beginTransaction()); }

  void BeginExclusiveTrans() override { begin(dialect().exclusiveTransaction()); }

  void CommitTrans() override {
    checkInTransaction();
    if (dialect().transactionsThroughDriver()) {
      // A commit that failed leaves the transaction open, to be retried or undone.
      QSqlDatabase& database = connection_->driver();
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
      QSqlDatabase& database = connection_->driver();
      if (!database.rollback()) {
        throw connection_->failure(database.lastError(),
                                   QStringLiteral("no se pudo deshacer la transacción"));
      }
    } else {
      QSqlQuery query;
      const bool undone = connection_->tryRun(query, QStringLiteral("ROLLBACK"), {}) ||
                          dialect().classify(query.lastError()) == SqlFailure::NoTransaction;
      if (!undone) {
        throw connection_->failure(query.lastError(),
                                   QStringLiteral("no se pudo deshacer la transacción"));
      }
    }
    inTransaction_ = false;
    connection_->rowsChanged();
    connection_->layoutChanged();
  }

  bool InTransaction() const override { return inTransaction_; }
  bool LayoutInTransaction() const override { return dialect().layoutInTransaction(); }

  void Close() override {
    if (!connection_->isOpen()) return;
    if (inTransaction_) {
      // Closing the connection would discard the transaction as well; saying so
      // first keeps the file free of a journal left for the next opener.
      if (dialect().transactionsThroughDriver()) {
        connection_->driver().rollback();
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

  // `statement` begins it, unless the driver's own calls do.
  void begin(const QString& statement) {
    connection_->checkOpen();
    if (inTransaction_) {
      throw engine::transactionFailed(connection_->file(),
                                      QStringLiteral("ya hay una transacción abierta"));
    }
    const QString doing = QStringLiteral("no se pudo empezar una transacción");
    if (dialect().transactionsThroughDriver()) {
      QSqlDatabase& database = connection_->driver();
      if (!database.driver()->hasFeature(QSqlDriver::Transactions)) {
        throw engine::transactionFailed(
            connection_->file(), QStringLiteral("el controlador de la base de datos no admite "
                                                "transacciones, y sin ellas no se hace ningún "
                                                "cambio"));
      }
      if (!database.transaction()) throw connection_->failure(database.lastError(), doing);
    } else {
      connection_->run(statement, {}, doing);
    }
    inTransaction_ = true;
  }

  // The layout of `table` as it is now: what an operation works from. An
  // operation on two tables refreshes once and takes the other's knownLayout().
  StoredLayout layout(const QString& table) {
    refreshLayouts();
    return knownLayout(table);
  }

  // Each table's layout is read once while neither the file's layouts version nor
  // this connection's changes (its own layout changes, a rollback) move: reading
  // a layout costs statements, and every operation needs one.
  void refreshLayouts() {
    const std::optional<qint64> file = dialect().layoutsVersion(*connection_);
    const LayoutsVersion version{file.value_or(-1), connection_->layoutVersion()};
    if (!file || version != layoutsRead_) {
      layouts_.clear();
      allLayouts_ = false;
      layoutsRead_ = version;
      if (file) readAllLayouts();
    }
  }

  // The layout of `table` once refreshLayouts() has run for this operation.
  StoredLayout knownLayout(const QString& table) {
    const QString key = table.toCaseFolded();
    if (const auto known = layouts_.find(key); known != layouts_.end()) return known->second;
    if (allLayouts_) throw engine::tableNotFound(table, connection_->file());
    std::optional<StoredLayout> stored = dialect().readLayout(*connection_, table);
    if (!stored) throw engine::tableNotFound(table, connection_->file());
    if (versioned()) layouts_.emplace(key, *stored);
    return std::move(*stored);
  }

  // Where layouts are versioned, all of them are read at once: nearly every
  // operation needs one, and the next ones will need others. When the one
  // statement fails (a virtual table whose module this SQLite lacks), each layout
  // is read on its own, and only a table that cannot be read fails.
  void readAllLayouts() {
    try {
      std::optional<std::vector<StoredLayout>> all = dialect().readAllLayouts(*connection_);
      if (!all) return;
      for (StoredLayout& each : *all) {
        const QString key = each.table.toCaseFolded();
        layouts_.emplace(key, std::move(each));
      }
      allLayouts_ = true;
    } catch (const engine::EngineError&) {
      layouts_.clear();
    }
  }

  const engine::FieldDef& requireField(const StoredLayout& stored, const QString& field) const {
    const int index = findField(stored.fields, field);
    if (index < 0) throw engine::fieldNotFound(field, stored.table);
    return stored.fields[static_cast<std::size_t>(index)];
  }

  // The condition on the rows of a table whose `column` holds Null or a value that
  // no row of `other` holds in `otherField`.
  // The operation has refreshed the layouts already, for `column`'s table.
  QString unmatchedWhere(const engine::FieldDef& column, const QString& other,
                         const QString& otherField) {
    const StoredLayout others = knownLayout(other);
    const QString c = dialect().quote(column.Name);
    const QString o = dialect().quote(requireField(others, otherField).Name);
    return QStringLiteral("%1 IS NULL OR %1 NOT IN (SELECT %2 FROM %3 WHERE %2 IS NOT NULL)")
        .arg(c, o, dialect().quote(others.table));
  }

  // The rows of a SELECT of a value and its count, as the value's field holds it.
  std::vector<engine::ValueCount> valueCounts(const engine::FieldDef& field, const QString& sql,
                                              const QString& table) {
    const QString doing = QStringLiteral("no se pudo leer la tabla '%1'").arg(table);
    QSqlQuery query = connection_->run(sql, {}, doing);
    std::vector<engine::ValueCount> counts;
    while (query.next()) {
      counts.push_back(
          {fromSqlValue(field, query.value(0)), static_cast<long>(query.value(1).toLongLong())});
    }
    if (query.lastError().isValid()) throw connection_->failure(query.lastError(), doing);
    return counts;
  }

  void checkInTransaction() {
    connection_->checkOpen();
    if (!inTransaction_) {
      throw engine::transactionFailed(connection_->file(),
                                      QStringLiteral("no hay ninguna transacción abierta"));
    }
  }

  void changeLayout(const QString& sql, const QString& doing) {
    connection_->run(sql, {}, doing);
    connection_->layoutChanged();
    connection_->rowsChanged();
  }

  // The definition as stored (storedDefinition), its default as the field's kind:
  // it becomes an SQL literal.
  engine::FieldDef checkedDefinition(const engine::FieldDef& field, const QString& table) const {
    engine::FieldDef stored = engine::storedDefinition(field, table, connection_->file());
    if (!field.DefaultValue.isNull()) {
      stored.DefaultValue = engine::toFieldKind(stored, table, field.DefaultValue);
    }
    return stored;
  }

  std::shared_ptr<SqlConnection> connection_;
  QString name_;
  bool inTransaction_ = false;
  bool reading_ = false;  // the transaction open is BeginReading's
  // The layouts read, by table name case-folded, and the versions they were read at.
  using LayoutsVersion = std::pair<qint64, quint64>;
  LayoutsVersion layoutsRead_{-1, 0};
  std::map<QString, StoredLayout> layouts_;
  bool allLayouts_ = false;  // layouts_ has every table of the file
  // Whether the file versions its layouts, as the last refresh found: only then
  // are they kept. An engine without versions leaves -1 in layoutsRead_.
  bool versioned() const { return layoutsRead_.first >= 0; }
};

}  // namespace

std::unique_ptr<engine::Database> makeSqlDatabase(std::shared_ptr<SqlConnection> connection,
                                                  const QString& name) {
  return std::make_unique<SqlDatabase>(std::move(connection), name);
}

}  // namespace zelandra::sql
