#pragma once

#include "database/engine.h"

#include <QString>

#include <memory>

namespace zelandra::database {

class SqlDialect;

// An engine on SQLite database files in `folder`, through Qt's QSQLITE driver.
// Each open database is a connection of its own, removed again on Close.
//
// Files. A name is looked up in `folder` as resuelveFichero does (nombres_fichero.h):
// ".mdb" added when it has no extension, the exact name first, else the same name in
// another case. A name with a folder part is refused (invalid name); a missing file
// is fileNotFound and is never created by OpenDatabase. A file that is not SQLite
// fails with notADatabase: an Access file ("Standard Jet DB" or "Standard ACE DB" at
// byte 4) is named as such, anything else (an empty file too) is "not a database".
// CreateDatabase makes a new file and refuses a name that exists exactly so.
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
// a CHECK of that form (spacing and case of CHECK free) naming the field; every other
// text column allows "". SQLite enforces the constraint too, for other programs.
// A field default that is not a plain literal (CURRENT_TIMESTAMP) reads as Null.
//
// Rows are addressed by rowid; a table recordset reads one row at a time. Locks
// held by another program are waited for about 2.5 seconds, then give `locked`.
// Transactions are BEGIN IMMEDIATE / COMMIT / ROLLBACK, layout changes included.
std::unique_ptr<Engine> makeSqliteEngine(const QString& folder);

// The same engine; the message for an Access file ends with `avisoAccess` (what
// the user needs to open it, e.g. the ODBC driver that is missing).
std::unique_ptr<Engine> makeSqliteEngineConAviso(const QString& folder, const QString& avisoAccess);

// The SQL dialect of this engine, for another engine that reaches SQLite files by
// another driver (the SQLite ODBC driver).
std::shared_ptr<const SqlDialect> makeSqliteDialect();

}  // namespace zelandra::database
