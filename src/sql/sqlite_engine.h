// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>

#include <memory>

namespace zelandra::sql {

// An engine on SQLite database files in `folder`, through Qt's QSQLITE driver, in
// the SQL of sqlite_dialect.h. Each open database is a connection of its own,
// removed again on Close.
//
// Files. A name is looked up in `folder` as resolveFile does (file_names.h):
// ".mdb" added when it has no extension, the exact name first, else the same name in
// another case. A name with a folder part is refused (invalid name); a missing file
// is fileNotFound and is never created by OpenDatabase. What the file holds is
// checked first (file_kind.h): an entry that is not a regular file is refused at
// once, an Access file is notADatabase named as such, anything else that is not
// SQLite (an empty file too) is "not a database". CreateDatabase makes a new file
// and refuses a name that exists exactly so.
//
// A table recordset reads one row at a time. Locks held by another program are
// waited for about 2.5 seconds, then give `locked`.
//
// `accessNotice`, when not empty, ends the message for an Access file: what the
// user needs to open it (e.g. the ODBC driver that is missing).
std::unique_ptr<engine::Engine> makeSqliteEngine(const QString& folder,
                                                 const QString& accessNotice = {});

}  // namespace zelandra::sql
