// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_dialect.h"

#include "engine/engine_error.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace zelandra::sql {

// Default building blocks for an engine's SQL: column definitions and literals for DDL text, the
// key an insert generated, and the fields that identify a row. A definition is assembled from
// pieces the concrete dialect supplies, such as quoting and type names, and its default goes
// through literal() because it is written into the statement, not bound. Row addressing prefers
// the engine's own row number, then the primary key, then the leading field values.
QString SqlDialect::columnDefinition(const engine::FieldDef& field, const QString& table) const {
  QString definition = quote(field.Name) + QLatin1Char(' ') + typeName(field);
  if (field.Required) definition += QStringLiteral(" NOT NULL");
  if (!field.DefaultValue.isNull()) {
    definition += QStringLiteral(" DEFAULT ") + literal(field.DefaultValue, field.Name, table);
  }
  const bool text = field.Type == engine::FieldType::Text || field.Type == engine::FieldType::Memo;
  if (text && !field.AllowZeroLength) definition += QLatin1Char(' ') + zeroLengthCheck(field.Name);
  return definition;
}

QString SqlDialect::literal(const engine::Value& value, const QString& field,
                            const QString& table) const {
  switch (value.kind()) {
    case engine::Value::Kind::Null:
      return QStringLiteral("NULL");
    case engine::Value::Kind::Text: {
      QString escaped = value.text();
      // Doubling the quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
      escaped.replace(QLatin1Char('\''), QLatin1String("''"));
      return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
    case engine::Value::Kind::Boolean:
      return booleanLiteral(value.toBool());
    case engine::Value::Kind::Integer16:
    case engine::Value::Kind::Integer32:
      return value.toText();
    case engine::Value::Kind::Double: {
      const double number = value.toDouble();
      // Infinity and NaN have no plain numeric literal, so they are refused before any text is
      // produced.
      if (!std::isfinite(number)) throw engine::typeConversion(field, table, value.toText());
      // The shortest digits that read back as the same double, with a point as decimal separator
      // whatever the user's locale: 0.1 stays 0.1.
      return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
  }
  return QStringLiteral("NULL");
}

QVariant SqlDialect::generatedKey(SqlRunner&, const QSqlQuery& insert) const {
  return insert.lastInsertId();
}

RowAddressing SqlDialect::rowAddressing(const StoredLayout& layout,
                                        const QStringList& primaryKey) const {
  RowAddressing addressing;
  // With a row number, the field list stays empty.
  if (!rowNumber().isEmpty()) return addressing;
  const auto position = [&layout](const QString& name) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      if (layout.fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
  };
  for (const QString& name : primaryKey) {
    const int field = position(name);
    if (field < 0) {
      // Part of a key could match several rows: if B of a key (A, B) is not in the layout, A is
      // dropped too and the fallback below applies.
      addressing.fields.clear();
      break;
    }
    addressing.fields.push_back(field);
  }
  if (!addressing.fields.empty()) return addressing;
  // Jet takes at most 99 ANDs in a WHERE: a row is named by its first 40 values.
  // The names need not be unique; a change that would reach more than one row is
  // refused (sql_rows.h).
  constexpr std::size_t MaxAddressFields = 40;
  addressing.unique = false;
  for (std::size_t i = 0; i < layout.fields.size() && addressing.fields.size() < MaxAddressFields;
       ++i) {
    // Memo fields are skipped without using up a place, so the 40 may reach past the fortieth
    // field.
    if (layout.fields[i].Type != engine::FieldType::Memo)
      addressing.fields.push_back(static_cast<int>(i));
  }
  return addressing;
}

}  // namespace zelandra::sql
