// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/file_names.h"
#include "sql/sql_dialect.h"

#include <QString>

#include <memory>

namespace zelandra::sql {

// Writes the SQLite database `source`, as last committed, into the new file
// `destination` (which the caller removes if this throws, and flushes to the disk
// if it keeps it). Safe while any connection of this process holds the write lock
// on `source`: nothing here opens the file outside SQLite, whose locks a stray
// close() would drop on POSIX systems.
//
// The fastest consistent way available, each measured by bench/run:
//  - the file's bytes, read through SQLite's own handle under a read lock (no other
//    connection can write the file meanwhile, and a journal left by a crash has
//    been rolled back): a database in rollback-journal mode below 1 GiB;
//  - SQLite's online backup: a database in WAL mode, whose last commits may be in
//    the WAL, or one whose lock bytes (at 1 GiB) a reader may not read on Windows;
//  - VACUUM INTO through Qt's driver, on a connection in `dialect` (which names
//    its errors), when this program's SQLite is not the one that Qt's driver uses:
//    two copies of SQLite in one process must never open the same file.
// Throws diskFull naming the copy when the disk fills, locked when another program
// keeps the database from being read, engineFailure otherwise.
void copySqliteFile(const std::shared_ptr<const SqlDialect>& dialect,
                    const engine::ResolvedFile& source, const QString& destination);

// How copySqliteFile copies `source`, and the copy made one given way: for tests
// and benchmarks (the bytes of a database in WAL mode miss its last commits).
enum class SqliteCopyWay { Bytes, Backup, Vacuum };
SqliteCopyWay sqliteCopyWay(const engine::ResolvedFile& source);
void copySqliteFileBy(SqliteCopyWay way, const std::shared_ptr<const SqlDialect>& dialect,
                      const engine::ResolvedFile& source, const QString& destination);

// Whether the SQLite that this program links is the very one that Qt's QSQLITE
// driver runs (the same library in the process, not only the same version).
bool qtUsesOurSqlite();

}  // namespace zelandra::sql
