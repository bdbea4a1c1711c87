// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sql/sql_dialect.h"

#include <memory>

namespace zelandra::sql {

// The SQL of Access (Jet/ACE) databases through the Access ODBC driver.
//
// Names in [brackets]. Declared types written: Text TEXT(Size), Memo MEMO, YesNo
// YESNO, Integer16 SMALLINT, Integer32 LONG, Double DOUBLE; Required is NOT NULL,
// DefaultValue DEFAULT with the value as a Jet literal (Yes/No as True/False).
// Jet keeps "allow zero length" as a field property that its SQL cannot set: the
// column definition carries no constraint for it, and the engine's own check
// (conversion.h) is what refuses "" before it reaches the file.
//
// The layout is read from the driver's column catalogue (SQLColumns, through
// QSqlDatabase::record): fields in table order, Text sizes as declared, types by
// their ODBC SQL type (VARCHAR/WVARCHAR/CHAR Text, LONGVARCHAR Memo, BIT YesNo,
// SMALLINT/TINYINT Integer16, INTEGER Integer32, REAL/FLOAT/DOUBLE/NUMERIC
// Double). Every text field reads AllowZeroLength true.
//
// Transactions go through the driver (transactionsThroughDriver); a driver
// without them makes BeginTrans fail. Layout changes are made each on its own,
// outside a transaction (layoutInTransaction): Jet locks a table changed inside
// one until it ends. The first row of a SELECT is SELECT TOP 1.
//
// Rows: Jet has no row number that outlives a statement. A row is addressed by
// the table's primary key (the driver's SQLPrimaryKeys, or its best unique index),
// or, in a table without one, by its place and its values (SqlDialect's
// rowAddressing, sql_rows.h); the AutoNumber of a row just added is
// SELECT @@IDENTITY. Jet has no INSERT ... DEFAULT VALUES: a row with no value set
// is refused.
std::shared_ptr<const SqlDialect> makeAccessDialect();

}  // namespace zelandra::sql
