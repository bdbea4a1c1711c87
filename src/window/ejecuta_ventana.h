#pragma once

#include "configuration/mensajes.h"
#include "database/engine.h"

#include <QApplication>
#include <QDate>

namespace zelandra {

// Runs the program's one window on the databases that `motor` finds in its working
// folder, `hoy` being the date the program started on: builds the core and the
// window, runs the start-up, shows the window centred on the screen and runs the
// event loop until the window closes. Messages and questions appear as Qt message
// boxes.
//
// Returns the program's exit status: 0 when the window closed normally, also when
// the start-up closed it at once because no base station is defined; EXIT_FAILURE
// when an engine error ended the start-up or an event, after its text was shown.
int ejecutaVentana(QApplication& app, database::Engine& motor, QDate hoy);

// The same with the messages going to `mensajes`.
int ejecutaVentana(QApplication& app, database::Engine& motor, QDate hoy, Mensajes& mensajes);

}  // namespace zelandra
