#pragma once

#include "database/engine.h"

#include <QString>

#include <memory>

namespace zelandra::database {

// The Access ODBC driver of Windows, and the connection string that reaches an
// Access file through it; %1 is the file's full path.
inline const QString ControladorAccess = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
inline const QString PlantillaAccess =
    QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=%1");

// The SQLite 3 ODBC driver (Debian's libsqliteodbc) and its connection string.
inline const QString ControladorSqliteOdbc = QStringLiteral("SQLite3");
inline const QString PlantillaSqliteOdbc = QStringLiteral("Driver={SQLite3};Database=%1");

// The SQL a driver speaks: "SQLite3" (case ignored) speaks SQLite's; any other
// driver is taken for an Access driver.
enum class DialectoOdbc { Access, Sqlite };
DialectoOdbc dialectoDelControlador(const QString& controlador);

// The connection string for the file `ruta`: `plantilla` with %1 replaced by the
// path. An empty `plantilla` is the driver's own: for SQLite
// "Driver={NAME};Database=%1", for Access "Driver={NAME};DBQ=%1" (PlantillaAccess
// when `controlador` is empty too).
QString cadenaDeConexion(const QString& controlador, const QString& plantilla, const QString& ruta);

// How rows are addressed through the SQLite driver: by SQLite's rowid, or as on
// an Access file, by the table's primary key or by all the values of the row.
// The second runs here, on SQLite files, the addressing that Access files need.
// With an Access driver rows are always addressed as on an Access file.
enum class FilasOdbc { PorNumeroDeFila, ComoAccess };

// An engine on the database files of `folder` through ODBC (Qt's QODBC driver and
// the system's driver manager). `controlador` names the ODBC driver (empty:
// ControladorAccess) and picks the dialect; `plantilla` as cadenaDeConexion.
//
// Files are looked up as resuelveFichero does (nombres_fichero.h); a name with a
// folder part is refused, a missing file is fileNotFound and never created by
// OpenDatabase. The file must be of the driver's kind (an SQLite file for the
// SQLite driver, a Jet/ACE file for Access), else notADatabase, naming an Access
// file as such. A driver that is not installed is engineFailure naming it.
//
// With the SQLite driver the tables, types and constraints are those of the
// SQLite engine (sqlite_engine.h), CreateDatabase makes a new SQLite file, locks
// held by another program are waited for about 2.5 seconds and then give
// `locked` (";Timeout=2500" is added to a connection string that sets no
// Timeout), and transactions go through the driver. With an Access driver the SQL
// is access_dialect.h's, and CreateDatabase is refused: Access files are made by
// Access.
std::unique_ptr<Engine> makeOdbcEngine(const QString& folder, const QString& controlador = {},
                                       const QString& plantilla = {},
                                       FilasOdbc filas = FilasOdbc::PorNumeroDeFila);

}  // namespace zelandra::database
