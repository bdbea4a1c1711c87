// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/configura.h"
#include "cli/linea_de_ordenes.h"

#include <QTextStream>

namespace zelandra::cli {

// Exit statuses of check and repair (besides SalidaUsoIncorrecto).
inline constexpr int SalidaSinProblemas =
    0;  // check: none found; repair: none left that it cannot mend
inline constexpr int SalidaConProblemas =
    1;  // check: some found; repair: some it cannot mend remain
// SalidaErrorBase (2): the databases could not be read, or the repair failed and
// changed nothing.

// check: the problems of the contest database (comprobacion.h), one Spanish line
// each with what repair would do, or as JSON (claves_json.h): {"format": 1,
// "problems": [{"kind": ..., the kind's fields, "repair": bool}], "repairable": N,
// "unrepairable": M}. Only reads.
int ejecutaComprueba(const OpcionesComprobacion& opciones, const AbreBases& abreBases,
                     QTextStream& salida, QTextStream& errores);

// repair: mends what can be mended, after a copy of the database unless
// --no-backup, then reports what it mended and, as check does, what remains. JSON:
// {"repaired": [...], "problems": [...], "repairable": N, "unrepairable": M}.
int ejecutaRepara(const OpcionesComprobacion& opciones, const AbreBases& abreBases,
                  QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::cli
