// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sql/sql_connection.h"
#include "sql/sql_where.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

// How the SQL backend finds the rows of a recordset one at a time, in an order
// that holds from one statement to the next, and names a row to change it.
//
// A keyed table (SQLite's rowid, or a primary key) is visited in the order of its
// key: the row after another is the first whose key is greater, so each step is
// one statement that an index answers. A table without a key is visited in the
// order the database returns its rows, and a row is its place in that order; its
// values name it when it is changed, and a change that would reach more than one
// row is refused.

namespace zelandra::sql {

// The rows a recordset covers.
struct RowScope {
  QString name;   // the table's name as stored, for messages
  QString table;  // the same, quoted
  int fieldCount = 0;
  QString columns;  // every field, quoted, in table order, separated by commas
  QStringList key;  // the expressions whose values name a row, quoted
  // For each of `key`, the position of the field that holds its value; -1 for an
  // expression that is not a field (the row number), selected on its own.
  std::vector<int> keyFields;
  // For each of `key`, the kind of value it holds (the row number: Integer32), for
  // comparing it as the dialect compares that kind.
  std::vector<engine::FieldType> keyTypes;
  bool keyed = true;  // no two rows share the values of `key`
  Where selection;    // which rows of the table; no terms: all of them
};

// A row's address.
struct RowKey {
  QVariantList values;  // of the scope's key expressions, as stored
  int place = 0;        // without a key: the row's place among the scope's rows

  bool operator==(const RowKey& other) const = default;
};

// A row found: its address and its stored values, field by field; no values when
// only its address was read.
struct FoundRow {
  RowKey key;
  std::optional<QVariantList> values;
};

// The first row, the row after `from`, and the last row of the scope; nothing
// when there is none. `fromGone`: the row `from` was deleted since it was found.
// A keyed table's rows come without their values where the dialect keeps
// statements (readRow reads them).
std::optional<FoundRow> firstRow(SqlConnection& connection, const RowScope& scope);
std::optional<FoundRow> rowAfter(SqlConnection& connection, const RowScope& scope,
                                 const RowKey& from, bool fromGone);
std::optional<FoundRow> lastRow(SqlConnection& connection, const RowScope& scope);

// The stored values of the row `key`, field by field; nothing when it is gone.
std::optional<QVariantList> readRow(SqlConnection& connection, const RowScope& scope,
                                    const RowKey& key);

// The address, as the database stores its values, of the row at `key`'s place
// whose values are `key`'s as they were bound to a statement (an edit that just
// gave the row new values): without a key a row's values are compared as stored.
RowKey storedKey(SqlConnection& connection, const RowScope& scope, const RowKey& key);

// The condition that picks the row `key` out of its table, for UPDATE and DELETE.
// Without a key, it must pick exactly that row: when other rows have the same
// values, engineFailure says why the change cannot be made; when none has them,
// noCurrentRow.
Where rowCondition(SqlConnection& connection, const RowScope& scope, const RowKey& key);

// The condition that selects the row `key` and nothing else of a keyed table.
Where keyCondition(const SqlDialect& dialect, const RowScope& scope, const RowKey& key);

}  // namespace zelandra::sql
