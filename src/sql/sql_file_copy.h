// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/file_names.h"
#include "sql/sql_dialect.h"

#include <QString>

namespace zelandra::sql {

// Writes a consistent copy of the database file `source` into the new file
// `destination` (a full path that must not exist) as `dialect` makes it
// (SqlDialect::copyFile). Throws diskFull or engineFailure naming the copy; a copy
// half written is removed.
void copyDatabaseFile(const SqlDialect& dialect, const engine::ResolvedFile& source,
                      const QString& destination);

// Copies the bytes of `source` into `destination`; engineFailure naming the copy
// when it cannot.
void copyFileBytes(const engine::ResolvedFile& source, const QString& destination);

}  // namespace zelandra::sql
