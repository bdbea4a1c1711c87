// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_odbc_dialect.h"

#include "sql/sqlite_dialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zelandra::sql {

namespace {

// Speaks SQLite's SQL over an ODBC connection by forwarding most calls to an inner SQLite dialect,
// so the two cannot drift apart. Transactions, generated keys, row addressing and error
// classification are answered here instead. The inner dialect is created with the object and both
// members keep their values from then on, so the only state is fixed at construction.
class SqliteOdbcDialect final : public SqlDialect {
 public:
  explicit SqliteOdbcDialect(bool rowNumber)
      : sqlite_(makeSqliteDialect()), rowNumber_(rowNumber) {}

  QString quote(const QString& identifier) const override { return sqlite_->quote(identifier); }
  QString typeName(const engine::FieldDef& field) const override {
    return sqlite_->typeName(field);
  }
  QString columnDefinition(const engine::FieldDef& field, const QString& table) const override {
    return sqlite_->columnDefinition(field, table);
  }
  QString zeroLengthCheck(const QString& field) const override {
    return sqlite_->zeroLengthCheck(field);
  }
  // An empty string says there is no row number to address rows by, which leaves the primary key
  // or the whole row's values.
  QString rowNumber() const override { return rowNumber_ ? sqlite_->rowNumber() : QString(); }
  QString firstRowOnly(const QString& select) const override {
    return sqlite_->firstRowOnly(select);
  }
  // Empty because no BEGIN statement is to be sent: transactionsThroughDriver() below hands that
  // task to the driver.
  QString beginTransaction() const override { return {}; }
  bool transactionsThroughDriver() const override { return true; }

  // SQLite keeps the last rowid per connection, so this must run on the connection that did the
  // insert, before another insert there replaces the value. The insert's own query is not needed.
  QVariant generatedKey(SqlRunner& runner, const QSqlQuery&) const override {
    const QString doing = QStringLiteral("no se pudo leer el registro añadido");
    QSqlQuery query = runner.run(QStringLiteral("SELECT last_insert_rowid()"), {}, doing);
    if (!query.next()) throw runner.failure(query.lastError(), doing);
    return query.value(0);
  }

  QStringList tableNames(SqlRunner& runner) const override { return sqlite_->tableNames(runner); }
  std::optional<StoredLayout> readLayout(SqlRunner& runner, const QString& table) const override {
    return sqlite_->readLayout(runner, table);
  }
  QStringList quickCheck(SqlRunner& runner) const override { return sqlite_->quickCheck(runner); }
  qint64 dataVersion(SqlRunner& runner) const override { return sqlite_->dataVersion(runner); }
  void copyFile(const engine::ResolvedFile& source, const QString& destination) const override {
    sqlite_->copyFile(source, destination);
  }
  void checkCanDropColumn(SqlRunner& runner) const override { sqlite_->checkCanDropColumn(runner); }

  SqlFailure classify(const QSqlError& error) const override {
    // The driver passes SQLite's result code as the native error and its message
    // as the text; the text is what survives every version of Qt's ODBC driver.
    const QString text = error.databaseText();
    // SQLite words a lock held by another connection and a conflict over one table differently,
    // and neither text contains the other, so both are tested.
    if (text.contains(QLatin1String("database is locked")) ||
        text.contains(QLatin1String("database table is locked"))) {
      return SqlFailure::Locked;
    }
    if (text.contains(QLatin1String("database or disk is full"))) return SqlFailure::DiskFull;
    if (text.contains(QLatin1String("file is not a database")) ||
        text.contains(QLatin1String("database disk image is malformed"))) {
      return SqlFailure::NotADatabase;
    }
    // Matches part of SQLite's "attempt to write a readonly database". Matching is case-sensitive,
    // and unrecognised text falls through to Other.
    if (text.contains(QLatin1String("readonly database"))) return SqlFailure::ReadOnly;
    return SqlFailure::Other;
  }

 private:
  std::shared_ptr<const SqlDialect> sqlite_;
  bool rowNumber_;
};

}  // namespace

std::shared_ptr<const SqlDialect> makeSqliteOdbcDialect(OdbcRows rows) {
  return std::make_shared<SqliteOdbcDialect>(rows == OdbcRows::ByRowNumber);
}

}  // namespace zelandra::sql
