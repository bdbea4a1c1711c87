// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"

#include <QTextStream>

namespace zelandra::cli {

// The message boxes of the command line: each box's text, exactly as the window
// shows it, is written to `salida` as one line, and flushed at once so that it
// comes out in order with an error on the other stream. Nothing waits for input:
// a box with one button is taken as accepted, and every question gets the answer
// given at construction.
class MensajesConsola : public configuration::Mensajes {
 public:
  MensajesConsola(QTextStream& salida, configuration::Respuesta respuestaPreguntas);

  configuration::Respuesta muestra(const configuration::Mensaje& mensaje) override;

 private:
  QTextStream& salida_;
  configuration::Respuesta respuestaPreguntas_;
};

}  // namespace zelandra::cli
