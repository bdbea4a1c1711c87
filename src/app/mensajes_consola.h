#pragma once

#include "configuration/mensajes.h"

#include <QTextStream>

namespace zelandra::app {

// The message boxes of the batch mode: each box's text, exactly as the window
// shows it, is written to `salida` as one line, and flushed at once so that it
// comes out in order with an error on the other stream. Nothing waits for input:
// a box with one button is taken as accepted, and every question gets the answer
// given at construction.
class MensajesConsola : public Mensajes {
 public:
  MensajesConsola(QTextStream& salida, Respuesta respuestaPreguntas);

  Respuesta muestra(const Mensaje& mensaje) override;

 private:
  QTextStream& salida_;
  Respuesta respuestaPreguntas_;
};

}  // namespace zelandra::app
