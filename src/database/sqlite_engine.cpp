#include "database/sqlite_engine.h"

#include "database/engine_error.h"
#include "database/nombres_fichero.h"
#include "database/sql_backend.h"
#include "database/sql_dialect.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <QVersionNumber>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace zelandra::database {

namespace {

// How long a statement waits for another program's lock before it fails.
constexpr int EsperaBloqueoMs = 2500;

// The size counts for Text only; declaredType sets it to 0 for the other types.
struct DeclaredType {
  FieldType type;
  int size;
};

// Tries the exact names first, for a declaration that is one word with an optional size, then
// falls back to searching for parts of names. VARCHAR(50) matches at once and gives Text of 50;
// DECIMAL(10,2) fails the pattern, contains none of the parts and ends as Memo.
DeclaredType declaredType(const QString& declared) {
  static const QRegularExpression simple(
      QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:\(\s*(\d+)\s*\))?\s*$)"));
  static const QRegularExpression bracketedSize(QStringLiteral(R"(\(\s*(\d+)\s*\))"));
  constexpr int unsizedText = 255;

  const QRegularExpressionMatch match = simple.match(declared);
  if (match.hasMatch()) {
    const QString name = match.captured(1).toUpper();
    const int size = match.captured(2).isEmpty() ? unsizedText : match.captured(2).toInt();
    if (name == QLatin1String("TEXT") || name == QLatin1String("VARCHAR") ||
        name == QLatin1String("CHAR")) {
      return {FieldType::Text, size};
    }
    if (name == QLatin1String("MEMO") || name == QLatin1String("LONGTEXT")) {
      return {FieldType::Memo, 0};
    }
    if (name == QLatin1String("BOOLEAN") || name == QLatin1String("YESNO") ||
        name == QLatin1String("BIT")) {
      return {FieldType::YesNo, 0};
    }
    if (name == QLatin1String("SMALLINT")) return {FieldType::Integer16, 0};
    if (name == QLatin1String("INTEGER") || name == QLatin1String("INT") ||
        name == QLatin1String("LONG")) {
      return {FieldType::Integer32, 0};
    }
    if (name == QLatin1String("REAL") || name == QLatin1String("DOUBLE") ||
        name == QLatin1String("FLOAT")) {
      return {FieldType::Double, 0};
    }
  }
  // Declarations written by other programs: read them as SQLite stores them.
  const QString upper = declared.toUpper();
  // The order decides when several parts occur, and INT comes first as in SQLite's affinity rules:
  // FLOATING POINT contains INT, so it reads as Integer32 and not as Double.
  if (upper.contains(QLatin1String("INT"))) return {FieldType::Integer32, 0};
  if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("TEXT"))) {
    // The size may stand anywhere in the declaration: NATIONAL CHARACTER (40) gives 40.
    const QRegularExpressionMatch size = bracketedSize.match(declared);
    return {FieldType::Text, size.hasMatch() ? size.captured(1).toInt() : unsizedText};
  }
  if (upper.contains(QLatin1String("REAL")) || upper.contains(QLatin1String("FLOA")) ||
      upper.contains(QLatin1String("DOUB"))) {
    return {FieldType::Double, 0};
  }
  return {FieldType::Memo, 0};
}

// The kind must be kept because the quotes are gone from the text: the string 'CHECK' and the
// keyword CHECK differ only by it.
struct Token {
  enum class Kind { Word, Identifier, String, Symbol };
  Kind kind;
  QString text;
};

// The tokens of an SQL statement, comments dropped, quotes resolved: enough to
// find a constraint without being fooled by the same text inside a literal.
std::vector<Token> tokens(const QString& sql) {
  std::vector<Token> result;
  const qsizetype length = sql.size();
  qsizetype i = 0;
  // Expects i on the opening quote and leaves it just past the closing one. A doubled quote stands
  // for one, so 'it''s' gives it's. Square brackets have no such escape and end at the first
  // closing bracket. Text that is never closed runs to the end of the statement.
  const auto quoted = [&](QChar close, Token::Kind kind) {
    QString text;
    ++i;
    while (i < length) {
      if (sql[i] == close) {
        if (close != QLatin1Char(']') && i + 1 < length && sql[i + 1] == close) {
          text += close;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      text += sql[i++];
    }
    result.push_back({kind, text});
  };
  while (i < length) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (sql.mid(i, 2) == QLatin1String("--")) {
      while (i < length && sql[i] != QLatin1Char('\n')) ++i;
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? length : end + 2;
    } else if (c == QLatin1Char('\'')) {
      quoted(QLatin1Char('\''), Token::Kind::String);
    } else if (c == QLatin1Char('"')) {
      quoted(QLatin1Char('"'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('`')) {
      quoted(QLatin1Char('`'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('[')) {
      quoted(QLatin1Char(']'), Token::Kind::Identifier);
    } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c.unicode() >= 0x80) {
      const qsizetype start = i;
      // Digits count too, so a number such as 255 comes out as a Word.
      while (i < length && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') ||
                            sql[i] == QLatin1Char('$') || sql[i].unicode() >= 0x80)) {
        ++i;
      }
      result.push_back({Token::Kind::Word, sql.mid(start, i - start)});
    } else {
      const QString pair = sql.mid(i, 2);
      // The pair <> has to be a single token, because refusingZeroLength compares one symbol with
      // it.
      const bool twoCharacters = pair == QLatin1String("<>") || pair == QLatin1String("!=") ||
                                 pair == QLatin1String("<=") || pair == QLatin1String(">=") ||
                                 pair == QLatin1String("==") || pair == QLatin1String("||");
      result.push_back({Token::Kind::Symbol, twoCharacters ? pair : QString(c)});
      i += twoCharacters ? 2 : 1;
    }
  }
  return result;
}

// The fields that a CREATE TABLE statement gives the constraint CHECK (name <> '').
QStringList refusingZeroLength(const QString& createTable) {
  const std::vector<Token> all = tokens(createTable);
  QStringList names;
  // Slides a window of six tokens: CHECK, (, name, <>, '' and ). Adding 5 to i, rather than
  // subtracting it from the unsigned size, avoids wrapping round when there are fewer than five
  // tokens.
  for (std::size_t i = 0; i + 5 < all.size(); ++i) {
    const bool match =
        all[i].kind == Token::Kind::Word &&
        all[i].text.compare(QLatin1String("CHECK"), Qt::CaseInsensitive) == 0 &&
        all[i + 1].kind == Token::Kind::Symbol && all[i + 1].text == QLatin1String("(") &&
        (all[i + 2].kind == Token::Kind::Identifier || all[i + 2].kind == Token::Kind::Word) &&
        all[i + 3].kind == Token::Kind::Symbol && all[i + 3].text == QLatin1String("<>") &&
        all[i + 4].kind == Token::Kind::String && all[i + 4].text.isEmpty() &&
        all[i + 5].kind == Token::Kind::Symbol && all[i + 5].text == QLatin1String(")");
    // The name comes from inside the constraint, not from the column it follows, so a check
    // written at table level counts as well.
    if (match) names.append(all[i + 2].text);
  }
  return names;
}

// A column default as PRAGMA table_info gives it (the SQL text of the expression),
// as a value of the field's kind; Null when it is not a plain literal.
Value storedDefault(const FieldDef& field, const QVariant& stored) {
  // No default clause, which is not the same as a default that cannot be read, though both give
  // Null.
  if (stored.isNull()) return {};
  QString text = stored.toString().trimmed();
  // Peels nested brackets: ((5)) becomes 5. An expression such as (1)+(2) loses its outer
  // characters too, but what remains is no literal and ends as Null.
  while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
    text = text.mid(1, text.size() - 2).trimmed();
  }
  Value literal;
  // The length test stops a lone quote from serving as both the opening and the closing one.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
    literal = Value(text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
  } else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
    // For SQLite, TRUE and FALSE are just the integers 1 and 0.
    literal = Value(static_cast<std::int32_t>(1));
  } else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    literal = Value(static_cast<std::int32_t>(0));
  } else {
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    bool real = false;
    const double number = text.toDouble(&real);
    // Whole numbers are tried first. One beyond 32 bits, such as 3000000000, is carried as a
    // double instead.
    if (whole && integer >= std::numeric_limits<std::int32_t>::min() &&
        integer <= std::numeric_limits<std::int32_t>::max()) {
      literal = Value(static_cast<std::int32_t>(integer));
    } else if (real) {
      literal = Value(number);
    } else {
      return {};
    }
  }
  // Up to here the literal has the kind its SQL text suggests; now it takes the kind of the field.
  // A mismatch yields Null rather than an exception, so an odd default does not keep the table
  // from being read.
  switch (field.Type) {
    case FieldType::Text:
    case FieldType::Memo:
      return Value(literal.toText());
    case FieldType::YesNo:
      if (literal.kind() == Value::Kind::Text) {
        // Only these exact spellings are accepted as text; any other string gives Null.
        if (literal.text() == QLatin1String("True")) return Value(true);
        if (literal.text() == QLatin1String("False")) return Value(false);
        return {};
      }
      // Any non-zero number is Yes, so defaults of 1 and -1 read the same.
      return Value(literal.toDouble() != 0.0);
    case FieldType::Integer16:
    case FieldType::Integer32: {
      std::int64_t number = 0;
      if (!literal.toWholeNumber(number)) return {};
      if (field.Type == FieldType::Integer16) {
        // A default of 40000 on a SMALLINT column does not fit in 16 bits and reads as Null.
        if (number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max()) {
          return {};
        }
        return Value(static_cast<std::int16_t>(number));
      }
      return Value(static_cast<std::int32_t>(number));
    }
    case FieldType::Double:
      if (literal.kind() == Value::Kind::Text) {
        bool ok = false;
        const double number = literal.text().toDouble(&ok);
        return ok ? Value(number) : Value();
      }
      return Value(literal.toDouble());
  }
  return {};
}

class SqliteDialect final : public SqlDialect {
 public:
  QString quote(const QString& identifier) const override {
    QString escaped = identifier;
    // A double quote inside a name is doubled, so that it does not end the identifier: a"b becomes
    // "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
  }

  // Each name written here is one that declaredType recognises in its first step, so a field comes
  // back with the same type and, for Text, the same size.
  QString typeName(const FieldDef& field) const override {
    switch (field.Type) {
      case FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(field.Size);
      case FieldType::Memo:
        return QStringLiteral("LONGTEXT");
      case FieldType::YesNo:
        return QStringLiteral("YESNO");
      case FieldType::Integer16:
        return QStringLiteral("SMALLINT");
      case FieldType::Integer32:
        return QStringLiteral("INTEGER");
      case FieldType::Double:
        return QStringLiteral("DOUBLE");
    }
    return QStringLiteral("LONGTEXT");
  }

  // refusingZeroLength looks for exactly this sequence of tokens, so the two must change together.
  // The check lets Null through, since NULL <> '' is NULL and SQL rejects a row only when a CHECK
  // is false; Null is left to NOT NULL.
  QString zeroLengthCheck(const QString& field) const override {
    return QStringLiteral("CHECK (%1 <> '')").arg(quote(field));
  }

  QString rowNumber() const override { return QStringLiteral("rowid"); }

  QString firstRowOnly(const QString& select) const override {
    return select + QStringLiteral(" LIMIT 1");
  }

  QString beginTransaction() const override {
    // Takes the write lock at once, so that a database held by another program
    // fails here rather than halfway through the changes.
    return QStringLiteral("BEGIN IMMEDIATE");
  }

  QStringList tableNames(SqlConnection& connection) const override {
    // In LIKE a bare underscore matches any character, so it is escaped: otherwise a user table
    // named sqlite2 would be hidden together with SQLite's internal tables.
    QSqlQuery query =
        connection.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                       {}, QStringLiteral("no se pudo leer la lista de tablas"));
    QStringList names;
    while (query.next()) names.append(query.value(0).toString());
    // next() returns false both at the end and on failure; only lastError tells a complete list
    // from one cut short.
    if (query.lastError().isValid()) {
      throw connection.failure(query.lastError(),
                               QStringLiteral("no se pudo leer la lista de tablas"));
    }
    return names;
  }

  std::optional<StoredLayout> readLayout(SqlConnection& connection,
                                         const QString& table) const override {
    const QString doing =
        QStringLiteral("no se pudo leer la estructura de la tabla '%1'").arg(table);
    // The name is matched without regard to ASCII case, and the spelling stored in the database is
    // the one used from here on.
    QSqlQuery master =
        connection.run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                      "AND name = ? COLLATE NOCASE"),
                       {table}, doing);
    if (!master.next()) {
      // A failed read must not pass for a missing table, which is reported as nullopt.
      if (master.lastError().isValid()) throw connection.failure(master.lastError(), doing);
      return std::nullopt;
    }
    StoredLayout layout;
    layout.table = master.value(0).toString();
    const QStringList refusing = refusingZeroLength(master.value(1).toString());

    QSqlQuery columns = connection.run(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?) "
                       "ORDER BY cid"),
        {layout.table}, doing);
    while (columns.next()) {
      FieldDef field;
      field.Name = columns.value(0).toString();
      const DeclaredType declared = declaredType(columns.value(1).toString());
      field.Type = declared.type;
      field.Size = declared.size;
      field.Required = columns.value(2).toInt() != 0;
      // Needs field.Type, so it must come after the declared type has been set.
      field.DefaultValue = storedDefault(field, columns.value(3));
      const bool text = field.Type == FieldType::Text || field.Type == FieldType::Memo;
      // SQLite ignores case in column names, so the constraint may spell the name differently from
      // the column.
      field.AllowZeroLength = text && !refusing.contains(field.Name, Qt::CaseInsensitive);
      layout.fields.push_back(std::move(field));
    }
    if (columns.lastError().isValid()) throw connection.failure(columns.lastError(), doing);
    return layout;
  }

  void checkCanDropColumn(SqlConnection& connection) const override {
    const QString doing = QStringLiteral("no se pudo consultar la versión de SQLite");
    QSqlQuery query = connection.run(QStringLiteral("SELECT sqlite_version()"), {}, doing);
    if (!query.next()) throw connection.failure(query.lastError(), doing);
    const QString version = query.value(0).toString();
    // DROP COLUMN arrived in SQLite 3.35. The parts are compared as numbers, so 3.9 counts as
    // older than 3.35, which a comparison of strings would get wrong.
    if (QVersionNumber::fromString(version) < QVersionNumber(3, 35)) {
      throw engineFailure(connection.file(),
                          QStringLiteral("la versión %1 de SQLite no puede borrar campos; "
                                         "hace falta la 3.35 o posterior")
                              .arg(version));
    }
  }

  SqlFailure classify(const QSqlError& error) const override {
    // The driver reports SQLite's extended result code; its low byte is the
    // primary code.
    switch (error.nativeErrorCode().toInt() & 0xff) {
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
        // SQLITE_ERROR is a general code shared by many failures, so only the message can single
        // out a COMMIT or ROLLBACK without a transaction.
        if (error.databaseText().contains(QLatin1String("no transaction is active"))) {
          return SqlFailure::NoTransaction;
        }
        return SqlFailure::Other;
      default:
        return SqlFailure::Other;
    }
  }
};

// Refuses a file that SQLite would not read as a database, before SQLite sees it:
// SQLite takes an empty file for a new database and says little about others.
void checkHeader(const FicheroResuelto& file, const QString& avisoAccess) {
  QFile content(file.ruta);
  if (!content.open(QIODevice::ReadOnly)) {
    throw engineFailure(file.nombre, QStringLiteral("no se puede leer el archivo. Compruebe que "
                                                    "tiene permiso para abrirlo."));
  }
  // SQLite's header is 100 bytes long. A shorter file just gives fewer bytes, which then fail the
  // comparisons below.
  const QByteArray header = content.read(100);
  // The signature is 16 bytes, with the final zero byte included in the comparison.
  if (header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return;
  // Both Access names are 15 characters long and start at byte 4, so one slice serves for the two.
  const QByteArray jet = header.mid(4, 15);
  if (jet == QByteArrayLiteral("Standard Jet DB") || jet == QByteArrayLiteral("Standard ACE DB")) {
    QString why = QStringLiteral(
        "es una base de datos de Access, y este programa abre bases de "
        "datos SQLite.");
    if (!avisoAccess.isEmpty()) why += QLatin1Char(' ') + avisoAccess;
    throw notADatabase(file.nombre, why);
  }
  throw notADatabase(file.nombre, QStringLiteral("no es una base de datos."));
}

class SqliteEngine final : public Engine {
 public:
  SqliteEngine(QString folder, QString avisoAccess)
      : folder_(std::move(folder)),
        avisoAccess_(std::move(avisoAccess)),
        dialect_(std::make_shared<SqliteDialect>()) {}

  // The header is checked before connecting, so that a foreign file gets its specific message
  // instead of SQLite's general one.
  std::unique_ptr<Database> OpenDatabase(const QString& fileName) override {
    const FicheroResuelto file = ficheroExistente(folder_, fileName);
    checkHeader(file, avisoAccess_);
    std::shared_ptr<SqlConnection> connection = connect(file);
    // SQLite reads the file only at the first statement: a lock, or damage past
    // the header, shows here rather than at some later operation.
    connection->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {},
                    QStringLiteral("no se pudo leer la base de datos"));
    return makeSqlDatabase(std::move(connection), fileName);
  }

  // Uses the same connect as OpenDatabase. Because that one opens existing files only, the file
  // has to be on disk by the time the callback runs.
  std::unique_ptr<Database> CreateDatabase(const QString& fileName) override {
    return creaBaseSqlite(folder_, fileName,
                          [this](const FicheroResuelto& file) { return connect(file); });
  }

 private:
  // A null connection means failure, with the reason left in failed; it is turned into an
  // exception that names the file.
  std::shared_ptr<SqlConnection> connect(const FicheroResuelto& file) {
    QSqlError failed;
    auto connection = abreConexion(
        dialect_, QStringLiteral("QSQLITE"), QStringLiteral("libqt6sql6-sqlite"), file,
        [&file](QSqlDatabase& database) {
          // "mode=rw" opens an existing file only: SQLite would otherwise create one.
          QUrl uri = QUrl::fromLocalFile(file.ruta);
          uri.setQuery(QStringLiteral("mode=rw"));
          database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
          // Without QSQLITE_OPEN_URI the whole file: address would be taken as a plain file name
          // and mode=rw would have no effect.
          database.setConnectOptions(
              QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(EsperaBloqueoMs));
        },
        failed);
    if (connection) return connection;
    throw sqlFailure(*dialect_, failed, file.nombre, QStringLiteral("no se pudo abrir el archivo"));
  }

  QString folder_;
  QString avisoAccess_;
  std::shared_ptr<const SqlDialect> dialect_;
};

}  // namespace

std::unique_ptr<Engine> makeSqliteEngine(const QString& folder) {
  return std::make_unique<SqliteEngine>(folder, QString());
}

std::unique_ptr<Engine> makeSqliteEngineConAviso(const QString& folder,
                                                 const QString& avisoAccess) {
  return std::make_unique<SqliteEngine>(folder, avisoAccess);
}

std::shared_ptr<const SqlDialect> makeSqliteDialect() {
  return std::make_shared<SqliteDialect>();
}

}  // namespace zelandra::database
