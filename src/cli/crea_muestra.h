// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/linea_de_ordenes.h"
#include "engine/engine.h"

#include <QTextStream>

#include <functional>
#include <memory>

namespace zelandra::cli {

// An engine that creates its databases in the folder it is given.
using MotorDeCarpeta = std::function<std::unique_ptr<engine::Engine>(const QString& carpeta)>;

// create-sample: makes the folder when it is missing, writes the sample databases
// into it through the engine `motorDeCarpeta` makes, and lists on `salida` what
// it made, table by table. An error's text goes to `errores`. Returns 0 when the
// databases were made, 2 otherwise.
int ejecutaCreaMuestra(const OpcionesCreaMuestra& opciones, const MotorDeCarpeta& motorDeCarpeta,
                       QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::cli
