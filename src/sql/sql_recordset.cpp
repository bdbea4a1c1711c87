// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_recordset.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"
#include "engine/pending_row.h"
#include "sql/sql_rows.h"

#include <QSqlIndex>
#include <QSqlQuery>
#include <QStringList>

#include <utility>
#include <vector>

namespace zelandra::sql {

namespace {

class SqlRecordset final : public engine::Recordset {
 public:
  SqlRecordset(std::shared_ptr<SqlConnection> connection, StoredLayout layout,
               std::optional<Where> where)
      : connection_(std::move(connection)),
        table_(layout.table),
        fields_(std::move(layout.fields)),
        layoutSeen_(connection_->layoutVersion()),
        where_(std::move(where)) {
    moveTo(firstRow(*connection_, scope()));
  }

  bool Eof() const override {
    check();
    return !onRow();
  }

  int FieldCount() const override {
    check();
    return static_cast<int>(fields().size());
  }

  QString FieldName(int position) const override {
    check();
    return field(requirePosition(position)).Name;
  }

  int Size(int position) const override {
    check();
    return field(requirePosition(position)).Size;
  }

  engine::Value GetValue(const QString& name) const override {
    check();
    return read(requireField(name));
  }

  engine::Value GetValue(int position) const override {
    check();
    return read(requirePosition(position));
  }

  void SetValue(const QString& name, const engine::Value& value) override {
    check();
    write(requireField(name), value);
  }

  void SetValue(int position, const engine::Value& value) override {
    check();
    write(requirePosition(position), value);
  }

  void AddNew() override {
    check();
    fields();
    pending_.begin(engine::PendingRow::Mode::AddNew);
  }

  void Edit() override {
    check();
    if (!onRow()) throw engine::noCurrentRow(table_);
    pending_.begin(engine::PendingRow::Mode::Edit);
  }

  void Update() override {
    check();
    switch (pending_.mode()) {
      case engine::PendingRow::Mode::None:
        throw engine::updateWithoutEdit(table_);
      case engine::PendingRow::Mode::AddNew:
        insert();
        break;
      case engine::PendingRow::Mode::Edit:
        update();
        break;
    }
    cancelPending();
  }

  void Delete() override {
    check();
    if (!onRow()) throw engine::noCurrentRow(table_);
    const Where which = rowCondition(*connection_, scope(), current_);
    connection_->run(
        QStringLiteral("DELETE FROM %1%2").arg(connection_->dialect().quote(table_), which.sql()),
        which.parameters,
        QStringLiteral("no se pudo borrar el registro de la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    // current_ keeps the deleted row's address: MoveNext goes on from where it was.
    currentGone_ = true;
    cancelPending();
  }

  void MoveNext() override {
    check();
    cancelPending();
    if (position_ == Position::Eof) throw engine::noCurrentRow(table_);
    moveTo(rowAfter(*connection_, scope(), current_, currentGone_));
  }

  void MoveLast() override {
    check();
    cancelPending();
    moveTo(lastRow(*connection_, scope()));
  }

  void Close() override {
    closed_ = true;
    cancelPending();
  }

 private:
  enum class Position { OnRow, Eof };

  // What is known of one row, and the state of the database it was learnt in:
  // whether it exists, and its stored values once they were read.
  struct CachedRow {
    RowKey key;
    quint64 rowsVersion = 0;
    quint64 layoutVersion = 0;
    bool exists = false;
    std::optional<std::vector<engine::Value>> values;  // none: not read, or no row
  };

  void check() const {
    if (closed_) {
      throw engine::engineFailure(
          connection_->file(),
          QStringLiteral("los registros de la tabla '%1' ya están cerrados").arg(table_));
    }
    connection_->checkOpen();
  }

  // The table's fields, read again after the layout changed through this connection.
  const std::vector<engine::FieldDef>& fields() const {
    if (layoutSeen_ != connection_->layoutVersion()) {
      std::optional<StoredLayout> layout = connection_->dialect().readLayout(*connection_, table_);
      if (!layout) throw engine::tableNotFound(table_, connection_->file());
      fields_ = std::move(layout->fields);
      layoutSeen_ = connection_->layoutVersion();
      scope_.reset();
    }
    return fields_;
  }

  const engine::FieldDef& field(int index) const {
    return fields()[static_cast<std::size_t>(index)];
  }

  int requireField(const QString& name) const {
    const int index = findField(fields(), name);
    if (index < 0) throw engine::fieldNotFound(name, table_);
    return index;
  }

  int requirePosition(int position) const {
    if (position < 0 || position >= static_cast<int>(fields().size())) {
      throw engine::fieldNotFound(QString::number(position), table_);
    }
    return position;
  }

  // The rows this recordset covers, as the row-finding statements need them.
  const RowScope& scope() const {
    const std::vector<engine::FieldDef>& stored = fields();
    if (scope_) return *scope_;
    const SqlDialect& dialect = connection_->dialect();
    RowScope scope;
    scope.name = table_;
    scope.table = dialect.quote(table_);
    scope.fieldCount = static_cast<int>(stored.size());
    QStringList columns;
    for (const engine::FieldDef& each : stored) columns.append(dialect.quote(each.Name));
    scope.columns = columns.join(QStringLiteral(", "));
    const RowAddressing addressing =
        dialect.rowAddressing(StoredLayout{table_, stored}, primaryKey(dialect));
    if (!dialect.rowNumber().isEmpty()) {
      scope.key.append(dialect.rowNumber());
      scope.keyFields.push_back(-1);
      scope.keyTypes.push_back(engine::FieldType::Integer32);
    }
    for (const int position : addressing.fields) {
      scope.key.append(columns[position]);
      scope.keyFields.push_back(position);
      scope.keyTypes.push_back(stored[static_cast<std::size_t>(position)].Type);
    }
    scope.keyed = addressing.unique;
    scope.selection = selection(scope);
    scope_ = std::move(scope);
    return *scope_;
  }

  // The fields of the table's primary key as the driver's catalogue reports them;
  // asked for only where the engine has no row number of its own.
  QStringList primaryKey(const SqlDialect& dialect) const {
    if (!dialect.rowNumber().isEmpty()) return {};
    const QSqlIndex key = connection_->driver().primaryIndex(table_);
    QStringList names;
    for (int i = 0; i < key.count(); ++i) names.append(key.fieldName(i));
    return names;
  }

  // The query's conditions, or any of the rows this recordset added.
  Where selection(const RowScope& scope) const {
    if (!where_) return {};
    if (added_.empty()) return *where_;
    if (where_->terms.isEmpty()) return {};
    QStringList alternatives{QLatin1Char('(') + where_->condition() + QLatin1Char(')')};
    QVariantList parameters = where_->parameters;
    for (const RowKey& added : added_) {
      const Where one = keyCondition(connection_->dialect(), scope, added);
      alternatives.append(QLatin1Char('(') + one.condition() + QLatin1Char(')'));
      parameters.append(one.parameters);
    }
    Where any;
    any.add(QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
            parameters);
    return any;
  }

  std::vector<engine::Value> valuesOf(const QVariantList& stored) const {
    const std::vector<engine::FieldDef>& layout = fields();
    std::vector<engine::Value> values;
    values.reserve(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      values.push_back(fromSqlValue(layout[i], stored.value(static_cast<int>(i))));
    }
    return values;
  }

  // `stored`: the row's values as read; none when it does not exist.
  void remember(const RowKey& key, const std::optional<QVariantList>& stored) const {
    std::optional<std::vector<engine::Value>> values;
    if (stored) values = valuesOf(*stored);
    cache_ = CachedRow{key, connection_->rowsVersion(), layoutSeen_, stored.has_value(),
                       std::move(values)};
  }

  void moveTo(const std::optional<FoundRow>& found) {
    currentGone_ = false;
    if (!found) {
      position_ = Position::Eof;
      return;
    }
    position_ = Position::OnRow;
    current_ = found->key;
    if (found->values) {
      remember(current_, found->values);
    } else {
      // Found by its key alone: it exists, its values are read when a field is.
      cache_ = CachedRow{current_, connection_->rowsVersion(), layoutSeen_, true, std::nullopt};
    }
  }

  // What is known of the row `key`, its values read if `values` and not yet read.
  // Read again when anything was written through the connection since.
  const CachedRow& row(const RowKey& key, bool values) const {
    const RowScope& rows = scope();
    const bool fresh = cache_ && cache_->key == key &&
                       cache_->rowsVersion == connection_->rowsVersion() &&
                       cache_->layoutVersion == layoutSeen_;
    if (!fresh || (values && cache_->exists && !cache_->values)) {
      remember(key, readRow(*connection_, rows, key));
    }
    return *cache_;
  }

  // False at Eof, after Delete and when the row has gone.
  bool onRow() const { return position_ == Position::OnRow && row(current_, false).exists; }

  // The current row's values; null at Eof, after Delete and when the row has gone.
  const std::vector<engine::Value>* currentRow() const {
    if (position_ != Position::OnRow) return nullptr;
    const CachedRow& current = row(current_, true);
    return current.values ? &*current.values : nullptr;
  }

  engine::Value read(int index) const {
    if (std::optional<engine::Value> pending = pending_.read(field(index))) return *pending;
    const std::vector<engine::Value>* row = currentRow();
    if (row == nullptr) throw engine::noCurrentRow(table_);
    return (*row)[static_cast<std::size_t>(index)];
  }

  void write(int index, const engine::Value& value) { pending_.set(field(index), table_, value); }

  // The address a row added through a query recordset will have, so that the
  // recordset can visit it whatever its conditions: the values set for its key,
  // and the number the database gives it for one key column left unset. Decided
  // before the row is written: a row that could not be followed is not added.
  struct AddedKey {
    RowKey key;
    int generated = -1;  // the key column the database numbers
  };

  AddedKey plannedKey() const {
    const RowScope& rows = scope();
    const SqlDialect& dialect = connection_->dialect();
    AddedKey planned;
    const auto cannotFollow = [this](const QString& why) {
      return engine::engineFailure(
          connection_->file(),
          QStringLiteral("no se puede añadir un registro a la tabla '%1' desde "
                         "una consulta: %2")
              .arg(table_, why));
    };
    if (!rows.keyed) throw cannotFollow(QStringLiteral("la tabla no tiene clave principal"));
    for (int i = 0; i < rows.key.size(); ++i) {
      const engine::Value* set = nullptr;
      for (const engine::FieldDef& each : fields()) {
        if (dialect.quote(each.Name) == rows.key[i]) set = pending_.find(each.Name);
      }
      if (set != nullptr) {
        planned.key.values.append(toSqlParameter(*set));
        continue;
      }
      if (planned.generated >= 0) {
        throw cannotFollow(QStringLiteral("su clave tiene más de un campo sin valor"));
      }
      planned.generated = i;
      planned.key.values.append(QVariant());
    }
    return planned;
  }

  // One INSERT naming the fields that were set; the table's own defaults fill the
  // rest. The defaults pass the same checks first, as Jet checks the whole row.
  void insert() {
    const SqlDialect& dialect = connection_->dialect();
    std::optional<AddedKey> added;
    if (where_) added = plannedKey();
    QStringList columns;
    QVariantList values;
    for (const engine::FieldDef& stored : fields()) {
      if (const engine::Value* set = pending_.find(stored.Name)) {
        columns.append(dialect.quote(stored.Name));
        values.append(toSqlParameter(*set, stored));
      } else {
        engine::convertForField(stored, table_, stored.DefaultValue);
      }
    }
    const QString sql =
        columns.isEmpty()
            ? dialect.insertDefaults(dialect.quote(table_))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(dialect.quote(table_), columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const QSqlQuery query = connection_->run(
        sql, values, QStringLiteral("no se pudo añadir el registro a la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    if (added) {
      if (added->generated >= 0) {
        added->key.values[added->generated] = dialect.generatedKey(*connection_, query);
      }
      added_.push_back(std::move(added->key));
      scope_.reset();
    }
  }

  void update() {
    if (!onRow()) throw engine::noCurrentRow(table_);
    if (pending_.changes().empty()) return;
    const SqlDialect& dialect = connection_->dialect();
    QStringList assignments;
    QVariantList values;
    for (const auto& [name, value] : pending_.changes()) {
      const int index = findField(fields(), name);
      if (index < 0) continue;  // deleted from the layout meanwhile
      assignments.append(dialect.quote(name) + QStringLiteral(" = ?"));
      values.append(toSqlParameter(value, field(index)));
    }
    if (assignments.isEmpty()) return;
    const RowScope& rows = scope();
    const Where which = rowCondition(*connection_, rows, current_);
    values.append(which.parameters);
    const QSqlQuery query = connection_->run(
        QStringLiteral("UPDATE %1 SET %2%3")
            .arg(dialect.quote(table_), assignments.join(QStringLiteral(", ")), which.sql()),
        values, QStringLiteral("no se pudo modificar el registro de la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    if (query.numRowsAffected() == 0) throw engine::noCurrentRow(table_);
    readdress();
  }

  // After an edit the current row's address holds the values it was given.
  void readdress() {
    const RowScope& rows = scope();
    const SqlDialect& dialect = connection_->dialect();
    for (const auto& [name, value] : pending_.changes()) {
      const int column = static_cast<int>(rows.key.indexOf(dialect.quote(name)));
      if (column >= 0 && column < current_.values.size()) {
        current_.values[column] = toSqlParameter(value);
      }
    }
    current_ = storedKey(*connection_, rows, current_);
  }

  void cancelPending() { pending_.cancel(); }

  std::shared_ptr<SqlConnection> connection_;
  QString table_;
  mutable std::vector<engine::FieldDef> fields_;
  mutable quint64 layoutSeen_;
  mutable std::optional<RowScope> scope_;  // none: to be worked out again
  std::optional<Where> where_;
  std::vector<RowKey> added_;  // rows added through a query recordset
  Position position_ = Position::Eof;
  RowKey current_;
  bool currentGone_ = false;  // the current row was deleted through this recordset
  mutable std::optional<CachedRow> cache_;
  engine::PendingRow pending_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<engine::Recordset> makeSqlRecordset(std::shared_ptr<SqlConnection> connection,
                                                    StoredLayout layout,
                                                    std::optional<Where> where) {
  return std::make_unique<SqlRecordset>(std::move(connection), std::move(layout), std::move(where));
}

}  // namespace zelandra::sql
