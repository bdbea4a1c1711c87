// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/access_dialect.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"
#include "sql/sql_file_copy.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

namespace zelandra::sql {

namespace {

// ODBC SQL type codes (sql.h, sqlext.h, sqlucode.h), as QSqlField::typeID gives them.
constexpr int SqlChar = 1;
constexpr int SqlNumeric = 2;
constexpr int SqlDecimal = 3;
constexpr int SqlInteger = 4;
constexpr int SqlSmallint = 5;
constexpr int SqlFloat = 6;
constexpr int SqlReal = 7;
constexpr int SqlDouble = 8;
constexpr int SqlVarchar = 12;
constexpr int SqlLongvarchar = -1;
constexpr int SqlTinyint = -6;
constexpr int SqlBit = -7;
constexpr int SqlWchar = -8;
constexpr int SqlWvarchar = -9;
constexpr int SqlWlongvarchar = -10;

// Narrows the driver's type codes to the engine's six field types. An empty result, as for a date
// or binary column, makes readLayout refuse the whole table rather than leave the column out.
std::optional<engine::FieldType> fieldType(int sqlType) {
  switch (sqlType) {
    case SqlChar:
    case SqlVarchar:
    case SqlWchar:
    case SqlWvarchar:
      return engine::FieldType::Text;
    case SqlLongvarchar:
    case SqlWlongvarchar:
      return engine::FieldType::Memo;
    case SqlBit:
      return engine::FieldType::YesNo;
    // There is no 8-bit field type, so TINYINT is widened to 16 bits, which holds its whole range.
    case SqlSmallint:
    case SqlTinyint:
      return engine::FieldType::Integer16;
    case SqlInteger:
      return engine::FieldType::Integer32;
    case SqlReal:
    case SqlFloat:
    case SqlDouble:
    // Exact decimals become binary doubles, so beyond about 15 significant digits a value may be
    // rounded.
    case SqlNumeric:
    case SqlDecimal:
      return engine::FieldType::Double;
    default:
      return std::nullopt;
  }
}

class AccessDialect final : public SqlDialect {
 public:
  QString quote(const QString& identifier) const override {
    // The brackets let a name contain spaces or match a reserved word, such as [Date].
    return QLatin1Char('[') + identifier + QLatin1Char(']');
  }

  QString typeName(const engine::FieldDef& field) const override {
    switch (field.Type) {
      case engine::FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(field.Size);
      case engine::FieldType::Memo:
        return QStringLiteral("MEMO");
      case engine::FieldType::YesNo:
        return QStringLiteral("YESNO");
      case engine::FieldType::Integer16:
        return QStringLiteral("SMALLINT");
      case engine::FieldType::Integer32:
        return QStringLiteral("LONG");
      case engine::FieldType::Double:
        return QStringLiteral("DOUBLE");
    }
    // Reached only when Type matches none of the cases above; MEMO sets no declared length.
    return QStringLiteral("MEMO");
  }

  // Builds the column's part of a CREATE or ALTER statement. A required Text field Nombre of Size
  // 50 without a default gives "[Nombre] TEXT(50) NOT NULL".
  QString columnDefinition(const engine::FieldDef& field, const QString& table) const override {
    QString definition = quote(field.Name) + QLatin1Char(' ') + typeName(field);
    if (field.Required) definition += QStringLiteral(" NOT NULL");
    // Only a null value leaves the clause out: a default of 0 is not null and is written.
    if (!field.DefaultValue.isNull()) {
      definition += QStringLiteral(" DEFAULT ") + literal(field.DefaultValue, field.Name, table);
    }
    return definition;
  }

  QString zeroLengthCheck(const QString&) const override { return {}; }

  // Jet's = compares text regardless of case: "Zelandra" would equal "ZELANDRA".
  // StrComp in binary mode (0) compares every character exactly.
  QString textEquals(const QString& column) const override {
    // The ? takes the one bound value. StrComp gives Null when either side is Null, so a row with
    // an empty field does not match.
    return QStringLiteral("StrComp(%1, ?, 0) = 0").arg(column);
  }

  QString booleanLiteral(bool yes) const override {
    return yes ? QStringLiteral("True") : QStringLiteral("False");
  }

  QVariant generatedKey(SqlRunner& runner, const QSqlQuery&) const override {
    // Jet answers with the AutoNumber its connection gave last.
    const QString doing = QStringLiteral("no se pudo leer el registro añadido");
    // @@IDENTITY belongs to the connection, so runner has to be the one that ran the INSERT, with
    // no other insert in between.
    QSqlQuery query = runner.run(QStringLiteral("SELECT @@IDENTITY"), {}, doing);
    // A missing row is treated like a failed read, so no invalid key is handed back.
    if (!query.next()) throw runner.failure(query.lastError(), doing);
    return query.value(0);
  }

  QString insertDefaults(const QString& table) const override {
    // Jet's SQL has no DEFAULT VALUES, nor any other way to leave every field to
    // its default.
    throw engine::engineFailure(
        QStringLiteral("Access"),
        QStringLiteral("no se puede añadir a la tabla %1 un registro sin ningún "
                       "valor: Access necesita al menos uno")
            .arg(table));
  }

  QString firstRowOnly(const QString& select) const override {
    QString cut = select;
    // 7 is the length of "SELECT ", so "SELECT [a] FROM [t]" becomes "SELECT TOP 1 [a] FROM [t]".
    // Text that does not start with exactly that word comes back unchanged. With ORDER BY, Jet
    // also returns the rows tied for first place, so a caller must still stop after one.
    if (cut.startsWith(QLatin1String("SELECT "))) cut.insert(7, QStringLiteral("TOP 1 "));
    return cut;
  }

  // Empty because there is no statement to run: transactionsThroughDriver sends transactions
  // through the driver's own calls.
  QString beginTransaction() const override { return {}; }

  // Jet locks a table changed inside a transaction until the transaction ends, so
  // that a later statement of the same transaction that needs it can fail.
  bool layoutInTransaction() const override { return false; }

  void copyFile(const engine::ResolvedFile& source, const QString& destination) const override {
    copyFileBytes(source, destination);
  }

  bool transactionsThroughDriver() const override { return true; }

  QStringList tableNames(SqlRunner& runner) const override {
    return runner.driver().tables(QSql::Tables);
  }

  // Finds the table in the catalogue first, then turns each of its columns into a FieldDef. An
  // absent table gives an empty result; a column of an unsupported type throws.
  std::optional<StoredLayout> readLayout(SqlRunner& runner, const QString& table) const override {
    StoredLayout layout;
    for (const QString& name : tableNames(runner)) {
      if (name.compare(table, Qt::CaseInsensitive) == 0) {
        // The stored spelling is kept, not the caller's: asking for "CLIENTES" finds "Clientes",
        // and the record lookup and messages then use the latter.
        layout.table = name;
        break;
      }
    }
    if (layout.table.isEmpty()) return std::nullopt;
    const QSqlRecord record = runner.driver().record(layout.table);
    for (int i = 0; i < record.count(); ++i) {
      const QSqlField column = record.field(i);
      const std::optional<engine::FieldType> type = fieldType(column.typeID());
      if (!type) {
        throw engine::engineFailure(
            runner.file(), QStringLiteral("el campo '%1' de la tabla '%2' es de un tipo que "
                                          "este programa no maneja (tipo ODBC %3)")
                               .arg(column.name(), layout.table)
                               .arg(column.typeID()));
      }
      engine::FieldDef field;
      field.Name = column.name();
      field.Type = *type;
      // Only Text has a declared length that matters; the other types get 0, whatever length the
      // driver reports.
      field.Size = *type == engine::FieldType::Text ? column.length() : 0;
      // A driver that cannot tell whether the column is required leaves it optional. DefaultValue
      // is not filled in here.
      field.Required = column.requiredStatus() == QSqlField::Required;
      field.AllowZeroLength = engine::isTextType(*type);
      layout.fields.push_back(std::move(field));
    }
    return layout;
  }

  void checkCanDropColumn(SqlRunner&) const override {}

  // The groups are tried in order and the first match wins, so a message with both "locked" and
  // "read-only" is Locked. "bloquead" covers bloqueado and bloqueada. Unmatched wording, such as
  // that of another language edition, ends as Other, and sqlFailure then quotes it.
  SqlFailure classify(const QSqlError& error) const override {
    // The Access driver reports Jet's own wording; these are the phrases of its
    // English and Spanish editions for the failures the system words itself.
    const QString text = error.databaseText();
    const auto any = [&text](std::initializer_list<const char*> phrases) {
      for (const char* phrase : phrases) {
        if (text.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive)) return true;
      }
      return false;
    };
    if (any({"already in use", "ya está en uso", "locked", "bloquead"})) return SqlFailure::Locked;
    if (any({"disk or network error", "disk full", "disco lleno"})) return SqlFailure::DiskFull;
    if (any({"unrecognized database format", "not a valid", "no reconoce el formato"})) {
      return SqlFailure::NotADatabase;
    }
    if (any({"read-only", "solo lectura", "sólo lectura"})) return SqlFailure::ReadOnly;
    return SqlFailure::Other;
  }
};

}  // namespace

std::shared_ptr<const SqlDialect> makeAccessDialect() {
  return std::make_shared<AccessDialect>();
}

}  // namespace zelandra::sql
