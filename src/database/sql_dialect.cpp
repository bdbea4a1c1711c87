/*
 * Builds SQL text from field definitions and values. columnDefinition joins quote, typeName and
 * zeroLengthCheck, whose wording depends on the dialect, with literal for the default.
 */
#include "database/sql_dialect.h"

#include "database/engine_error.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace zelandra::database {

QString SqlDialect::columnDefinition(const FieldDef& field, const QString& table) const {
  QString definition = quote(field.Name) + QLatin1Char(' ') + typeName(field);
  if (field.Required) definition += QStringLiteral(" NOT NULL");
  if (!field.DefaultValue.isNull()) {
    definition += QStringLiteral(" DEFAULT ") + literal(field.DefaultValue, field.Name, table);
  }
  const bool text = field.Type == FieldType::Text || field.Type == FieldType::Memo;
  // Number and Yes/No fields get no check even when AllowZeroLength is false, since they hold no
  // text.
  if (text && !field.AllowZeroLength) definition += QLatin1Char(' ') + zeroLengthCheck(field.Name);
  return definition;
}

QString SqlDialect::literal(const Value& value, const QString& field, const QString& table) const {
  switch (value.kind()) {
    case Value::Kind::Null:
      return QStringLiteral("NULL");
    case Value::Kind::Text: {
      QString escaped = value.text();
      // Doubling each quote keeps it inside the literal: it's becomes 'it''s'.
      escaped.replace(QLatin1Char('\''), QLatin1String("''"));
      return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
    case Value::Kind::Boolean:
      return booleanLiteral(value.toBool());
    case Value::Kind::Integer16:
    case Value::Kind::Integer32:
      return value.toText();
    case Value::Kind::Double: {
      const double number = value.toDouble();
      // Infinity and NaN have no standard SQL literal, so they are refused here.
      if (!std::isfinite(number)) throw typeConversion(field, table, value.toText());
      // The shortest digits that read back as the same double: 0.1 gives 0.1, not
      // 0.10000000000000001.
      return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
  }
  return QStringLiteral("NULL");
}

QVariant SqlDialect::lastInsertKey(SqlConnection&, const QSqlQuery& insert) const {
  return insert.lastInsertId();
}

}  // namespace zelandra::database
