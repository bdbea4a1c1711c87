// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "tesmora/localiza_ficheros.h"

#include <QString>
#include <QStringList>

#include <memory>

// Which engine opens the databases of a working folder: the program's wiring,
// the one place that knows every engine.

namespace zelandra::app {

// The driver of `instalados` that opens Access files: AccessDriver (ACE, which
// also reads .accdb) when it is there, else JetDriver (Jet 4.0, on every Windows
// for 32-bit programs), else the first whose name holds "Microsoft Access Driver"
// (case ignored); empty when there is none.
QString controladorAccess(const QStringList& instalados);

// True when the registry LibrosGuardia of `carpeta` is an Access (Jet/ACE) file,
// or the contest database `ficheros` names is.
bool carpetaDeAccess(const QString& carpeta, const tesmora::Ficheros& ficheros);

// The engine for `carpeta`, and the databases LocalizaFicheros finds through it.
// A `carpeta` that does not exist, or is not a folder, throws FileNotFound naming
// it as the user's system writes it (tesmora::compruebaCarpetaDeTrabajo). `motor` "sqlite"
// is the SQLite engine; "odbc" the ODBC engine with `controladorOdbc` (empty: the installed Access
// driver, else AccessDriver). `motor` empty chooses: a folder whose registry or contest database is
// an Access file goes through ODBC with `controladorOdbc`, else the Access driver of `instalados`;
// any other folder, or an Access folder without an Access driver, gets the SQLite engine, whose
// message for an Access file then names the driver that is missing. Any other `motor`, and a
// `controladorOdbc` that `instalados` lacks (case ignored), throw engineFailure naming it;
// LocalizaFicheros's errors pass on.
tesmora::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc, const QStringList& instalados);

// The same with the drivers installed on this machine (platform::odbcDrivers).
tesmora::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc);

}  // namespace zelandra::app
