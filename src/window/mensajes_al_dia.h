// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"

#include <QPointer>

namespace zelandra::window {

class VentanaZelandra;

// The core's messages as the window's user meets them: before a box opens, the
// window shows the core's state as the running operation has left it so far, so
// that the box stands over what is true while it waits. The buttons that a click
// on "Aceptar y CONFIGURAR" has made unavailable look unavailable while its
// questions and its closing message are open, not only once the click is over.
// Every message then goes on to `destino`, which shows it.
//
// The core is built before its window, so the window is named afterwards; until
// then, and once the window has gone, messages just go on.
class MensajesAlDia : public configuration::Mensajes {
 public:
  explicit MensajesAlDia(configuration::Mensajes& destino) : destino_(destino) {}

  void vigila(VentanaZelandra* ventana) { ventana_ = ventana; }

  configuration::Respuesta muestra(const configuration::Mensaje& mensaje) override;

 private:
  configuration::Mensajes& destino_;
  QPointer<VentanaZelandra> ventana_;
};

}  // namespace zelandra::window
