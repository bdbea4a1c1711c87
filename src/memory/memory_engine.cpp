// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_engine.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"
#include "engine/file_names.h"
#include "engine/pending_row.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelandra::memory {

namespace {

// `values` has one entry for each entry of StoredTable::fields, in the same order; whatever adds
// or removes a field must do the same in each row.
struct StoredRow {
  std::uint64_t id = 0;
  std::vector<engine::Value> values;  // by field position
};

struct StoredTable {
  QString name;
  std::vector<engine::FieldDef> fields;
  std::vector<StoredRow> rows;  // storage order; ids ascend, so a row is found by its id
};

// What a transaction can undo. Copying it copies tables, fields and rows alike, which is how
// BeginTrans and CopyTo get an independent state. The lock and the id counter stay outside, in
// File.
struct Content {
  std::vector<StoredTable> tables;
};

// One database of the folder, shared by the folder's list and by each connection opened on it, so
// that a write through one connection is at once visible to the others.
struct File {
  QString name;
  Content content;
  bool locked = false;
  // Never rewound, not even by a rollback: a recordset that still points at a row
  // undone by the rollback must not find a newer row under the same id.
  std::uint64_t nextRowId = 1;
};

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The position found here indexes both the table's fields and a row's values. Case is ignored, so
// "numero" finds "Numero"; -1 means there is no such field.
int findField(const StoredTable& table, const QString& field) {
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    if (sameName(table.fields[i].Name, field)) return static_cast<int>(i);
  }
  return -1;
}

int requireField(const StoredTable& table, const QString& field) {
  const int index = findField(table, field);
  if (index < 0) throw engine::fieldNotFound(field, table.name);
  return index;
}

int requirePosition(const StoredTable& table, int position) {
  if (position < 0 || position >= static_cast<int>(table.fields.size())) {
    // The error has room for a field name, so the position takes its place as text: position 7 of
    // a table with 5 fields is reported as field "7".
    throw engine::fieldNotFound(QString::number(position), table.name);
  }
  return position;
}

// A binary search, which relies on ids ascending in storage order. With ids 3, 7 and 9, looking
// for 7 finds it; looking for 8 stops at 9, whose id differs, and gives null. The pointer holds
// only until rows are added or removed.
const StoredRow* findRow(const StoredTable& table, std::uint64_t id) {
  const auto it =
      std::lower_bound(table.rows.begin(), table.rows.end(), id,
                       [](const StoredRow& row, std::uint64_t key) { return row.id < key; });
  return it != table.rows.end() && it->id == id ? &*it : nullptr;
}

StoredRow* findRow(StoredTable& table, std::uint64_t id) {
  // Casting const away is valid because the table came in as non-const; it lets both overloads
  // share one search.
  return const_cast<StoredRow*>(findRow(std::as_const(table), id));
}

// The conditions of a query, each value already turned into what the field holds,
// so that a text field compares text exactly and a number field numerically.
class Matcher {
 public:
  // Unknown fields and values that cannot be converted throw here, before a row is looked at, so a
  // faulty query fails on an empty table too and DeleteRows fails without deleting anything.
  Matcher(const StoredTable& table, const engine::Query& query) {
    for (const engine::Condition& condition : query.where) {
      const int index = requireField(table, condition.field);
      const engine::FieldDef& field = table.fields[static_cast<std::size_t>(index)];
      if (condition.value.isNull()) {
        never_ = true;  // as in SQL, "= Null" holds for no row
        // Goes on rather than stopping, so that the conditions after a Null one are still checked
        // for errors.
        continue;
      }
      conditions_.push_back({index, field.Type, wanted(field, table.name, condition.value)});
    }
  }

  // The conditions are joined by "and". A query without any matches each row, which makes
  // DeleteRows empty the table and Count give its size.
  bool matches(const StoredRow& row) const {
    if (never_) return false;
    for (const Item& item : conditions_) {
      const engine::Value& stored = row.values[static_cast<std::size_t>(item.index)];
      // A stored Null satisfies no condition, not even one asking for the empty text or for No.
      if (stored.isNull()) return false;
      switch (item.type) {
        case engine::FieldType::Text:
        case engine::FieldType::Memo:
          if (stored.text() != item.value.text()) return false;
          break;
        case engine::FieldType::YesNo:
          if (stored.toBool() != item.value.toBool()) return false;
          break;
        case engine::FieldType::Integer16:
        case engine::FieldType::Integer32:
        case engine::FieldType::Double:
          // All numeric types compare as double, which holds each 16-bit and 32-bit integer
          // exactly, so an integer field matches a condition given as 5, 5.0 or "5".
          if (stored.toDouble() != item.value.toDouble()) return false;
          break;
      }
    }
    return true;
  }

 private:
  struct Item {
    int index;
    engine::FieldType type;
    engine::Value value;
  };

  static engine::Value wanted(const engine::FieldDef& field, const QString& table,
                              const engine::Value& value) {
    switch (field.Type) {
      case engine::FieldType::Text:
      case engine::FieldType::Memo:
        // A number asked of a text field is compared by its digits: 5 finds "5" but not "05".
        return engine::Value(value.toText());
      case engine::FieldType::YesNo: {
        bool yes = false;
        if (!engine::toYesNo(value, yes))
          throw engine::typeConversion(field.Name, table, value.toText());
        return engine::Value(yes);
      }
      case engine::FieldType::Integer16:
      case engine::FieldType::Integer32:
      case engine::FieldType::Double: {
        // A Boolean becomes -1 or 0 here, so True asked of a number field finds the rows that hold
        // -1.
        if (value.kind() != engine::Value::Kind::Text) return engine::Value(value.toDouble());
        bool ok = false;
        const double number = value.text().trimmed().toDouble(&ok);
        if (!ok) throw engine::typeConversion(field.Name, table, value.text());
        return engine::Value(number);
      }
    }
    // Reached only by a type outside the enumerators, as each case above returns or throws.
    throw engine::typeConversion(field.Name, table, value.toText());
  }

  std::vector<Item> conditions_;
  bool never_ = false;
};

// What a database handle and the recordsets it handed out share: the file, and
// whether the handle is still open.
struct Connection {
  // Held by shared ownership, so the content outlives the folder and the engine for as long as a
  // handle or a recordset uses it.
  std::shared_ptr<File> file;
  QString name;
  bool open = true;
  // Its presence is what marks a transaction as open. Writes go straight to the file's content,
  // and this copy is the way back.
  std::optional<Content> snapshot;  // the content at BeginTrans
  // Adds a database to the folder the connection's database lives in; false when
  // the name is taken.
  std::function<bool(std::shared_ptr<File>)> addToFolder;

  void checkOpen() const {
    if (!open) {
      throw engine::engineFailure(name, QStringLiteral("la base de datos ya está cerrada"));
    }
  }

  // The pointer leads into the file's list of tables. CreateTable can move that list and a
  // rollback replaces it, so it must not be kept from one operation to the next.
  StoredTable* findTable(const QString& table) {
    for (StoredTable& stored : file->content.tables) {
      if (sameName(stored.name, table)) return &stored;
    }
    return nullptr;
  }

  StoredTable& table(const QString& table) {
    StoredTable* stored = findTable(table);
    if (stored == nullptr) throw engine::tableNotFound(table, name);
    return *stored;
  }
};

class MemoryRecordset final : public engine::Recordset {
 public:
  // `members`: the rows of a query, by id; none for a recordset on the whole table.
  MemoryRecordset(std::shared_ptr<Connection> connection, QString table,
                  std::optional<std::vector<std::uint64_t>> members)
      : connection_(std::move(connection)), table_(std::move(table)), members_(std::move(members)) {
    // Ids start at 1, so "after 0" means the first row. With no row the recordset stays at Eof,
    // and a table that does not exist throws from the constructor.
    const std::optional<std::uint64_t> first = nextAfter(storedTable(), 0);
    if (first) {
      position_ = Position::OnRow;
      current_ = *first;
    }
  }

  bool Eof() const override {
    check();
    // Also true right after Delete, when position_ is still OnRow but the row is gone; MoveNext
    // then leads to the following row, if there is one.
    return currentRow(storedTable()) == nullptr;
  }

  int FieldCount() const override {
    check();
    return static_cast<int>(storedTable().fields.size());
  }

  QString FieldName(int position) const override {
    check();
    const StoredTable& table = storedTable();
    return table.fields[static_cast<std::size_t>(requirePosition(table, position))].Name;
  }

  int Size(int position) const override {
    check();
    const StoredTable& table = storedTable();
    return table.fields[static_cast<std::size_t>(requirePosition(table, position))].Size;
  }

  engine::Value GetValue(const QString& field) const override {
    check();
    const StoredTable& table = storedTable();
    return read(table, requireField(table, field));
  }

  engine::Value GetValue(int position) const override {
    check();
    const StoredTable& table = storedTable();
    return read(table, requirePosition(table, position));
  }

  void SetValue(const QString& field, const engine::Value& value) override {
    check();
    const StoredTable& table = storedTable();
    write(table, requireField(table, field), value);
  }

  void SetValue(int position, const engine::Value& value) override {
    check();
    const StoredTable& table = storedTable();
    write(table, requirePosition(table, position), value);
  }

  void AddNew() override {
    check();
    // Called for its check alone: it throws when the table is gone, before a pending row begins.
    storedTable();
    pending_.begin(engine::PendingRow::Mode::AddNew);
  }

  // Copies nothing from the row. Reads of fields not yet set go on to the stored row, and Update
  // writes just the fields that were set.
  void Edit() override {
    check();
    if (currentRow(storedTable()) == nullptr) throw engine::noCurrentRow(table_);
    pending_.begin(engine::PendingRow::Mode::Edit);
  }

  // The pending row is dropped only at the end. When something throws on the way it stays as it
  // was, and the caller can correct a value and call Update again or abandon it.
  void Update() override {
    check();
    StoredTable& table = storedTable();
    switch (pending_.mode()) {
      case engine::PendingRow::Mode::None:
        throw engine::updateWithoutEdit(table_);
      case engine::PendingRow::Mode::AddNew: {
        StoredRow row;
        row.values.reserve(table.fields.size());
        // The whole row is built before an id is taken or the table touched, so a default that
        // cannot be converted leaves both as they were.
        for (const engine::FieldDef& field : table.fields) {
          const engine::Value* set = pending_.find(field.Name);
          row.values.push_back(
              set ? *set : engine::convertForField(field, table.name, field.DefaultValue));
        }
        // Higher than any id given before in this file, so appending the row keeps the ascending
        // order that findRow and nextAfter search by.
        row.id = connection_->file->nextRowId++;
        table.rows.push_back(std::move(row));
        // The new row joins an open query whether or not it meets the conditions; otherwise
        // MoveNext and MoveLast would not reach it. The current row stays the one from before
        // AddNew.
        if (members_) members_->push_back(table.rows.back().id);
        break;
      }
      case engine::PendingRow::Mode::Edit: {
        StoredRow* row = currentRow(table);
        // The row may have been deleted through another recordset, or undone by a rollback, since
        // Edit.
        if (row == nullptr) throw engine::noCurrentRow(table_);
        for (const auto& [name, value] : pending_.changes()) {
          // Positions are looked up again because fields may have been added or removed since the
          // value was set; a value whose field is gone is dropped without an error.
          const int index = findField(table, name);
          if (index >= 0) row->values[static_cast<std::size_t>(index)] = value;
        }
        break;
      }
    }
    pending_.cancel();
  }

  void Delete() override {
    check();
    StoredTable& table = storedTable();
    const StoredRow* row = currentRow(table);
    if (row == nullptr) throw engine::noCurrentRow(table_);
    // The rows lie in one contiguous block, so subtracting its start from the pointer gives the
    // index to erase. `row` must not be used after this.
    table.rows.erase(table.rows.begin() + (row - table.rows.data()));
    // current_ keeps the deleted row's id: MoveNext goes on from where it was.
    cancelPending();
  }

  void MoveNext() override {
    check();
    const StoredTable& table = storedTable();
    // Comes before the Eof test, so moving discards unsaved values even when the move itself
    // throws.
    cancelPending();
    if (position_ == Position::Eof) throw engine::noCurrentRow(table_);
    // Goes by id, not by index, so it works when the current row has been deleted: with rows 3, 7
    // and 9, after deleting 7 the next one is 9.
    const std::optional<std::uint64_t> next = nextAfter(table, current_);
    if (next) {
      current_ = *next;
    } else {
      position_ = Position::Eof;
    }
  }

  void MoveLast() override {
    check();
    const StoredTable& table = storedTable();
    cancelPending();
    std::optional<std::uint64_t> last;
    if (members_) {
      // Walks the members backwards past those deleted since the query ran: for members 3, 7 and 9
      // with 9 gone, the last is 7.
      for (auto it = members_->rbegin(); it != members_->rend() && !last; ++it) {
        if (findRow(table, *it) != nullptr) last = *it;
      }
    } else if (!table.rows.empty()) {
      last = table.rows.back().id;
    }
    if (last) {
      position_ = Position::OnRow;
      current_ = *last;
    } else {
      position_ = Position::Eof;
    }
  }

  void Close() override {
    // Makes no check first, so closing twice, or after the database was closed, does not throw.
    closed_ = true;
    cancelPending();
  }

 private:
  enum class Position { OnRow, Eof };

  // Opens each public operation except Close. The recordset keeps the connection alive, so even
  // after the database handle is destroyed it can still find `open` false and throw.
  void check() const {
    if (closed_) {
      throw engine::engineFailure(
          connection_->name,
          QStringLiteral("los registros de la tabla '%1' ya están cerrados").arg(table_));
    }
    connection_->checkOpen();
  }

  // Looked up on every use: a rollback may have replaced or removed the table.
  StoredTable& storedTable() const { return connection_->table(table_); }

  // The current row; null at Eof, after Delete and when the row has gone.
  const StoredRow* currentRow(const StoredTable& table) const {
    return position_ == Position::OnRow ? findRow(table, current_) : nullptr;
  }
  StoredRow* currentRow(StoredTable& table) const {
    return position_ == Position::OnRow ? findRow(table, current_) : nullptr;
  }

  std::optional<std::uint64_t> nextAfter(const StoredTable& table, std::uint64_t id) const {
    if (members_) {
      // Members ascend, as they are collected in storage order and new rows get higher ids, so the
      // first one above `id` that still exists is the next row.
      for (const std::uint64_t member : *members_) {
        if (member > id && findRow(table, member) != nullptr) return member;
      }
      return std::nullopt;
    }
    // Finds the first row with a higher id, whether or not `id` itself is still in the table.
    const auto it =
        std::upper_bound(table.rows.begin(), table.rows.end(), id,
                         [](std::uint64_t key, const StoredRow& row) { return key < row.id; });
    if (it == table.rows.end()) return std::nullopt;
    return it->id;
  }

  engine::Value read(const StoredTable& table, int index) const {
    const engine::FieldDef& field = table.fields[static_cast<std::size_t>(index)];
    // The pending row answers first. During AddNew it answers for each field, so a new row can be
    // read at Eof or in an empty table, where the test below would throw.
    if (std::optional<engine::Value> pending = pending_.read(field)) return *pending;
    const StoredRow* row = currentRow(table);
    if (row == nullptr) throw engine::noCurrentRow(table_);
    return row->values[static_cast<std::size_t>(index)];
  }

  // Touches only the pending row; the table changes in Update. Without AddNew or Edit before it,
  // PendingRow::set throws.
  void write(const StoredTable& table, int index, const engine::Value& value) {
    pending_.set(table.fields[static_cast<std::size_t>(index)], table.name, value);
  }

  void cancelPending() { pending_.cancel(); }

  std::shared_ptr<Connection> connection_;
  QString table_;
  std::optional<std::vector<std::uint64_t>> members_;
  Position position_ = Position::Eof;
  std::uint64_t current_ = 0;
  engine::PendingRow pending_;
  bool closed_ = false;
};

// Equality is that of Value: texts differ by case, a 16-bit 5 and a 32-bit 5 are counted apart,
// and Nulls are equal to each other and form one group.
void count(std::vector<engine::ValueCount>& counts, const engine::Value& value) {
  for (engine::ValueCount& c : counts) {
    if (c.value == value) {
      ++c.rows;
      return;
    }
  }
  counts.push_back({value, 1});
}

// Null first, then numbers by value, then texts.
std::vector<engine::ValueCount> sorted(std::vector<engine::ValueCount> counts) {
  std::sort(counts.begin(), counts.end(),
            [](const engine::ValueCount& a, const engine::ValueCount& b) {
              if (a.value.isNull() != b.value.isNull()) return a.value.isNull();
              const bool textA = a.value.kind() == engine::Value::Kind::Text;
              const bool textB = b.value.kind() == engine::Value::Kind::Text;
              // Exactly one of the two is a text here, and `a` goes first when that one is `b`. A
              // full order looks like Null, 3, 10, "10", "9": numbers by size, texts character by
              // character.
              if (textA != textB) return textB;
              if (textA) return a.value.text() < b.value.text();
              return a.value.toDouble() < b.value.toDouble();
            });
  return counts;
}

class MemoryDatabase final : public engine::Database {
 public:
  explicit MemoryDatabase(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  // Dropping the handle closes it, which undoes a transaction left open. Recordsets still around
  // keep the connection but throw on use.
  ~MemoryDatabase() override { Close(); }

  QString Name() const override { return connection_->name; }

  std::unique_ptr<engine::Recordset> OpenRecordset(const QString& table) override {
    connection_->checkOpen();
    // Passes the name as stored, so messages from the recordset spell the table that way whatever
    // case the caller used.
    return std::make_unique<MemoryRecordset>(connection_, connection_->table(table).name,
                                             std::nullopt);
  }

  std::unique_ptr<engine::Recordset> OpenRecordset(const engine::Query& query) override {
    connection_->checkOpen();
    const StoredTable& table = connection_->table(query.table);
    const Matcher matcher(table, query);
    std::vector<std::uint64_t> members;
    // Membership is settled now. A row edited later stays in the recordset even if it no longer
    // matches, one added through another recordset does not join, and a deleted one is skipped
    // when moving.
    for (const StoredRow& row : table.rows) {
      if (matcher.matches(row)) members.push_back(row.id);
    }
    return std::make_unique<MemoryRecordset>(connection_, table.name, std::move(members));
  }

  long DeleteRows(const engine::Query& query) override {
    connection_->checkOpen();
    StoredTable& table = connection_->table(query.table);
    const Matcher matcher(table, query);
    // Erasing keeps the remaining rows in order, so ids still ascend. Open recordsets hold ids
    // rather than pointers and simply stop finding the rows deleted.
    return static_cast<long>(std::erase_if(
        table.rows, [&matcher](const StoredRow& row) { return matcher.matches(row); }));
  }

  long Count(const engine::Query& query) override {
    connection_->checkOpen();
    const StoredTable& table = connection_->table(query.table);
    const Matcher matcher(table, query);
    return static_cast<long>(
        std::count_if(table.rows.begin(), table.rows.end(),
                      [&matcher](const StoredRow& row) { return matcher.matches(row); }));
  }

  engine::Value Maximum(const QString& table, const QString& field) override {
    connection_->checkOpen();
    const StoredTable& stored = connection_->table(table);
    const std::size_t index = static_cast<std::size_t>(requireField(stored, field));
    engine::Value largest;
    for (const StoredRow& row : stored.rows) {
      const engine::Value& value = row.values[index];
      // Null values are passed over, so the result is Null only for a table without rows or with
      // nothing but Nulls in the field. The value comes back in its stored kind, not as the double
      // used to compare.
      if (!value.isNull() && (largest.isNull() || value.toDouble() > largest.toDouble())) {
        largest = value;
      }
    }
    return largest;
  }

  engine::UnmatchedValues Unmatched(const QString& table, const QString& field,
                                    const QString& other, const QString& otherField,
                                    std::size_t limit) override {
    connection_->checkOpen();
    std::vector<engine::ValueCount> counts;
    // Needs `this->` because the new variable hides the method of the same name within its own
    // initializer.
    const auto unmatched = this->unmatched(table, field, other, otherField);
    for (const StoredRow& row : connection_->table(table).rows) {
      if (unmatched(row)) count(counts, row.values[unmatched.index]);
    }
    counts = sorted(std::move(counts));
    engine::UnmatchedValues found;
    // Totals and `last` are taken before the list is cut to `limit`. With 3 in two rows, 8 in one,
    // 9 in four and a limit of 2, `values` is 3, `rows` is 7, `last` is 9, and `first` holds 3 and
    // 8.
    found.values = static_cast<long>(counts.size());
    for (const engine::ValueCount& c : counts) found.rows += c.rows;
    if (!counts.empty()) found.last = counts.back().value;
    if (counts.size() > limit) counts.resize(limit);
    found.first = std::move(counts);
    return found;
  }

  long DeleteUnmatched(const QString& table, const QString& field, const QString& other,
                       const QString& otherField) override {
    connection_->checkOpen();
    // Rows with Null in the field count as unmatched and are deleted too.
    const auto unmatched = this->unmatched(table, field, other, otherField);
    return static_cast<long>(std::erase_if(connection_->table(table).rows, unmatched));
  }

  std::vector<engine::ValueCount> Repeated(const QString& table, const QString& field) override {
    connection_->checkOpen();
    const StoredTable& rows = connection_->table(table);
    const std::size_t index = static_cast<std::size_t>(requireField(rows, field));
    std::vector<engine::ValueCount> counts;
    for (const StoredRow& row : rows.rows) count(counts, row.values[index]);
    // Keeps values found in two rows or more. Null is counted like the others, so two rows with
    // Null report it as repeated.
    std::erase_if(counts, [](const engine::ValueCount& c) { return c.rows < 2; });
    return sorted(std::move(counts));
  }

  QStringList QuickCheck() override {
    connection_->checkOpen();
    return {};
  }

  qint64 DataVersion() override {
    connection_->checkOpen();
    return 0;
  }

  QStringList TableNames() override {
    connection_->checkOpen();
    QStringList names;
    for (const StoredTable& table : connection_->file->content.tables) names.append(table.name);
    return names;
  }

  std::vector<engine::FieldDef> Fields(const QString& table) override {
    connection_->checkOpen();
    return connection_->table(table).fields;
  }

  void AppendField(const QString& table, const engine::FieldDef& field) override {
    connection_->checkOpen();
    StoredTable& stored = connection_->table(table);
    const engine::FieldDef checked =
        engine::storedDefinition(field, stored.name, connection_->name);
    // Tests the name as it will be stored, ignoring case, and before anything changes, so a
    // refused field leaves the table as it was.
    if (findField(stored, checked.Name) >= 0)
      throw engine::duplicateField(checked.Name, stored.name);
    stored.fields.push_back(checked);
    for (StoredRow& row : stored.rows) row.values.emplace_back();  // Jet leaves old rows Null
  }

  void DeleteField(const QString& table, const QString& field) override {
    connection_->checkOpen();
    StoredTable& stored = connection_->table(table);
    const int index = requireField(stored, field);
    stored.fields.erase(stored.fields.begin() + index);
    // The same position goes from each row as from the fields; otherwise the values after it would
    // be read under the wrong field.
    for (StoredRow& row : stored.rows) row.values.erase(row.values.begin() + index);
  }

  void CopyTo(const QString& path) override {
    connection_->checkOpen();
    auto copy = std::make_shared<File>();
    // Only the last part of the path counts, as the copy goes into the folder of this database.
    copy->name = QFileInfo(path).fileName();
    // During a transaction the copy is made from the snapshot, so it holds what was there at
    // BeginTrans and none of the changes still pending.
    copy->content = connection_->snapshot ? *connection_->snapshot : connection_->file->content;
    // The copied rows keep their ids, so the counter must come along. If the last row is 41 and
    // the counter 42, starting again at 1 would append ids out of order and later repeat existing
    // ones.
    copy->nextRowId = connection_->file->nextRowId;
    if (!connection_->addToFolder(std::move(copy))) {
      throw engine::engineFailure(QFileInfo(path).fileName(),
                                  QStringLiteral("ya existe un archivo con ese nombre"));
    }
  }

  void CreateTable(const QString& table, const std::vector<engine::FieldDef>& fields) override {
    connection_->checkOpen();
    if (table.trimmed().isEmpty()) {
      throw engine::engineFailure(connection_->name,
                                  QStringLiteral("una tabla necesita un nombre"));
    }
    if (connection_->findTable(table) != nullptr)
      throw engine::tableExists(table, connection_->name);
    // Built apart and added only once each field has passed, so an error halfway leaves no partial
    // table behind.
    StoredTable created;
    created.name = table;
    for (const engine::FieldDef& field : fields) {
      const engine::FieldDef checked = engine::storedDefinition(field, table, connection_->name);
      // Compares with the fields accepted so far, which catches a name given twice in the list,
      // even in another case.
      if (findField(created, checked.Name) >= 0) throw engine::duplicateField(checked.Name, table);
      created.fields.push_back(checked);
    }
    connection_->file->content.tables.push_back(std::move(created));
  }

  void BeginTrans() override {
    connection_->checkOpen();
    if (connection_->snapshot) {
      throw engine::transactionFailed(connection_->name,
                                      QStringLiteral("ya hay una transacción abierta"));
    }
    // A full copy, so its cost grows with the size of the database, not with that of the changes
    // that follow.
    connection_->snapshot = connection_->file->content;
  }

  // Connections of this engine never wait on each other: exclusive or not is the
  // same here.
  void BeginExclusiveTrans() override { BeginTrans(); }

  // One process, one thread: nothing commits while a caller reads.
  void BeginReading() override {}
  void EndReading() override {}

  void CommitTrans() override {
    checkInTransaction();
    // The changes are already in the file's content; committing only gives up the way back.
    connection_->snapshot.reset();
  }

  void Rollback() override {
    checkInTransaction();
    connection_->file->content = std::move(*connection_->snapshot);
    // Moving out of an optional leaves it holding a value, so without the reset the transaction
    // would still count as open.
    connection_->snapshot.reset();
  }

  // Can be asked of a closed handle as well: Close drops the snapshot, so the answer is then
  // false.
  bool InTransaction() const override { return connection_->snapshot.has_value(); }
  // Tables and fields are part of the snapshot, so a rollback also undoes CreateTable, AppendField
  // and DeleteField.
  bool LayoutInTransaction() const override { return true; }

  void Close() override {
    // Makes a second call harmless, which the destructor needs after an explicit Close.
    if (!connection_->open) return;
    if (connection_->snapshot) {
      // Closing with a transaction open discards its changes, as Rollback does.
      connection_->file->content = std::move(*connection_->snapshot);
      connection_->snapshot.reset();
    }
    connection_->open = false;
  }

 private:
  // Whether a row of `table` holds in `field` a value that no row of `other` holds
  // in `otherField`; Null never matches.
  struct UnmatchedRow {
    std::size_t index;
    const StoredTable* others;
    std::size_t otherIndex;
    bool operator()(const StoredRow& row) const {
      const engine::Value& value = row.values[index];
      return value.isNull() ||
             std::none_of(others->rows.begin(), others->rows.end(), [&](const StoredRow& o) {
               const engine::Value& v = o.values[otherIndex];
               // Both comparisons are needed. By number alone "abc" and "def" would match, since
               // both read as 0; by text alone two doubles that differ past the fifteenth digit
               // would. A 16-bit 5 and a 32-bit 5 match, "5" and "05" do not.
               return !v.isNull() && v.toDouble() == value.toDouble() &&
                      v.toText() == value.toText();
             });
    }
  };
  UnmatchedRow unmatched(const QString& table, const QString& field, const QString& other,
                         const QString& otherField) {
    const StoredTable& others = connection_->table(other);
    // The result points into the file's tables, so it is meant for use within one call, before a
    // table is added or a rollback replaces them.
    return {static_cast<std::size_t>(requireField(connection_->table(table), field)), &others,
            static_cast<std::size_t>(requireField(others, otherField))};
  }

  void checkInTransaction() {
    connection_->checkOpen();
    if (!connection_->snapshot) {
      throw engine::transactionFailed(connection_->name,
                                      QStringLiteral("no hay ninguna transacción abierta"));
    }
  }

  std::shared_ptr<Connection> connection_;
};

}  // namespace

// The folder's list of files, owned jointly by the folder, its engines and the connections they
// open, so whichever of them lasts longest keeps it alive.
struct MemoryFolder::Files {
  std::vector<std::shared_ptr<File>> files;

  std::shared_ptr<File> find(const QString& fileName) const {
    const QString wanted = engine::withExtension(fileName);
    // The exact spelling is tried first because CreateDatabase can leave two names that differ
    // only in case: with "A.mdb" and "a.mdb" present, each is found by its own spelling and "a"
    // opens the second.
    for (const auto& file : files) {
      if (file->name == wanted) return file;
    }
    for (const auto& file : files) {
      if (sameName(file->name, wanted)) return file;
    }
    return nullptr;
  }
};

namespace {

class MemoryEngine final : public engine::Engine {
 public:
  explicit MemoryEngine(std::shared_ptr<MemoryFolder::Files> files) : files_(std::move(files)) {}

  std::unique_ptr<engine::Database> OpenDatabase(const QString& fileName) override {
    std::shared_ptr<File> file = files_->find(fileName);
    if (!file) throw engine::fileNotFound(engine::withExtension(fileName));
    // The lock is tested at opening only; handles opened before setLocked go on working.
    if (file->locked) throw engine::locked(file->name);
    return open(std::move(file), fileName);
  }

  std::unique_ptr<engine::Database> CreateDatabase(const QString& fileName) override {
    const QString name = engine::withExtension(fileName);
    // Tests the name as given, since withExtension has already turned an empty one into ".mdb".
    if (fileName.trimmed().isEmpty()) {
      throw engine::engineFailure(fileName, QStringLiteral("falta el nombre del archivo"));
    }
    for (const auto& file : files_->files) {
      if (file->name == name) {
        throw engine::engineFailure(name, QStringLiteral("ya existe un archivo con ese nombre"));
      }
    }
    auto file = std::make_shared<File>();
    file->name = name;
    // The list gets its own share of the file, because the next line moves `file` away. The new
    // database is in the folder from now on, still without tables.
    files_->files.push_back(file);
    return open(std::move(file), fileName);
  }

 private:
  std::unique_ptr<engine::Database> open(std::shared_ptr<File> file, const QString& fileName) {
    auto connection = std::make_shared<Connection>();
    connection->file = std::move(file);
    // The name as the caller wrote it, without an added extension; this is what Name() returns and
    // what the connection's errors quote.
    connection->name = fileName;
    // Captures the shared list and not the engine, so CopyTo still works on a database whose
    // engine has been destroyed. The name is taken when it equals an existing one ignoring case.
    connection->addToFolder = [files = files_](std::shared_ptr<File> copy) {
      if (files->find(copy->name) != nullptr) return false;
      files->files.push_back(std::move(copy));
      return true;
    };
    return std::make_unique<MemoryDatabase>(std::move(connection));
  }

  std::shared_ptr<MemoryFolder::Files> files_;
};

}  // namespace

MemoryFolder::MemoryFolder() : files_(std::make_shared<Files>()) {}

MemoryFolder::~MemoryFolder() = default;

bool MemoryFolder::exists(const QString& fileName) const {
  return files_->find(fileName) != nullptr;
}

void MemoryFolder::setLocked(const QString& fileName, bool locked) {
  const std::shared_ptr<File> file = files_->find(fileName);
  // Locking needs an existing file: a name that is not in the folder throws instead of being
  // remembered for later.
  if (!file) throw engine::fileNotFound(engine::withExtension(fileName));
  file->locked = locked;
}

std::unique_ptr<engine::Engine> makeMemoryEngine(std::shared_ptr<MemoryFolder> folder) {
  // The engine shares the folder's list, so several engines on one folder see each other's files,
  // and they stay usable after the folder object is gone. `folder` must not be null.
  return std::make_unique<MemoryEngine>(folder->files_);
}

}  // namespace zelandra::memory
