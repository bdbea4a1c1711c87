// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/configura.h"
#include "cli/crea_muestra.h"
#include "cli/linea_de_ordenes.h"

#include <QTextStream>

namespace zelandra::cli {

// backups: the copies in "Copias de seguridad" of the working folder, database by
// database, newest first, one line each (file, moment, size, the database it
// copies), once what interrupted runs left there is removed; with --json one JSON
// object (claves_json.h), the names and texts as they are, unescaped. Returns 0; a working
// folder that is none, or a folder of copies that is a link, is said on
// `errores`, SalidaErrorBase.
int ejecutaCopias(const OpcionesCopias& opciones, QTextStream& salida, QTextStream& errores);

// restore: puts a copy back in place of its database (restauraCopia), opening the
// folder's databases through `abreBases` and checking an SQLite copy through an
// engine `motorDeCarpeta` makes on the folder of copies. Returns 0 when restored,
// SalidaErrorBase, its reason on `errores`, when refused or failed.
int ejecutaRestaura(const OpcionesRestaura& opciones, const AbreBases& abreBases,
                    const MotorDeCarpeta& motorDeCarpeta, QTextStream& salida,
                    QTextStream& errores);

// The working folder the options name, as an absolute path.
QString carpetaDeTrabajo(const command_line::OpcionesCarpeta& carpeta);

}  // namespace zelandra::cli
