// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether another program (Tesmora, Access) has a database of the working folder
// open, as Jet's lock file beside it tells: "Concurso.ldb" beside "Concurso.Mdb"
// (Jet 3 and 4), "Concurso.laccdb" (ACE).

namespace zelandra::tesmora {

// Throws a Locked error, naming Tesmora and the lock file, when another program
// holds the database `nombre` of `carpeta` open (platform::jetLock): called
// before the first change a run makes, and before this program opens that
// database itself, for its own connection would make a lock file too. A lock
// file nobody holds (Windows tells) is a leftover of a program that ended
// abruptly and does not stop the run; where the system cannot tell, any lock
// file stops it, and the message says how to remove a leftover. Nothing when the
// database does not exist.
void compruebaQueNadieLaTieneAbierta(const QString& carpeta, const QString& nombre);

}  // namespace zelandra::tesmora
