// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace zelandra::testing {

using configuration::Botones;
using configuration::Icono;
using configuration::Mensaje;
using configuration::Mensajes;
using configuration::Respuesta;

// A Mensajes that records every box shown and answers questions from a script.
// A question with no scripted answer left fails the test (it would have hung).
class MensajesGuion : public Mensajes {
 public:
  // Answers for the coming questions, in order.
  void responde(std::initializer_list<Respuesta> respuestas);

  Respuesta muestra(const Mensaje& mensaje) override;

  // Runs while a question waits for its answer, as another program might act
  // while the user reads it.
  std::function<void(const Mensaje&)> mientrasPregunta;

  const std::vector<Mensaje>& mostrados() const { return mostrados_; }
  QStringList textos() const;
  void olvida() { mostrados_.clear(); }

 private:
  std::deque<Respuesta> guion_;
  std::vector<Mensaje> mostrados_;
};

}  // namespace zelandra::testing
