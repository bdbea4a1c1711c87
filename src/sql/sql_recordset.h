// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "sql/sql_connection.h"
#include "sql/sql_where.h"

#include <memory>
#include <optional>

namespace zelandra::sql {

// A recordset on the table of `layout` through `connection`: of the rows that
// `where` selects (a query's conditions, and the rows the recordset adds itself),
// or of the whole table without it. It holds the address of its current row
// (sql_rows.h) and reads one row at a time, so that its cost depends on the
// rows it visits, not on the size of the table.
std::unique_ptr<engine::Recordset> makeSqlRecordset(std::shared_ptr<SqlConnection> connection,
                                                    StoredLayout layout,
                                                    std::optional<Where> where);

}  // namespace zelandra::sql
