// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/mensajes_al_dia.h"

#include "window/ventana_zelandra.h"

namespace zelandra::window {

configuration::Respuesta MensajesAlDia::muestra(const configuration::Mensaje& mensaje) {
  // QPointer turns null when the window is destroyed, so this test also covers messages sent after
  // that.
  if (ventana_) ventana_->muestraControles();
  return destino_.muestra(mensaje);
}

}  // namespace zelandra::window
