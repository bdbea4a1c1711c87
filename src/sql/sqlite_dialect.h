// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/file_names.h"
#include "sql/sql_connection.h"
#include "sql/sql_dialect.h"

#include <QString>

#include <functional>
#include <memory>

namespace zelandra::sql {

// The SQL of SQLite database files, whichever driver reaches them (Qt's QSQLITE,
// or the SQLite ODBC driver).
//
// Declared types, read back (case ignored, spaces allowed around a size):
//   TEXT(n), VARCHAR(n), CHAR(n)      Text, Size n
//   TEXT, VARCHAR, CHAR               Text, Size 255
//   MEMO, LONGTEXT                    Memo
//   BOOLEAN, YESNO, BIT               YesNo, stored 0/1 (any non-zero reads Yes)
//   SMALLINT                          Integer16
//   INTEGER, INT, LONG                Integer32
//   REAL, DOUBLE, FLOAT               Double
// Any other declaration follows SQLite's own affinity rules: containing "INT" is
// Integer32; "CHAR" or "TEXT" is Text of the size in brackets, else 255; "CLOB" is
// Memo; "REAL", "FLOA" or "DOUB" is Double; anything else (none, BLOB, NUMERIC,
// DATE...) is Memo.
// Written for a FieldDef: Text TEXT(Size), Memo LONGTEXT, YesNo YESNO, Integer16
// SMALLINT, Integer32 INTEGER, Double DOUBLE. (Not MEMO: SQLite gives that name
// numeric affinity and would store the text "007" as the number 7.)
// Required is NOT NULL; DefaultValue is DEFAULT with the value as an SQL literal.
// A text or memo field that refuses "" carries the column constraint
//   CHECK ("Name" <> '')
// and reads back AllowZeroLength false exactly when the table's CREATE statement has
// a CHECK of that form naming the field (sqlite_ddl.h); every other text column
// allows "". SQLite enforces the constraint too, for other programs.
// A field default that is not a plain literal (CURRENT_TIMESTAMP) reads as Null.
//
// Rows are addressed by rowid. Transactions are BEGIN IMMEDIATE / COMMIT /
// ROLLBACK, layout changes included.
std::shared_ptr<const SqlDialect> makeSqliteDialect();

// Creates the SQLite database `fileName` in `folder`: the file of that exact name
// (on a file system that tells case apart, "DATOS.MDB" is a new file beside
// "Datos.mdb") is made exclusively, so that of two programs creating it one fails,
// then opened through `connect` and given its header. The file is removed again
// when a step fails. engineFailure when the name exists or the file cannot be made.
std::unique_ptr<engine::Database> createSqliteDatabase(
    const QString& folder, const QString& fileName,
    const std::function<std::shared_ptr<SqlConnection>(const engine::ResolvedFile&)>& connect);

}  // namespace zelandra::sql
