#include "database/sql_backend.h"

#include "database/conversion.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace zelandra::database {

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

bool SqlConnection::tryRun(QSqlQuery& query, const QString& sql, const QVariantList& parameters) {
  query = QSqlQuery(database_);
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

void SqlConnection::close() {
  if (!open_) return;
  open_ = false;
  database_.close();
  // Qt removes a connection quietly only when no handle to it is left.
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

namespace {

// What is bound for a value already of its field's kind. Yes/No is stored 0/1.
QVariant toVariant(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return {};
    case Value::Kind::Text:
      return value.text();
    case Value::Kind::Boolean:
      return value.toBool() ? 1 : 0;
    case Value::Kind::Integer16:
    case Value::Kind::Integer32: {
      std::int64_t number = 0;
      value.toWholeNumber(number);
      return static_cast<int>(number);
    }
    case Value::Kind::Double:
      return value.toDouble();
  }
  return {};
}

// A whole number in the range of `T`, as a Value of that width.
template <typename T>
std::optional<Value> whole(double number) {
  if (number != std::floor(number) || number < std::numeric_limits<T>::min() ||
      number > std::numeric_limits<T>::max()) {
    return std::nullopt;
  }
  return Value(static_cast<T>(number));
}

// A stored value as the kind its field holds. A number field keeps what does not
// fit it as it was stored (a table filled by another program may hold anything).
Value fromVariant(const FieldDef& field, const QVariant& stored) {
  if (stored.isNull()) return {};
  const int type = stored.metaType().id();
  const bool number =
      type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
  switch (field.Type) {
    case FieldType::Text:
    case FieldType::Memo:
      return Value(stored.toString());
    case FieldType::YesNo: {
      if (number) return Value(stored.toDouble() != 0.0);
      bool yes = false;
      const Value text(stored.toString());
      return aSiNo(text, yes) ? Value(yes) : text;
    }
    case FieldType::Integer16:
    case FieldType::Integer32:
    case FieldType::Double: {
      if (!number) return Value(stored.toString());
      const double value = stored.toDouble();
      if (field.Type == FieldType::Double) return Value(value);
      if (field.Type == FieldType::Integer16) {
        if (auto narrow = whole<std::int16_t>(value)) return *narrow;
      }
      if (auto wide = whole<std::int32_t>(value)) return *wide;
      return Value(value);
    }
  }
  return Value(stored.toString());
}

int findField(const std::vector<FieldDef>& fields, const QString& name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A WHERE clause with its parameters.
struct Where {
  QStringList terms;
  QVariantList parameters;

  QString sql() const {
    return terms.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
  }
};

// The conditions of a query, each value turned into what its field holds, so that
// a text field compares text and a number field numbers. A Null value selects no
// row, as "= Null" does in SQL.
Where conditions(const SqlDialect& dialect, const StoredLayout& layout, const Query& query) {
  Where where;
  for (const Condition& condition : query.where) {
    const int index = findField(layout.fields, condition.field);
    if (index < 0) throw fieldNotFound(condition.field, layout.table);
    const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
    const QString column = dialect.quote(field.Name);
    if (condition.value.isNull()) {
      where.terms.append(column + QStringLiteral(" = ?"));
      where.parameters.append(QVariant());
      continue;
    }
    switch (field.Type) {
      case FieldType::Text:
      case FieldType::Memo:
        where.terms.append(column + QStringLiteral(" = ?"));
        where.parameters.append(condition.value.toText());
        break;
      case FieldType::YesNo: {
        // Any non-zero number is Yes, whatever another program stored for it.
        bool yes = false;
        if (!aSiNo(condition.value, yes)) {
          throw typeConversion(field.Name, layout.table, condition.value.toText());
        }
        where.terms.append(column + (yes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0")));
        break;
      }
      case FieldType::Integer16:
      case FieldType::Integer32:
      case FieldType::Double: {
        std::int64_t whole = 0;
        QVariant number;
        if (condition.value.toWholeNumber(whole)) {
          number = static_cast<qlonglong>(whole);
        } else if (condition.value.kind() != Value::Kind::Text) {
          number = condition.value.toDouble();
        } else {
          bool ok = false;
          number = condition.value.text().trimmed().toDouble(&ok);
          if (!ok) throw typeConversion(field.Name, layout.table, condition.value.text());
        }
        where.terms.append(column + QStringLiteral(" = ?"));
        where.parameters.append(number);
        break;
      }
    }
  }
  return where;
}

class SqlRecordset final : public Recordset {
 public:
  // `where`: the conditions of a query; none for a recordset on the whole table.
  SqlRecordset(std::shared_ptr<SqlConnection> connection, StoredLayout layout,
               std::optional<Where> where)
      : connection_(std::move(connection)),
        table_(layout.table),
        fields_(std::move(layout.fields)),
        layoutSeen_(connection_->layoutVersion()),
        where_(std::move(where)) {
    if (std::optional<qint64> first = step(Direction::After, 0)) {
      position_ = Position::OnRow;
      current_ = *first;
    }
  }

  bool Eof() const override {
    check();
    return currentRow() == nullptr;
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

  Value GetValue(const QString& name) const override {
    check();
    return read(requireField(name));
  }

  Value GetValue(int position) const override {
    check();
    return read(requirePosition(position));
  }

  void SetValue(const QString& name, const Value& value) override {
    check();
    write(requireField(name), value);
  }

  void SetValue(int position, const Value& value) override {
    check();
    write(requirePosition(position), value);
  }

  void AddNew() override {
    check();
    fields();
    pending_ = Pending::AddNew;
    changes_.clear();
  }

  void Edit() override {
    check();
    if (currentRow() == nullptr) throw noCurrentRow(table_);
    pending_ = Pending::Edit;
    changes_.clear();
  }

  void Update() override {
    check();
    switch (pending_) {
      case Pending::None:
        throw updateWithoutEdit(table_);
      case Pending::AddNew:
        insert();
        break;
      case Pending::Edit:
        update();
        break;
    }
    cancelPending();
  }

  void Delete() override {
    check();
    if (currentRow() == nullptr) throw noCurrentRow(table_);
    const SqlDialect& dialect = connection_->dialect();
    connection_->run(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(dialect.quote(table_), dialect.rowKey()),
        {current_}, QStringLiteral("no se pudo borrar el registro de la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    // current_ keeps the deleted row's key: MoveNext goes on from where it was.
    cancelPending();
  }

  void MoveNext() override {
    check();
    cancelPending();
    if (position_ == Position::Eof) throw noCurrentRow(table_);
    const std::optional<qint64> next = step(Direction::After, current_);
    if (next) {
      current_ = *next;
    } else {
      position_ = Position::Eof;
    }
  }

  void MoveLast() override {
    check();
    cancelPending();
    const std::optional<qint64> last = step(Direction::Last, 0);
    if (last) {
      position_ = Position::OnRow;
      current_ = *last;
    } else {
      position_ = Position::Eof;
    }
  }

  void Close() override {
    closed_ = true;
    cancelPending();
  }

 private:
  enum class Position { OnRow, Eof };
  enum class Pending { None, AddNew, Edit };
  enum class Direction { After, Last };

  // The stored values of one row, and the state of the database they were read in.
  struct CachedRow {
    qint64 key = 0;
    quint64 rowsVersion = 0;
    quint64 layoutVersion = 0;
    std::optional<std::vector<Value>> values;  // none: the row does not exist
  };

  void check() const {
    if (closed_) {
      throw engineFailure(
          connection_->file(),
          QStringLiteral("los registros de la tabla '%1' ya están cerrados").arg(table_));
    }
    connection_->checkOpen();
  }

  // The table's fields, read again after the layout changed through this connection.
  const std::vector<FieldDef>& fields() const {
    if (layoutSeen_ != connection_->layoutVersion()) {
      std::optional<StoredLayout> layout = connection_->dialect().readLayout(*connection_, table_);
      if (!layout) throw tableNotFound(table_, connection_->file());
      fields_ = std::move(layout->fields);
      layoutSeen_ = connection_->layoutVersion();
    }
    return fields_;
  }

  const FieldDef& field(int index) const { return fields()[static_cast<std::size_t>(index)]; }

  int requireField(const QString& name) const {
    const int index = findField(fields(), name);
    if (index < 0) throw fieldNotFound(name, table_);
    return index;
  }

  int requirePosition(int position) const {
    if (position < 0 || position >= static_cast<int>(fields().size())) {
      throw fieldNotFound(QString::number(position), table_);
    }
    return position;
  }

  QString columnList() const {
    const SqlDialect& dialect = connection_->dialect();
    QStringList columns;
    for (const FieldDef& stored : fields()) columns.append(dialect.quote(stored.Name));
    return columns.join(QStringLiteral(", "));
  }

  // The key of the first row after `key`, or of the last row, that the recordset
  // covers: the rows its conditions select, and the rows it added itself.
  std::optional<qint64> step(Direction direction, qint64 key) const {
    const SqlDialect& dialect = connection_->dialect();
    Where where = where_ ? *where_ : Where{};
    if (direction == Direction::After) {
      where.terms.prepend(dialect.rowKey() + QStringLiteral(" > ?"));
      where.parameters.prepend(key);
    }
    const QString select =
        QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %1%5")
            .arg(dialect.rowKey(), columnList(), dialect.quote(table_), where.sql(),
                 direction == Direction::Last ? QStringLiteral(" DESC") : QString());
    QSqlQuery query = connection_->run(dialect.firstRowOnly(select), where.parameters, reading());
    std::optional<qint64> found;
    if (query.next()) {
      found = query.value(0).toLongLong();
      remember(*found, query, 1);
    } else if (query.lastError().isValid()) {
      throw connection_->failure(query.lastError(), reading());
    }
    // Rows added through a query recordset belong to it, whatever its conditions.
    for (const qint64 added : added_) {
      const bool better = direction == Direction::After ? added > key && (!found || added < *found)
                                                        : !found || added > *found;
      if (better && rowValues(added) != nullptr) found = added;
    }
    return found;
  }

  QString reading() const { return QStringLiteral("no se pudo leer la tabla '%1'").arg(table_); }

  void remember(qint64 key, const QSqlQuery& query, int firstColumn) const {
    const std::vector<FieldDef>& stored = fields();
    std::vector<Value> values;
    values.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      values.push_back(fromVariant(stored[i], query.value(firstColumn + static_cast<int>(i))));
    }
    cache_ = CachedRow{key, connection_->rowsVersion(), layoutSeen_, std::move(values)};
  }

  // The values of the row `key`; null when it does not exist. Read again when
  // anything was written through the connection since.
  const std::vector<Value>* rowValues(qint64 key) const {
    fields();
    const bool fresh = cache_ && cache_->key == key &&
                       cache_->rowsVersion == connection_->rowsVersion() &&
                       cache_->layoutVersion == layoutSeen_;
    if (!fresh) {
      const SqlDialect& dialect = connection_->dialect();
      QSqlQuery query =
          connection_->run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(columnList(), dialect.quote(table_), dialect.rowKey()),
                           {key}, reading());
      if (query.next()) {
        remember(key, query, 0);
      } else {
        if (query.lastError().isValid()) throw connection_->failure(query.lastError(), reading());
        cache_ = CachedRow{key, connection_->rowsVersion(), layoutSeen_, std::nullopt};
      }
    }
    return cache_->values ? &*cache_->values : nullptr;
  }

  // Null at Eof, after Delete and when the row has gone.
  const std::vector<Value>* currentRow() const {
    return position_ == Position::OnRow ? rowValues(current_) : nullptr;
  }

  const Value* change(const QString& storedName) const {
    for (const auto& [name, value] : changes_) {
      if (name == storedName) return &value;
    }
    return nullptr;
  }

  Value read(int index) const {
    const FieldDef& stored = field(index);
    if (pending_ != Pending::None) {
      if (const Value* set = change(stored.Name)) return *set;
      if (pending_ == Pending::AddNew) return {};
    }
    const std::vector<Value>* row = currentRow();
    if (row == nullptr) throw noCurrentRow(table_);
    return (*row)[static_cast<std::size_t>(index)];
  }

  void write(int index, const Value& value) {
    if (pending_ == Pending::None) throw updateWithoutEdit(table_);
    const FieldDef& stored = field(index);
    Value converted = convierteParaCampo(stored, table_, value);
    for (auto& [name, set] : changes_) {
      if (name == stored.Name) {
        set = std::move(converted);
        return;
      }
    }
    changes_.emplace_back(stored.Name, std::move(converted));
  }

  // One INSERT naming the fields that were set; the table's own defaults fill the
  // rest. The defaults pass the same checks first, as Jet checks the whole row.
  void insert() {
    const SqlDialect& dialect = connection_->dialect();
    QStringList columns;
    QVariantList values;
    for (const FieldDef& stored : fields()) {
      if (const Value* set = change(stored.Name)) {
        columns.append(dialect.quote(stored.Name));
        values.append(toVariant(*set));
      } else {
        convierteParaCampo(stored, table_, stored.DefaultValue);
      }
    }
    const QString sql =
        columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(dialect.quote(table_))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(dialect.quote(table_), columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const QSqlQuery query = connection_->run(
        sql, values, QStringLiteral("no se pudo añadir el registro a la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    if (where_) added_.push_back(dialect.lastInsertKey(*connection_, query).toLongLong());
  }

  void update() {
    if (currentRow() == nullptr) throw noCurrentRow(table_);
    if (changes_.empty()) return;
    const SqlDialect& dialect = connection_->dialect();
    QStringList assignments;
    QVariantList values;
    for (const auto& [name, value] : changes_) {
      if (findField(fields(), name) < 0) continue;  // deleted from the layout meanwhile
      assignments.append(dialect.quote(name) + QStringLiteral(" = ?"));
      values.append(toVariant(value));
    }
    if (assignments.isEmpty()) return;
    values.append(current_);
    const QSqlQuery query = connection_->run(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(dialect.quote(table_), assignments.join(QStringLiteral(", ")), dialect.rowKey()),
        values, QStringLiteral("no se pudo modificar el registro de la tabla '%1'").arg(table_));
    connection_->rowsChanged();
    if (query.numRowsAffected() == 0) throw noCurrentRow(table_);
  }

  void cancelPending() {
    pending_ = Pending::None;
    changes_.clear();
  }

  std::shared_ptr<SqlConnection> connection_;
  QString table_;
  mutable std::vector<FieldDef> fields_;
  mutable quint64 layoutSeen_;
  std::optional<Where> where_;
  std::vector<qint64> added_;  // rows added through a query recordset
  Position position_ = Position::Eof;
  qint64 current_ = 0;
  mutable std::optional<CachedRow> cache_;
  Pending pending_ = Pending::None;
  std::vector<std::pair<QString, Value>> changes_;  // by the field's stored name
  bool closed_ = false;
};

class SqlDatabase final : public Database {
 public:
  SqlDatabase(std::shared_ptr<SqlConnection> connection, QString name)
      : connection_(std::move(connection)), name_(std::move(name)) {}

  ~SqlDatabase() override { Close(); }

  QString Name() const override { return name_; }

  std::unique_ptr<Recordset> OpenRecordset(const QString& table) override {
    connection_->checkOpen();
    return std::make_unique<SqlRecordset>(connection_, layout(table), std::nullopt);
  }

  std::unique_ptr<Recordset> OpenRecordset(const Query& query) override {
    connection_->checkOpen();
    StoredLayout stored = layout(query.table);
    Where where = conditions(dialect(), stored, query);
    return std::make_unique<SqlRecordset>(connection_, std::move(stored), std::move(where));
  }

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
    const QString& name = stored.fields[static_cast<std::size_t>(index)].Name;
    dialect().checkCanDropColumn(*connection_);
    changeLayout(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
            .arg(dialect().quote(stored.table), dialect().quote(name)),
        QStringLiteral("no se pudo borrar el campo '%1' de la tabla '%2'").arg(name, stored.table));
  }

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

  void BeginTrans() override {
    connection_->checkOpen();
    if (inTransaction_) {
      throw transactionFailed(connection_->file(),
                              QStringLiteral("ya hay una transacción abierta"));
    }
    const QString doing = QStringLiteral("no se pudo empezar una transacción");
    if (dialect().transactionsThroughDriver()) {
      QSqlDatabase& database = connection_->database();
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

  void changeLayout(const QString& sql, const QString& doing) {
    connection_->run(sql, {}, doing);
    connection_->layoutChanged();
    connection_->rowsChanged();
  }

  // The definition as stored: sizes and the zero-length permission only where the
  // type has them, the default as the field's kind, and no field Jet would refuse.
  FieldDef checkedDefinition(const FieldDef& field, const QString& table) const {
    if (field.Name.trimmed().isEmpty()) {
      throw engineFailure(connection_->file(),
                          QStringLiteral("un campo de la tabla '%1' no tiene nombre").arg(table));
    }
    if (!tipoConocido(field.Type)) {
      throw engineFailure(
          connection_->file(),
          QStringLiteral("el campo '%1' de la tabla '%2' es de un tipo desconocido (%3)")
              .arg(field.Name, table)
              .arg(static_cast<int>(field.Type)));
    }
    FieldDef stored = field;
    if (field.Type == FieldType::Text) {
      if (field.Size < 1 || field.Size > 255) {
        throw engineFailure(connection_->file(),
                            QStringLiteral("el campo de texto '%1' de la tabla '%2' declara %3 "
                                           "caracteres; admite de 1 a 255")
                                .arg(field.Name, table)
                                .arg(field.Size));
      }
    } else {
      stored.Size = 0;
    }
    if (!esTipoTexto(field.Type)) stored.AllowZeroLength = false;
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

std::shared_ptr<SqlConnection> abreConexion(std::shared_ptr<const SqlDialect> dialect,
                                            const QString& driver, const QString& paquete,
                                            const FicheroResuelto& file,
                                            const std::function<void(QSqlDatabase&)>& configura,
                                            QSqlError& fallo) {
  static int connections = 0;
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

void creaFicheroNuevo(const FicheroResuelto& file) {
  if (QFileInfo::exists(file.ruta)) {
    throw engineFailure(file.nombre, QStringLiteral("ya existe un archivo con ese nombre"));
  }
  QFile created(file.ruta);
  if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw engineFailure(
        file.nombre, QStringLiteral("no se pudo crear el archivo (%1)").arg(created.errorString()));
  }
}

}  // namespace zelandra::database
