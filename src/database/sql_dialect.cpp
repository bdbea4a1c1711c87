#include "database/sql_dialect.h"

#include <QSqlQuery>

namespace zelandra::database {

QString SqlDialect::columnDefinition(const FieldDef& field, const QString& table) const {
  QString definition = quote(field.Name) + QLatin1Char(' ') + typeName(field);
  if (field.Required) definition += QStringLiteral(" NOT NULL");
  if (!field.DefaultValue.isNull()) {
    definition += QStringLiteral(" DEFAULT ") + literal(field.DefaultValue, field.Name, table);
  }
  const bool text = field.Type == FieldType::Text || field.Type == FieldType::Memo;
  if (text && !field.AllowZeroLength) definition += QLatin1Char(' ') + zeroLengthCheck(field.Name);
  return definition;
}

QVariant SqlDialect::lastInsertKey(SqlConnection&, const QSqlQuery& insert) const {
  return insert.lastInsertId();
}

}  // namespace zelandra::database
