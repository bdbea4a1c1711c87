// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"

#include <QPointer>
#include <QWidget>

namespace zelandra::window {

// The messages of the system as Qt message boxes: the text, the buttons OK or Yes
// and No as Qt's translations word them (see instalaTraduccionesDeQt; "Aceptar",
// "Sí" and "No" when none are installed), the icon (none, question, critical), the
// default button that Enter presses, the title Mensaje::tituloMostrado() and the
// program's emblem. Every box is modal and muestra() returns once the user has
// answered. Closing a question by its title bar or Escape answers No.
class MensajesQt : public configuration::Mensajes {
 public:
  // `padre` is the window the boxes are centred on; none: centred on the screen,
  // which is where the window itself stands.
  explicit MensajesQt(QWidget* padre = nullptr) : padre_(padre) {}

  configuration::Respuesta muestra(const configuration::Mensaje& mensaje) override;

 private:
  QPointer<QWidget> padre_;  // the window may go before the messages do
};

}  // namespace zelandra::window
