// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The manual pages of the two programs, in Spanish, made from the same pieces as
// their --help: what the help says, the manual says.

namespace zelandra::packaging {

// `texto` as roff input: backslashes and hyphens escaped, and a line that starts
// with a dot or an apostrophe kept from being read as a request.
QString roff(const QString& texto);

// `pagina` with every letter beyond ASCII written as a roff escape (\('a for á,
// \(~n for ñ, \(r? for ¿, \[u00BA] for any other): a terminal without UTF-8
// shows the plain letter. A paragraph break right after a heading, which the
// formatters skip with a warning, is dropped.
QString comoAscii(const QString& pagina);

// The page of zelandra(1) and of zelandra-cli(1), for `version` released on
// `fecha` (YYYY-MM-DD), in ASCII (comoAscii). Besides what --help says: the files
// (Tesmora's databases, the folder of copies), the exit statuses the programs
// return, examples and, for zelandra-cli, the keys of each --json document.
QString manualVentana(const QString& version, const QString& fecha);
QString manualCli(const QString& version, const QString& fecha);

}  // namespace zelandra::packaging
