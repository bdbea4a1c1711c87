#pragma once

#include "database/file_names.h"
#include "sql/sql_dialect.h"

#include <QString>

namespace zelandra::database {

// Writes a consistent copy of the database file `source` into the new file
// `destination` (a full path that must not exist), as `how` says
// (SqlDialect::FileCopy). VACUUM INTO goes through a connection of its own,
// opened read-only: it reads the last committed state, and a connection that holds
// the write lock on `source` keeps every other writer out meanwhile. Throws
// diskFull or engineFailure naming the copy; a copy half written is removed.
void copyDatabaseFile(SqlDialect::FileCopy how, const ResolvedFile& source,
                      const QString& destination);

}  // namespace zelandra::database
