// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zelandra::configuration {

// The program's title: what a message box shows when it has no caption of its own.
inline const QString TituloPrograma = QStringLiteral("ZELANDRA");

enum class Botones { Aceptar, SiNo };
enum class Icono { Ninguno, Pregunta, Stop };
enum class Respuesta { Aceptar, Si, No };

// One modal message box or question.
struct Mensaje {
  QString texto;
  Botones botones = Botones::Aceptar;
  Icono icono = Icono::Ninguno;
  Respuesta porDefecto = Respuesta::Aceptar;  // the button Enter presses
  QString titulo;                             // empty: TituloPrograma

  QString tituloMostrado() const { return titulo.isEmpty() ? TituloPrograma : titulo; }
};

// Every message box and question of the system goes through here: the Qt window
// shows a real box, the command-line mode prints and answers from its options,
// tests record and answer from a script. muestra() returns only once the user has
// answered: Aceptar for a box with one button, Si or No for a question.
class Mensajes {
 public:
  virtual ~Mensajes() = default;
  virtual Respuesta muestra(const Mensaje& mensaje) = 0;
};

}  // namespace zelandra::configuration
