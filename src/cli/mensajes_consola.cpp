// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/mensajes_consola.h"

namespace zelandra::cli {

using namespace configuration;

// Keeps a reference to `salida`, not a copy: the stream must outlive this object.
MensajesConsola::MensajesConsola(QTextStream& salida, Respuesta respuestaPreguntas)
    : salida_(salida), respuestaPreguntas_(respuestaPreguntas) {}

Respuesta MensajesConsola::muestra(const Mensaje& mensaje) {
  salida_ << mensaje.texto << Qt::endl;
  switch (mensaje.botones) {
    case Botones::Aceptar:
      return Respuesta::Aceptar;
    case Botones::SiNo:
      return respuestaPreguntas_;
  }
  // Reached only by a value outside the cases above; it counts as accepted.
  return Respuesta::Aceptar;
}

}  // namespace zelandra::cli
