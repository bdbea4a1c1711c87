// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_rows.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zelandra::sql {

namespace {

enum class Order { AsReturned, Ascending, Descending };

// What a statement that finds a row selects: the whole row, or its key alone.
enum class Reading { Row, Key };

// A keyed table's rows are found by their key alone where statements are kept: the
// values are read when a field is, by one statement run again for every row.
Reading positioning(const SqlConnection& connection, const RowScope& scope) {
  return scope.keyed && connection.dialect().keepsStatements() ? Reading::Key : Reading::Row;
}

QString reading(const RowScope& scope) {
  return QStringLiteral("no se pudo leer la tabla '%1'").arg(scope.name);
}

// The key column `i` equal to `value`, compared as the dialect compares its kind:
// text exactly, a Yes/No by whether it is zero (Jet stores Yes as -1).
void addEqual(Where& where, const SqlDialect& dialect, const RowScope& scope, int i,
              const QVariant& value) {
  const QString& column = scope.key[i];
  const engine::FieldType type = scope.keyTypes[static_cast<std::size_t>(i)];
  if (value.isNull()) {
    where.add(column + QStringLiteral(" IS NULL"));
  } else if (type == engine::FieldType::YesNo) {
    where.add(column + (value.toBool() ? QStringLiteral(" <> 0") : QStringLiteral(" = 0")));
  } else if (engine::isTextType(type)) {
    where.add(dialect.textEquals(column), {value});
  } else {
    where.add(column + QStringLiteral(" = ?"), {bindable(value)});
  }
}

// Null sorts before every value, in SQLite and in Jet alike.
void addGreater(Where& where, const QString& column, const QVariant& value) {
  if (value.isNull()) {
    where.add(column + QStringLiteral(" IS NOT NULL"));
  } else {
    where.add(column + QStringLiteral(" > ?"), {bindable(value)});
  }
}

QString parenthesised(const QStringList& terms, const QString& joiner) {
  const QString joined = terms.join(joiner);
  return terms.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

// The rows after `from` in key order: greater in the first key column, or equal in
// it and greater in the next, and so on. Only keyed tables are visited so, and
// their keys compare as the database orders them.
Where afterKey(const SqlDialect& dialect, const RowScope& scope, const RowKey& from) {
  QStringList alternatives;
  QVariantList parameters;
  for (int i = 0; i < scope.key.size(); ++i) {
    Where one;
    for (int j = 0; j < i; ++j) addEqual(one, dialect, scope, j, from.values[j]);
    addGreater(one, scope.key[i], from.values[i]);
    alternatives.append(parenthesised(one.terms, QStringLiteral(" AND ")));
    parameters.append(one.parameters);
  }
  Where after;
  after.add(parenthesised(alternatives, QStringLiteral(" OR ")), parameters);
  return after;
}

// The key expressions that are not fields: selected before the fields.
QStringList ownKeyColumns(const RowScope& scope) {
  QStringList own;
  for (int i = 0; i < scope.key.size(); ++i) {
    if (scope.keyFields[static_cast<std::size_t>(i)] < 0) own.append(scope.key[i]);
  }
  return own;
}

QString selectSql(const RowScope& scope, const Where& where, Order order,
                  Reading what = Reading::Row) {
  QString sql = QStringLiteral("SELECT ");
  if (what == Reading::Key) {
    sql += scope.key.join(QStringLiteral(", "));
  } else {
    const QStringList own = ownKeyColumns(scope);
    if (!own.isEmpty()) sql += own.join(QStringLiteral(", ")) + QStringLiteral(", ");
    sql += scope.columns;
  }
  sql += QStringLiteral(" FROM ") + scope.table + where.sql();
  if (order == Order::AsReturned || scope.key.isEmpty()) return sql;
  QStringList columns = scope.key;
  if (order == Order::Descending) {
    for (QString& column : columns) column += QStringLiteral(" DESC");
  }
  return sql + QStringLiteral(" ORDER BY ") + columns.join(QStringLiteral(", "));
}

FoundRow rowFrom(const QSqlQuery& query, const RowScope& scope, int place,
                 Reading what = Reading::Row) {
  FoundRow found;
  found.key.place = place;
  if (what == Reading::Key) {
    for (int i = 0; i < scope.key.size(); ++i) found.key.values.append(query.value(i));
    return found;
  }
  int own = 0;
  for (const int field : scope.keyFields) {
    if (field < 0) ++own;
  }
  QVariantList values;
  values.reserve(scope.fieldCount);
  for (int i = 0; i < scope.fieldCount; ++i) values.append(query.value(own + i));
  int next = 0;
  for (const int field : scope.keyFields) {
    found.key.values.append(field < 0 ? query.value(next++) : values.value(field));
  }
  found.values = std::move(values);
  return found;
}

void checkEnd(SqlConnection& connection, const QSqlQuery& query, const RowScope& scope) {
  if (query.lastError().isValid()) throw connection.failure(query.lastError(), reading(scope));
}

std::optional<FoundRow> firstOf(SqlConnection& connection, const RowScope& scope,
                                const Where& where, Order order, Reading what = Reading::Row) {
  const QString sql = connection.dialect().firstRowOnly(selectSql(scope, where, order, what));
  std::optional<FoundRow> found;
  connection.readFirst(sql, where.parameters, reading(scope),
                       [&](const QSqlQuery& query) { found = rowFrom(query, scope, 0, what); });
  return found;
}

// Without a key: the row at `place` in the order the database returns them. The
// cost grows with the place; tables without a key are small, and the system reads
// only their first rows.
std::optional<FoundRow> rowAt(SqlConnection& connection, const RowScope& scope, int place) {
  if (place < 0) return std::nullopt;
  // The first row is asked for alone: opening a recordset to add rows to a large
  // table reads one row, whatever the driver does with a whole result.
  if (place == 0) return firstOf(connection, scope, scope.selection, Order::AsReturned);
  QSqlQuery query = connection.run(selectSql(scope, scope.selection, Order::AsReturned),
                                   scope.selection.parameters, reading(scope));
  for (int i = 0; i <= place; ++i) {
    if (!query.next()) {
      checkEnd(connection, query, scope);
      return std::nullopt;
    }
  }
  return rowFrom(query, scope, place);
}

}  // namespace

Where keyCondition(const SqlDialect& dialect, const RowScope& scope, const RowKey& key) {
  Where where;
  for (int i = 0; i < scope.key.size() && i < key.values.size(); ++i) {
    addEqual(where, dialect, scope, i, key.values[i]);
  }
  return where;
}

std::optional<FoundRow> firstRow(SqlConnection& connection, const RowScope& scope) {
  if (!scope.keyed) return rowAt(connection, scope, 0);
  return firstOf(connection, scope, scope.selection, Order::Ascending,
                 positioning(connection, scope));
}

std::optional<FoundRow> rowAfter(SqlConnection& connection, const RowScope& scope,
                                 const RowKey& from, bool fromGone) {
  if (!scope.keyed) return rowAt(connection, scope, fromGone ? from.place : from.place + 1);
  if (from.values.size() != scope.key.size()) return std::nullopt;
  Where where = scope.selection;
  where.add(afterKey(connection.dialect(), scope, from));
  return firstOf(connection, scope, where, Order::Ascending, positioning(connection, scope));
}

std::optional<FoundRow> lastRow(SqlConnection& connection, const RowScope& scope) {
  if (scope.keyed) {
    return firstOf(connection, scope, scope.selection, Order::Descending,
                   positioning(connection, scope));
  }
  QSqlQuery query = connection.run(selectSql(scope, scope.selection, Order::AsReturned),
                                   scope.selection.parameters, reading(scope));
  std::optional<FoundRow> last;
  for (int place = 0; query.next(); ++place) last = rowFrom(query, scope, place);
  checkEnd(connection, query, scope);
  return last;
}

std::optional<QVariantList> readRow(SqlConnection& connection, const RowScope& scope,
                                    const RowKey& key) {
  if (scope.keyed) {
    // By its key alone: a row stays the current one after an edit takes it out of
    // the recordset's conditions.
    if (key.values.size() != scope.key.size()) return std::nullopt;
    std::optional<FoundRow> found = firstOf(
        connection, scope, keyCondition(connection.dialect(), scope, key), Order::AsReturned);
    if (!found) return std::nullopt;
    return std::move(*found->values);
  }
  // The row at its place is the same row while it has the same values.
  std::optional<FoundRow> found = rowAt(connection, scope, key.place);
  if (!found || found->key.values != key.values) return std::nullopt;
  return std::move(*found->values);
}

RowKey storedKey(SqlConnection& connection, const RowScope& scope, const RowKey& key) {
  if (scope.keyed) return key;
  std::optional<FoundRow> found =
      firstOf(connection, scope, keyCondition(connection.dialect(), scope, key), Order::AsReturned);
  if (!found) return key;
  found->key.place = key.place;
  return found->key;
}

Where rowCondition(SqlConnection& connection, const RowScope& scope, const RowKey& key) {
  Where which = keyCondition(connection.dialect(), scope, key);
  if (scope.keyed) return which;
  QSqlQuery count =
      connection.run(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(scope.table, which.sql()),
                     which.parameters, reading(scope));
  if (!count.next()) {
    checkEnd(connection, count, scope);
    throw engine::noCurrentRow(scope.name);
  }
  const qlonglong rows = count.value(0).toLongLong();
  if (rows == 0) throw engine::noCurrentRow(scope.name);
  if (rows > 1) {
    throw engine::engineFailure(
        connection.file(),
        QStringLiteral("la tabla '%1' no tiene clave principal y hay %2 registros "
                       "con los mismos valores que este: no se puede modificar ni "
                       "borrar uno solo de ellos")
            .arg(scope.name)
            .arg(rows));
  }
  return which;
}

}  // namespace zelandra::sql
