#pragma once

#include <QString>

// The manual pages of the two programs, in Spanish, made from the same pieces as
// their --help: what the help says, the manual says.

namespace zelandra::packaging {

// `texto` as roff input: backslashes and hyphens escaped, and a line that starts
// with a dot or an apostrophe kept from being read as a request.
QString roff(const QString& texto);

// The page of zelandra(1) and of zelandra-cli(1), for `version` released on
// `fecha` (YYYY-MM-DD).
QString manualVentana(const QString& version, const QString& fecha);
QString manualCli(const QString& version, const QString& fecha);

}  // namespace zelandra::packaging
