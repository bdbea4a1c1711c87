// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_dialect.h"

#include "engine/engine_error.h"
#include "engine/file_copy.h"
#include "platform/platform.h"
#include "sql/sql_database.h"
#include "sql/sqlite_ddl.h"
#include "sql/sqlite_file_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QVersionNumber>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace zelandra::sql {

namespace {

struct DeclaredType {
  engine::FieldType type;
  int size;
};

bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNameCharacter(QChar c, bool first) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         (!first && isAsciiDigit(c));
}

// At `at` in `text`: "(", digits, ")", blanks allowed inside; the digits' value,
// and `at` moved past the ")". Every column's declaration is read on every open, so
// this is done by hand rather than by a regular expression.
std::optional<int> sizeInBrackets(QStringView text, qsizetype& at) {
  qsizetype i = at;
  const auto blanks = [&] {
    while (i < text.size() && text[i].isSpace()) ++i;
  };
  if (i >= text.size() || text[i] != QLatin1Char('(')) return std::nullopt;
  ++i;
  blanks();
  const qsizetype digits = i;
  while (i < text.size() && isAsciiDigit(text[i])) ++i;
  if (i == digits) return std::nullopt;
  const int size = text.mid(digits, i - digits).toInt();
  blanks();
  if (i >= text.size() || text[i] != QLatin1Char(')')) return std::nullopt;
  at = i + 1;
  return size;
}

// A declaration that is a name alone, maybe with a size: "TEXT(6)", "CHAR ( 3 )".
struct PlainDeclaration {
  QStringView name;
  std::optional<int> size;
};

std::optional<PlainDeclaration> plainDeclaration(QStringView declared) {
  const QStringView text = declared.trimmed();
  qsizetype i = 0;
  if (text.isEmpty() || !isNameCharacter(text[0], true)) return std::nullopt;
  while (i < text.size() && isNameCharacter(text[i], i == 0)) ++i;
  PlainDeclaration plain{text.first(i), std::nullopt};
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i < text.size()) {
    plain.size = sizeInBrackets(text, i);
    if (!plain.size || i != text.size()) return std::nullopt;
  }
  return plain;
}

bool isOneOf(QStringView name, std::initializer_list<QLatin1String> names) {
  return std::any_of(names.begin(), names.end(), [name](QLatin1String each) {
    return name.compare(each, Qt::CaseInsensitive) == 0;
  });
}

DeclaredType declaredType(const QString& declared) {
  constexpr int unsizedText = 255;

  if (const std::optional<PlainDeclaration> plain = plainDeclaration(declared)) {
    const QStringView name = plain->name;
    const int size = plain->size.value_or(unsizedText);
    if (isOneOf(name, {QLatin1String("TEXT"), QLatin1String("VARCHAR"), QLatin1String("CHAR")})) {
      return {engine::FieldType::Text, size};
    }
    if (isOneOf(name, {QLatin1String("MEMO"), QLatin1String("LONGTEXT")})) {
      return {engine::FieldType::Memo, 0};
    }
    if (isOneOf(name, {QLatin1String("BOOLEAN"), QLatin1String("YESNO"), QLatin1String("BIT")})) {
      return {engine::FieldType::YesNo, 0};
    }
    if (isOneOf(name, {QLatin1String("SMALLINT")})) return {engine::FieldType::Integer16, 0};
    if (isOneOf(name, {QLatin1String("INTEGER"), QLatin1String("INT"), QLatin1String("LONG")})) {
      return {engine::FieldType::Integer32, 0};
    }
    if (isOneOf(name, {QLatin1String("REAL"), QLatin1String("DOUBLE"), QLatin1String("FLOAT")})) {
      return {engine::FieldType::Double, 0};
    }
  }
  // Declarations written by other programs: read them as SQLite stores them.
  const auto has = [&declared](const char* part) {
    return declared.contains(QLatin1String(part), Qt::CaseInsensitive);
  };
  if (has("INT")) return {engine::FieldType::Integer32, 0};
  if (has("CHAR") || has("TEXT")) {
    for (qsizetype at = declared.indexOf(QLatin1Char('(')); at >= 0;
         at = declared.indexOf(QLatin1Char('('), at + 1)) {
      qsizetype end = at;
      if (const std::optional<int> size = sizeInBrackets(declared, end)) {
        return {engine::FieldType::Text, *size};
      }
    }
    return {engine::FieldType::Text, unsizedText};
  }
  if (has("REAL") || has("FLOA") || has("DOUB")) return {engine::FieldType::Double, 0};
  return {engine::FieldType::Memo, 0};
}

// A column default as PRAGMA table_info gives it (the SQL text of the expression),
// as a value of the field's kind; Null when it is not a plain literal.
engine::Value storedDefault(const engine::FieldDef& field, const QVariant& stored) {
  if (stored.isNull()) return {};
  QString text = stored.toString().trimmed();
  while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
    text = text.mid(1, text.size() - 2).trimmed();
  }
  engine::Value literal;
  if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
    literal = engine::Value(
        text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
  } else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
    literal = engine::Value(static_cast<std::int32_t>(1));
  } else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    literal = engine::Value(static_cast<std::int32_t>(0));
  } else {
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    bool real = false;
    const double number = text.toDouble(&real);
    if (whole && integer >= std::numeric_limits<std::int32_t>::min() &&
        integer <= std::numeric_limits<std::int32_t>::max()) {
      literal = engine::Value(static_cast<std::int32_t>(integer));
    } else if (real) {
      literal = engine::Value(number);
    } else {
      return {};
    }
  }
  switch (field.Type) {
    case engine::FieldType::Text:
    case engine::FieldType::Memo:
      return engine::Value(literal.toText());
    case engine::FieldType::YesNo:
      if (literal.kind() == engine::Value::Kind::Text) {
        if (literal.text() == QLatin1String("True")) return engine::Value(true);
        if (literal.text() == QLatin1String("False")) return engine::Value(false);
        return {};
      }
      return engine::Value(literal.toDouble() != 0.0);
    case engine::FieldType::Integer16:
    case engine::FieldType::Integer32: {
      std::int64_t number = 0;
      if (!literal.toWholeNumber(number)) return {};
      if (field.Type == engine::FieldType::Integer16) {
        if (number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max()) {
          return {};
        }
        return engine::Value(static_cast<std::int16_t>(number));
      }
      return engine::Value(static_cast<std::int32_t>(number));
    }
    case engine::FieldType::Double:
      if (literal.kind() == engine::Value::Kind::Text) {
        bool ok = false;
        const double number = literal.text().toDouble(&ok);
        return ok ? engine::Value(number) : engine::Value();
      }
      return engine::Value(literal.toDouble());
  }
  return {};
}

// A column as PRAGMA table_info gives it, from position `from` of `row`: its name,
// declared type, notnull and default; `refusing` are the table's columns that
// refuse the empty text.
engine::FieldDef field(const QSqlQuery& row, int from, const QStringList& refusing) {
  engine::FieldDef field;
  field.Name = row.value(from).toString();
  const DeclaredType declared = declaredType(row.value(from + 1).toString());
  field.Type = declared.type;
  field.Size = declared.size;
  field.Required = row.value(from + 2).toInt() != 0;
  field.DefaultValue = storedDefault(field, row.value(from + 3));
  const bool text = field.Type == engine::FieldType::Text || field.Type == engine::FieldType::Memo;
  field.AllowZeroLength = text && !refusing.contains(field.Name, Qt::CaseInsensitive);
  return field;
}

class SqliteDialect final : public SqlDialect, public std::enable_shared_from_this<SqliteDialect> {
 public:
  QString quote(const QString& identifier) const override {
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
  }

  QString typeName(const engine::FieldDef& field) const override {
    switch (field.Type) {
      case engine::FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(field.Size);
      case engine::FieldType::Memo:
        return QStringLiteral("LONGTEXT");
      case engine::FieldType::YesNo:
        return QStringLiteral("YESNO");
      case engine::FieldType::Integer16:
        return QStringLiteral("SMALLINT");
      case engine::FieldType::Integer32:
        return QStringLiteral("INTEGER");
      case engine::FieldType::Double:
        return QStringLiteral("DOUBLE");
    }
    return QStringLiteral("LONGTEXT");
  }

  QString zeroLengthCheck(const QString& field) const override {
    return QStringLiteral("CHECK (%1 <> '')").arg(quote(field));
  }

  QString rowNumber() const override { return QStringLiteral("rowid"); }

  bool keepsStatements() const override { return true; }

  QString firstRowOnly(const QString& select) const override {
    return select + QStringLiteral(" LIMIT 1");
  }

  QString beginTransaction() const override {
    // Takes the write lock at once, so that a database held by another program
    // fails here rather than halfway through the changes.
    return QStringLiteral("BEGIN IMMEDIATE");
  }

  QString exclusiveTransaction() const override { return QStringLiteral("BEGIN EXCLUSIVE"); }

  // Deferred: the first read takes the shared lock, which keeps no one from
  // reading, nor from writing until the commit.
  QString readTransaction() const override { return QStringLiteral("BEGIN DEFERRED"); }

  QStringList tableNames(SqlRunner& runner) const override {
    QSqlQuery query =
        runner.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                   {}, QStringLiteral("no se pudo leer la lista de tablas"));
    QStringList names;
    while (query.next()) names.append(query.value(0).toString());
    if (query.lastError().isValid()) {
      throw runner.failure(query.lastError(), QStringLiteral("no se pudo leer la lista de tablas"));
    }
    return names;
  }

  std::optional<StoredLayout> readLayout(SqlRunner& runner, const QString& table) const override {
    const QString doing =
        QStringLiteral("no se pudo leer la estructura de la tabla '%1'").arg(table);
    QSqlQuery master =
        runner.run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                  "AND name = ? COLLATE NOCASE"),
                   {table}, doing);
    if (!master.next()) {
      if (master.lastError().isValid()) throw runner.failure(master.lastError(), doing);
      return std::nullopt;
    }
    StoredLayout layout;
    layout.table = master.value(0).toString();
    const QStringList refusing = refusingZeroLength(master.value(1).toString());

    QSqlQuery columns = runner.run(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?) "
                       "ORDER BY cid"),
        {layout.table}, doing);
    while (columns.next()) layout.fields.push_back(field(columns, 0, refusing));
    if (columns.lastError().isValid()) throw runner.failure(columns.lastError(), doing);
    return layout;
  }

  // Every table with its columns, in one statement: a layout is needed by nearly
  // every operation, and a statement prepared costs more than the rows it reads.
  std::optional<std::vector<StoredLayout>> readAllLayouts(SqlRunner& runner) const override {
    const QString doing = QStringLiteral("no se pudo leer la estructura de las tablas");
    QSqlQuery columns = runner.run(
        // The table's name and statement only with its first column: Qt converts
        // every column of every row, and Concursos' statement is kilobytes long.
        QStringLiteral("SELECT CASE c.cid WHEN 0 THEN m.name END, "
                       "CASE c.cid WHEN 0 THEN m.sql END, c.name, c.type, "
                       "c.\"notnull\", c.dflt_value "
                       "FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
                       "WHERE m.type = 'table' ORDER BY m.rowid, c.cid"),
        {}, doing);
    std::vector<StoredLayout> layouts;
    QStringList refusing;
    while (columns.next()) {
      // A table's first column starts it: the rows come table by table.
      if (!columns.isNull(0)) {
        layouts.push_back(StoredLayout{columns.value(0).toString(), {}});
        refusing = refusingZeroLength(columns.value(1).toString());
      }
      if (layouts.empty()) continue;
      layouts.back().fields.push_back(field(columns, 2, refusing));
    }
    if (columns.lastError().isValid()) throw runner.failure(columns.lastError(), doing);
    return layouts;
  }

  void copyFile(const engine::ResolvedFile& source, const QString& destination) const override {
    copySqliteFile(shared_from_this(), source, destination);
  }

  // SQLite answers one row per defect, the first headed by the name of the
  // database it is in, on a line of its own. On some damage the check itself
  // stops with SQLITE_CORRUPT, before or after its first rows: that is damage
  // too, said in SQLite's words as the rest.
  QStringList quickCheck(SqlRunner& runner) const override {
    QSqlQuery query(runner.driver());
    query.setForwardOnly(true);
    QStringList defects;
    if (query.exec(QStringLiteral("PRAGMA quick_check"))) {
      while (query.next()) {
        for (const QString& line : query.value(0).toString().split(QLatin1Char('\n'))) {
          const QString trimmed = line.trimmed();
          if (trimmed.isEmpty() || trimmed == QLatin1String("ok") ||
              trimmed.startsWith(QLatin1String("*** in database"))) {
            continue;
          }
          defects.append(trimmed);
        }
      }
    }
    if (query.lastError().isValid()) {
      if (classify(query.lastError()) != SqlFailure::NotADatabase) {
        throw runner.failure(query.lastError(),
                             QStringLiteral("no se pudo comprobar la base de datos"));
      }
      defects.append(query.lastError().databaseText().trimmed());
    }
    return defects;
  }

  // Raised by every change of the schema, committed by any connection or made by
  // this one's transaction. Asked before nearly every operation, by a kept statement.
  std::optional<qint64> layoutsVersion(SqlRunner& runner) const override {
    return runner.readNumber(QStringLiteral("PRAGMA schema_version"), {},
                             QStringLiteral("no se pudo leer la versión de la estructura"));
  }

  qint64 dataVersion(SqlRunner& runner) const override {
    return runner.readNumber(QStringLiteral("PRAGMA data_version"), {},
                             QStringLiteral("no se pudo leer la versión de los datos"));
  }

  void checkCanDropColumn(SqlRunner& runner) const override {
    const QString doing = QStringLiteral("no se pudo consultar la versión de SQLite");
    QSqlQuery query = runner.run(QStringLiteral("SELECT sqlite_version()"), {}, doing);
    if (!query.next()) throw runner.failure(query.lastError(), doing);
    const QString version = query.value(0).toString();
    if (QVersionNumber::fromString(version) < QVersionNumber(3, 35)) {
      throw engine::engineFailure(runner.file(),
                                  QStringLiteral("la versión %1 de SQLite no puede borrar campos; "
                                                 "hace falta la 3.35 o posterior")
                                      .arg(version));
    }
  }

  SqlFailure classify(const QSqlError& error) const override {
    // The driver reports SQLite's extended result code; its low byte is the
    // primary code.
    const int code = error.nativeErrorCode().toInt();
    if (code == 1032) return SqlFailure::Moved;  // SQLITE_READONLY_DBMOVED
    switch (code & 0xff) {
      case 5:
        return SqlFailure::Locked;  // SQLITE_BUSY
      case 13:
        return SqlFailure::DiskFull;  // SQLITE_FULL
      case 11:                        // SQLITE_CORRUPT
      case 26:
        return SqlFailure::NotADatabase;  // SQLITE_NOTADB
      case 8:
        return SqlFailure::ReadOnly;  // SQLITE_READONLY
      case 1:                         // SQLITE_ERROR
        if (error.databaseText().contains(QLatin1String("no transaction is active"))) {
          return SqlFailure::NoTransaction;
        }
        return SqlFailure::Other;
      default:
        return SqlFailure::Other;
    }
  }
};

}  // namespace

std::shared_ptr<const SqlDialect> makeSqliteDialect() {
  return std::make_shared<SqliteDialect>();
}

std::unique_ptr<engine::Database> createSqliteDatabase(
    const QString& folder, const QString& fileName,
    const std::function<std::shared_ptr<SqlConnection>(const engine::ResolvedFile&)>& connect) {
  if (engine::nameHasFolder(fileName)) throw engine::nameWithFolder(fileName);
  engine::ResolvedFile file;
  file.name = engine::withExtension(fileName);
  file.path = QDir(folder).filePath(file.name);
  if (QFileInfo::exists(file.path)) {
    throw engine::engineFailure(file.name, QStringLiteral("ya existe un archivo con ese nombre"));
  }
  platform::NewFile created(file.path);
  if (!created.failure().isEmpty()) {
    throw engine::engineFailure(
        file.name,
        QStringLiteral("no se pudo crear el archivo: %1").arg(engine::legible(created.failure())));
  }
  if (const platform::Failure failure = created.close(); !failure.isEmpty()) {
    throw engine::engineFailure(
        file.name, QStringLiteral("no se pudo crear el archivo: %1").arg(engine::legible(failure)));
  }
  engine::PartialFile partial(file.path);
  std::shared_ptr<SqlConnection> connection = connect(file);
  // Writes the header: from now on the file is a database, not an empty file.
  connection->run(QStringLiteral("PRAGMA user_version = 0"), {},
                  QStringLiteral("no se pudo escribir la base de datos nueva"));
  std::unique_ptr<engine::Database> database = makeSqlDatabase(std::move(connection), fileName);
  partial.keep();
  return database;
}

}  // namespace zelandra::sql
