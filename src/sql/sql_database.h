// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "sql/sql_connection.h"

#include <QString>

#include <memory>

namespace zelandra::sql {

// A Database on `connection` implementing engine.h in SQL, the statements built
// from the connection's dialect. `name` is what Name() answers. Its recordsets
// (sql_recordset.h) hold the address of their current row and read one row at a
// time, so that their cost depends on the query, not on the size of the table.
std::unique_ptr<engine::Database> makeSqlDatabase(std::shared_ptr<SqlConnection> connection,
                                                  const QString& name);

}  // namespace zelandra::sql
