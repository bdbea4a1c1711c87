// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "engine/file_names.h"
#include "sql/sql_runner.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace zelandra::sql {

// What a failed SQL statement means to the system, whatever driver reported it.
enum class SqlFailure {
  Locked,         // another program holds the database
  DiskFull,       // the disk (or the database's size limit) is full
  NotADatabase,   // the file is not a database of this engine, or is damaged
  ReadOnly,       // the file or its folder cannot be written
  Moved,          // another program put another file in its place while it was open
  NoTransaction,  // COMMIT or ROLLBACK found no open transaction
  Other,
};

// A table's layout as stored.
struct StoredLayout {
  QString table;  // the table's name as stored (the lookup ignores case)
  std::vector<engine::FieldDef> fields;
};

// How a table's rows are told apart.
struct RowAddressing {
  // Positions in the layout of the fields whose values name a row, in the order
  // rows are visited; empty with the engine's rowNumber.
  std::vector<int> fields;
  // No two rows share those values (a row number, a primary key). When false, a
  // row is its place among the rows as the database returns them, and those
  // values name it when it is changed (sql_rows.h).
  bool unique = true;
};

// The parts of the SQL text, and of reading the catalogue back, that differ from
// one SQL engine to another. The shared SQL backend (sql_database.h, sql_recordset.h) builds every
// statement from these pieces and does everything else itself; a dialect reaches
// the database only through the SqlRunner it is handed.
class SqlDialect {
 public:
  virtual ~SqlDialect() = default;

  // A table or field name as it appears in SQL text.
  virtual QString quote(const QString& identifier) const = 0;

  // The declared type written for a field, e.g. "TEXT(6)".
  virtual QString typeName(const engine::FieldDef& field) const = 0;

  // The column definition of CREATE TABLE and ADD COLUMN for `field`, whose
  // DefaultValue already has the field's kind (Null: no default). The default
  // form: name, type, NOT NULL when Required, DEFAULT, zeroLengthCheck when a text
  // or memo field refuses "".
  virtual QString columnDefinition(const engine::FieldDef& field, const QString& table) const;

  // The condition that `column`, a text, equals the value bound to its '?', every
  // character compared exactly, case included: "column = ?" where the engine
  // compares text so.
  virtual QString textEquals(const QString& column) const {
    return column + QStringLiteral(" = ?");
  }

  // The column constraint that refuses "" in the named field.
  virtual QString zeroLengthCheck(const QString& field) const = 0;

  // A value as an SQL literal, for DEFAULT clauses, which take no parameters.
  // Throws typeConversion for a value the engine cannot write (an infinite number).
  QString literal(const engine::Value& value, const QString& field, const QString& table) const;

  // A Yes/No value as a literal: 1 and 0 unless the engine spells them otherwise.
  virtual QString booleanLiteral(bool yes) const {
    return yes ? QStringLiteral("1") : QStringLiteral("0");
  }

  // The engine's own number of a row, valid for as long as the row exists
  // (SQLite's rowid); empty when the engine has none, and rows are addressed by
  // rowAddressing's fields instead.
  virtual QString rowNumber() const { return {}; }

  // How the rows of `layout` are told apart. With a rowNumber, by it. Otherwise by
  // `primaryKey`, the names of the fields of the table's primary key as the
  // driver's catalogue reports them (asked for only without a rowNumber); and a
  // table without one by the values of its row, Memo fields apart (Jet compares
  // only part of a Memo), at most 40 of them.
  virtual RowAddressing rowAddressing(const StoredLayout& layout,
                                      const QStringList& primaryKey) const;

  // The INSERT of a row whose every field takes its default; `table` is quoted.
  virtual QString insertDefaults(const QString& table) const {
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
  }

  // A complete SELECT (ORDER BY included) cut to its first row.
  virtual QString firstRowOnly(const QString& select) const = 0;

  // Writes a consistent copy of the database file `source`, which a connection
  // holds, into the new file `destination` (Database::CopyTo, through
  // copyDatabaseFile): SQLite through SQLite itself (sqlite_file_copy.h), under a
  // read lock of a second connection, which sees the last committed state;
  // Access, whose engine offers no such means through ODBC, by copying the file's
  // bytes. Never an SQLite file opened by this program outside SQLite: closing it
  // would release the locks SQLite holds on it, and another program could write
  // while nobody is looking.
  virtual void copyFile(const engine::ResolvedFile& source, const QString& destination) const = 0;

  // What the engine's own check finds damaged in the file, one defect a line
  // (Database::QuickCheck); empty when nothing, or when the engine has no such
  // check.
  virtual QStringList quickCheck(SqlRunner&) const { return {}; }

  // The number that another connection's commit changes (Database::DataVersion);
  // 0 where the engine has none.
  virtual qint64 dataVersion(SqlRunner&) const { return 0; }

  // Whether a connection keeps the statements that read one row prepared for their
  // next run (SqlConnection::readFirst). Then a recordset finds its rows by their
  // key alone and reads a row's values when a field is read: two runs of kept
  // statements cost less than one statement prepared afresh, which is what a
  // recordset otherwise pays for every row.
  virtual bool keepsStatements() const { return false; }

  // The statement that begins a transaction for reading as one
  // (Database::BeginReading); empty where the engine cannot.
  virtual QString readTransaction() const { return {}; }

  // Whether layout changes may run inside a transaction (Database::LayoutInTransaction).
  virtual bool layoutInTransaction() const { return true; }

  // The statement that begins a transaction.
  virtual QString beginTransaction() const = 0;

  // The statement that begins a transaction that keeps readers out too
  // (Database::BeginExclusiveTrans); beginTransaction where the engine has none.
  virtual QString exclusiveTransaction() const { return beginTransaction(); }

  // True when transactions go through the driver's own calls (ODBC's autocommit
  // switch) instead of the statements beginTransaction, COMMIT and ROLLBACK. A
  // driver without transactions then makes BeginTrans fail: nothing is changed
  // without one.
  virtual bool transactionsThroughDriver() const { return false; }

  // The number the database itself gave the row that `insert`, an INSERT just run
  // through `runner`, added: its rowNumber, or the AutoNumber of its key. By
  // default what the driver reports (QSqlQuery::lastInsertId).
  virtual QVariant generatedKey(SqlRunner& runner, const QSqlQuery& insert) const;

  // The user tables, in the order the catalogue lists them.
  virtual QStringList tableNames(SqlRunner& runner) const = 0;

  // The layout of `table`, found ignoring case; nothing when there is no such table.
  virtual std::optional<StoredLayout> readLayout(SqlRunner& runner, const QString& table) const = 0;

  // A number that changes whenever a layout in the file changes, through any
  // connection, so that layouts read at the same number may be used again;
  // nothing where the engine offers no such number, and then every layout is
  // read afresh.
  virtual std::optional<qint64> layoutsVersion(SqlRunner&) const { return std::nullopt; }

  // Where the engine keeps layouts versioned (layoutsVersion), the layout of every
  // table at once, in one statement, rather than each with statements of its own;
  // nothing where it cannot (then readLayout reads them one by one).
  virtual std::optional<std::vector<StoredLayout>> readAllLayouts(SqlRunner&) const {
    return std::nullopt;
  }

  // Deleting a column may need a minimum engine version; throws engineFailure when
  // this database cannot do it.
  virtual void checkCanDropColumn(SqlRunner& runner) const = 0;

  virtual SqlFailure classify(const QSqlError& error) const = 0;
};

}  // namespace zelandra::sql
