// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"
#include "tesmora/localiza_ficheros.h"

#include <QApplication>
#include <QDate>

#include <functional>

namespace zelandra::window {

// Opens the working folder's databases: the engine and the names it located.
// May throw an engine error, which the window shows.
using AbreBases = std::function<tesmora::BasesDeTrabajo()>;

// Runs the program's one window, `hoy` being the date the program started on:
// opens the databases through `abreBases`, builds the core and the window, runs
// the start-up, shows the window centred on the screen and runs the event loop
// until the window closes. Messages and questions go to `mensajes`, each once the
// window shows the core's state as it stands when the box opens (MensajesAlDia).
// The print dialog proposes its PDF file in the folder `abreBases` names.
//
// Every error before or during the start-up (an engine error, or a fault of the
// program) is shown through `mensajes` as a critical box titled "ZELANDRA", as
// every other error is, and ends the program. Returns the program's exit status:
// 0 when the window closed normally, also when the start-up closed it at once
// because no base station is defined; EXIT_FAILURE when an error ended the
// start-up or an event, after its text was shown.
int ejecutaVentana(QApplication& app, const AbreBases& abreBases, QDate hoy,
                   configuration::Mensajes& mensajes);

// The same with Qt message boxes.
int ejecutaVentana(QApplication& app, const AbreBases& abreBases, QDate hoy);

}  // namespace zelandra::window
