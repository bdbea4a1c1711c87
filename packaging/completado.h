// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The shell completion of the two programs, for bash and for zsh, made from the
// same pieces as their --help: the commands, their options, and the values of an
// option whose value is one of a few words (--participant contestant|club|station).
// A folder completes as a folder; the backup that restore takes, from what
// `zelandra-cli backups` lists for the folder of the command line at the time of
// completing.

namespace zelandra::packaging {

// The bash scripts: each defines a function and registers it with `complete`;
// bash-completion loads them by the program's name.
QString completadoBashCli();
QString completadoBashVentana();

// The zsh scripts (#compdef), to be installed as _zelandra-cli and _zelandra.
QString completadoZshCli();
QString completadoZshVentana();

}  // namespace zelandra::packaging
