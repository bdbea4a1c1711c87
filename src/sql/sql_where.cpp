// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_where.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"

#include <QMetaType>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zelandra::sql {

namespace {

// A whole number in the range of `T`, as a Value of that width.
template <typename T>
std::optional<engine::Value> whole(double number) {
  // The limits of T are compared as doubles, which hold both ends of a 16- or 32-bit range
  // exactly, so the cast below cannot overflow. NaN fails the first test, being unequal to itself,
  // and an infinity fails a range test. For 16 bits, 40000 and 2.5 both give nothing.
  if (number != std::floor(number) || number < std::numeric_limits<T>::min() ||
      number > std::numeric_limits<T>::max()) {
    return std::nullopt;
  }
  return engine::Value(static_cast<T>(number));
}

}  // namespace

// A Null comes back here as a QVariant without a type; the overload that takes the field gives it
// one.
QVariant toSqlParameter(const engine::Value& value) {
  switch (value.kind()) {
    case engine::Value::Kind::Null:
      return {};
    case engine::Value::Kind::Text:
      return value.text();
    case engine::Value::Kind::Boolean:
      return value.toBool() ? 1 : 0;
    case engine::Value::Kind::Integer16:
    case engine::Value::Kind::Integer32: {
      // Both widths are read through 64 bits and bound as int, which holds either of them.
      std::int64_t number = 0;
      value.toWholeNumber(number);
      return static_cast<int>(number);
    }
    case engine::Value::Kind::Double:
      return value.toDouble();
  }
  return {};
}

// A QVariant built from a type alone is null but keeps that type. Yes/No shares int with the whole
// numbers because it is bound as 0 or 1.
QVariant typedNull(engine::FieldType type) {
  switch (type) {
    case engine::FieldType::Text:
    case engine::FieldType::Memo:
      return QVariant(QMetaType::fromType<QString>());
    case engine::FieldType::YesNo:
    case engine::FieldType::Integer16:
    case engine::FieldType::Integer32:
      return QVariant(QMetaType::fromType<int>());
    case engine::FieldType::Double:
      return QVariant(QMetaType::fromType<double>());
  }
  return QVariant(QMetaType::fromType<QString>());
}

QVariant toSqlParameter(const engine::Value& value, const engine::FieldDef& field) {
  return value.isNull() ? typedNull(field.Type) : toSqlParameter(value);
}

// Nulls, texts, doubles and values that are already int pass through unchanged; the wider and the
// unsigned integers are converted.
QVariant bindable(const QVariant& value) {
  const int type = value.metaType().id();
  if (value.isNull() ||
      (type != QMetaType::LongLong && type != QMetaType::ULongLong && type != QMetaType::Long &&
       type != QMetaType::ULong && type != QMetaType::UInt)) {
    return value;
  }
  // The range is tested on the double, before any narrowing: the unsigned 18446744073709551615
  // read as a signed 64-bit number would be -1 and seem to fit. So 7 is bound as an int and
  // 3000000000 as a double.
  const double number = value.toDouble();
  if (number >= std::numeric_limits<std::int32_t>::min() &&
      number <= std::numeric_limits<std::int32_t>::max()) {
    return QVariant(static_cast<int>(value.toLongLong()));
  }
  return QVariant(number);
}

// Goes by the type the driver delivered as well as the field's, since SQLite lets a column hold
// values of another type than the declared one.
engine::Value fromSqlValue(const engine::FieldDef& field, const QVariant& stored) {
  if (stored.isNull()) return {};
  const int type = stored.metaType().id();
  const bool number =
      type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
  switch (field.Type) {
    case engine::FieldType::Text:
    case engine::FieldType::Memo:
      return engine::Value(stored.toString());
    case engine::FieldType::YesNo: {
      // The ODBC driver gives a BIT column (Access's Yes/No) as a bool.
      if (type == QMetaType::Bool) return engine::Value(stored.toBool());
      // Any number but zero is Yes, so both 1 and -1 read as true.
      if (number) return engine::Value(stored.toDouble() != 0.0);
      bool yes = false;
      const engine::Value text(stored.toString());
      // A text that toYesNo cannot read is handed back as text rather than turned into No.
      return engine::toYesNo(text, yes) ? engine::Value(yes) : text;
    }
    case engine::FieldType::Integer16:
    case engine::FieldType::Integer32:
    case engine::FieldType::Double: {
      if (!number) return engine::Value(stored.toString());
      const double value = stored.toDouble();
      if (field.Type == engine::FieldType::Double) return engine::Value(value);
      // Tries the narrowest kind first and widens on failure: in an Integer16 field 12 stays
      // 16-bit, 40000 comes back as 32-bit and 2.5 as a double.
      if (field.Type == engine::FieldType::Integer16) {
        if (auto narrow = whole<std::int16_t>(value)) return *narrow;
      }
      if (auto wide = whole<std::int32_t>(value)) return *wide;
      return engine::Value(value);
    }
  }
  return engine::Value(stored.toString());
}

// When names differ only in case, the first in table order wins. Callers must test for -1 before
// using the result as an index.
int findField(const std::vector<engine::FieldDef>& fields, const QString& name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Terms and parameters grow together, since each '?' is matched to its value by position. A query
// without conditions gives an empty Where, which selects every row.
Where conditions(const SqlDialect& dialect, const StoredLayout& layout,
                 const engine::Query& query) {
  Where where;
  for (const engine::Condition& condition : query.where) {
    const int index = findField(layout.fields, condition.field);
    if (index < 0) throw engine::fieldNotFound(condition.field, layout.table);
    const engine::FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
    const QString column = dialect.quote(field.Name);
    // Comparing with a bound Null is never true in SQL, so this term alone empties the result. It
    // is handled before the switch, so the conversions below never meet a Null.
    if (condition.value.isNull()) {
      where.terms.append(column + QStringLiteral(" = ?"));
      where.parameters.append(typedNull(field.Type));
      continue;
    }
    switch (field.Type) {
      // One value is bound for the dialect's term, so textEquals must give a term with exactly one
      // '?'.
      case engine::FieldType::Text:
      case engine::FieldType::Memo:
        where.terms.append(dialect.textEquals(column));
        where.parameters.append(condition.value.toText());
        break;
      case engine::FieldType::YesNo: {
        // Any non-zero number is Yes, whatever another program stored for it.
        bool yes = false;
        // The answer is written into the term itself as "<> 0" or "= 0", so nothing is bound; a
        // value that cannot be read as Yes or No is an error, not an empty result.
        if (!engine::toYesNo(condition.value, yes)) {
          throw engine::typeConversion(field.Name, layout.table, condition.value.toText());
        }
        where.terms.append(column + (yes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0")));
        break;
      }
      case engine::FieldType::Integer16:
      case engine::FieldType::Integer32:
      case engine::FieldType::Double: {
        std::int64_t whole = 0;
        QVariant number;
        // Whole numbers go through bindable, so 5 is bound as an int and 3000000000 as a double.
        if (condition.value.toWholeNumber(whole)) {
          number = bindable(QVariant(static_cast<qlonglong>(whole)));
        } else if (condition.value.kind() != engine::Value::Kind::Text) {
          number = condition.value.toDouble();
        } else {
          bool ok = false;
          number = condition.value.text().trimmed().toDouble(&ok);
          if (!ok) throw engine::typeConversion(field.Name, layout.table, condition.value.text());
        }
        where.terms.append(column + QStringLiteral(" = ?"));
        where.parameters.append(number);
        break;
      }
    }
  }
  return where;
}

}  // namespace zelandra::sql
