// SPDX-License-Identifier: GPL-3.0-or-later
#include "mensajes_guion.h"

#include <gtest/gtest.h>

namespace zelandra::testing {

// Answers message boxes from a queue filled beforehand: responde adds at the back of guion_, while
// muestra records the box and, unless it has just an Aceptar button, takes one answer from the
// front.
void MensajesGuion::responde(std::initializer_list<Respuesta> respuestas) {
  guion_.insert(guion_.end(), respuestas.begin(), respuestas.end());
}

Respuesta MensajesGuion::muestra(const Mensaje& mensaje) {
  mostrados_.push_back(mensaje);
  if (mensaje.botones == Botones::Aceptar) return Respuesta::Aceptar;
  // Runs before the queue is examined, so the callback can still supply the answer by calling
  // responde.
  if (mientrasPregunta) mientrasPregunta(mensaje);
  if (guion_.empty()) {
    ADD_FAILURE() << "pregunta sin respuesta en el guion: " << mensaje.texto.toStdString();
    return mensaje.porDefecto;
  }
  const Respuesta r = guion_.front();
  guion_.pop_front();
  return r;
}

QStringList MensajesGuion::textos() const {
  QStringList t;
  for (const Mensaje& m : mostrados_) t.append(m.texto);
  return t;
}

}  // namespace zelandra::testing
