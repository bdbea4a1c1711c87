// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sql/sql_dialect.h"

#include <memory>

namespace zelandra::sql {

// How rows are addressed through the SQLite ODBC driver: by SQLite's rowid, or as
// on an Access file, by the table's primary key or by all the values of the row.
// The second runs here, on SQLite files, the addressing that Access files need.
enum class OdbcRows { ByRowNumber, AsAccess };

// SQLite's SQL (sqlite_dialect.h), with what differs when it is reached through
// the SQLite ODBC driver: transactions by the driver's autocommit switch, the new
// row's rowid asked for (last_insert_rowid()), failures as that driver words them,
// and rows addressed as `rows` says.
std::shared_ptr<const SqlDialect> makeSqliteOdbcDialect(OdbcRows rows);

}  // namespace zelandra::sql
