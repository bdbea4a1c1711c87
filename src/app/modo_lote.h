#pragma once

#include "app/opciones.h"
#include "database/engine.h"

#include <QDate>
#include <QTextStream>

#include <functional>
#include <memory>

namespace zelandra::app {

// Exit statuses of the batch mode (besides SalidaUsoIncorrecto of the parser).
inline constexpr int SalidaConfigurado = 0;    // "El concurso ha sido configurado"
inline constexpr int SalidaNoConfigurado = 1;  // the window's own checks stopped it
inline constexpr int SalidaErrorBase = 2;      // an engine error, after the roll-back
inline constexpr int SalidaYaConfigurado = 3;  // configured before, and no --replace

// Makes the engine on the working folder; it may throw an engine error.
using CreaMotor = std::function<std::unique_ptr<database::Engine>()>;

// The window's start-up and its click on "Aceptar y CONFIGURAR" without a screen,
// on the databases of the engine that `creaMotor` makes, `hoy` being the date the
// program started on. In between it clicks the participant and location options
// chosen (none for the defaults) and types --district into Distrito and
// --reference into Referencia, emptied first, key by key as a user would.
//
// Every box of the window goes to `salida` as a line (MensajesConsola); questions
// are answered Yes with --replace, else No. An engine error's text goes to
// `errores`: this is the one place of the mode where engine errors are caught,
// those of making the engine included. A reference longer than Referencia holds
// is refused on `errores` before the engine is made. Returns one of the statuses
// above.
int ejecutaLote(const CreaMotor& creaMotor, const OpcionesLote& opciones, QDate hoy,
                QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::app
