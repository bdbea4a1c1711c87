// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "engine/value.h"
#include "sql/sql_dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

// Values as the SQL backend binds and reads them, and the WHERE clauses it builds.

namespace zelandra::sql {

// A WHERE clause: terms that must all hold, and the values of their '?' in order.
struct Where {
  QStringList terms;
  QVariantList parameters;

  void add(const QString& term, const QVariantList& values = {}) {
    terms.append(term);
    parameters.append(values);
  }
  void add(const Where& other) {
    terms.append(other.terms);
    parameters.append(other.parameters);
  }

  // The terms joined by AND; empty when there are none.
  QString condition() const { return terms.join(QStringLiteral(" AND ")); }
  // " WHERE " and the condition; empty when there are no terms.
  QString sql() const {
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition();
  }
};

// What is bound for a value already of its field's kind. Yes/No is stored 0/1.
QVariant toSqlParameter(const engine::Value& value);

// The same for a value going into `field`: a Null as a Null of the field's kind
// (typedNull), which a driver binds with the column's SQL type rather than as
// binary data.
QVariant toSqlParameter(const engine::Value& value, const engine::FieldDef& field);

// A Null of the kind `type` holds: a null text, integer or double.
QVariant typedNull(engine::FieldType type);

// `value`, read from the database or worked out by the backend, as it is bound to
// a statement: a whole number as a 32-bit integer when it fits, else as a double,
// never as a 64-bit integer, which the Access driver refuses.
QVariant bindable(const QVariant& value);

// A stored value as the kind its field holds. A number field keeps what does not
// fit it as it was stored (a table filled by another program may hold anything).
engine::Value fromSqlValue(const engine::FieldDef& field, const QVariant& stored);

// The position of the field `name` (case ignored); -1 when there is none.
int findField(const std::vector<engine::FieldDef>& fields, const QString& name);

// The conditions of a query, each value turned into what its field holds, so that
// a text field compares text and a number field numbers. A Null value selects no
// row, as "= Null" does in SQL.
Where conditions(const SqlDialect& dialect, const StoredLayout& layout, const engine::Query& query);

}  // namespace zelandra::sql
