// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "sql/sqlite_odbc_dialect.h"

#include <QString>

#include <memory>

namespace zelandra::sql {

// The Access ODBC driver of Windows, and the connection string that reaches an
// Access file through it; %1 is the file's full path.
inline const QString AccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
// Jet 4.0's driver, which every Windows carries for 32-bit programs.
inline const QString JetDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
inline const QString AccessConnectionTemplate =
    QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=%1");

// The SQLite 3 ODBC driver (Debian's libsqliteodbc) and its connection string.
inline const QString SqliteOdbcDriver = QStringLiteral("SQLite3");
inline const QString SqliteOdbcConnectionTemplate = QStringLiteral("Driver={SQLite3};Database=%1");

// The SQL a driver speaks: "SQLite3" (case ignored) speaks SQLite's; any other
// driver is taken for an Access driver.
enum class OdbcDialect { Access, Sqlite };
OdbcDialect dialectOfDriver(const QString& driver);

// The connection string for the file `path`: `connectionTemplate` with %1 replaced
// by the path. An empty template is the driver's own: for SQLite
// "Driver={NAME};Database=%1", for Access "Driver={NAME};DBQ=%1"
// (AccessConnectionTemplate when `driver` is empty too).
QString connectionString(const QString& driver, const QString& connectionTemplate,
                         const QString& path);

// An engine on the database files of `folder` through ODBC (Qt's QODBC driver and
// the system's driver manager). `driver` names the ODBC driver (empty:
// AccessDriver) and picks the dialect; `connectionTemplate` as connectionString.
// `rows` says how rows are addressed through the SQLite driver
// (sqlite_odbc_dialect.h); with an Access driver they are always addressed as on
// an Access file.
//
// Files are looked up as resolveFile does (file_names.h); a name with a folder
// part is refused, a missing file is fileNotFound and never created by
// OpenDatabase. The file must be of the driver's kind (file_kind.h: an SQLite file
// for the SQLite driver, a Jet/ACE file for Access), else notADatabase, naming an
// Access file as such; an entry that is not a regular file is refused before any
// driver sees it. A driver that is not installed is engineFailure naming it.
//
// With the SQLite driver the tables, types and constraints are those of the
// SQLite engine (sqlite_dialect.h), CreateDatabase makes a new SQLite file, locks
// held by another program are waited for about 2.5 seconds and then give
// `locked` (";Timeout=2500" is added to a connection string that sets no
// Timeout), and transactions go through the driver. With an Access driver the SQL
// is access_dialect.h's, and CreateDatabase is refused: Access files are made by
// Access.
std::unique_ptr<engine::Engine> makeOdbcEngine(const QString& folder, const QString& driver = {},
                                               const QString& connectionTemplate = {},
                                               OdbcRows rows = OdbcRows::ByRowNumber);

}  // namespace zelandra::sql
