#pragma once

#include "cli/linea_de_ordenes.h"
#include "database/localiza_ficheros.h"

#include <QDate>
#include <QTextStream>

#include <functional>

namespace zelandra::cli {

// Exit statuses of configure (besides SalidaUsoIncorrecto).
inline constexpr int SalidaConfigurado = 0;    // "El concurso ha sido configurado"
inline constexpr int SalidaNoConfigurado = 1;  // the window's own checks stopped it
inline constexpr int SalidaErrorBase = 2;      // a database error, after the roll-back
inline constexpr int SalidaYaConfigurado = 3;  // configured before, and no --replace

// Opens the working folder's databases: the engine and the names it located.
// May throw an engine error.
using AbreBases = std::function<database::BasesDeTrabajo(const OpcionesCarpeta&)>;

// The window's start-up and its click on "Aceptar y CONFIGURAR" without a screen,
// on the databases that `abreBases` opens, `hoy` being the date the program
// started on. In between it chooses the participant and the location, types
// --district into Distrito and --reference into Referencia, emptied first, key by
// key as a user would.
//
// Every box of the window goes to `salida` as a line (MensajesConsola); questions
// are answered Yes with --replace, else No. An error's text goes to `errores`:
// this is the one place of the command where errors are caught, those of opening
// the databases included. A reference longer than Referencia holds is refused on
// `errores` before anything is opened. Returns one of the statuses above.
int ejecutaConfigure(const OpcionesConfigure& opciones, const AbreBases& abreBases, QDate hoy,
                     QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::cli
