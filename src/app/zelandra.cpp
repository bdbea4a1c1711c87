// SPDX-License-Identifier: GPL-3.0-or-later
// The window program: the configuration window on the databases of a working
// folder.
#include "app/elige_motor.h"
#include "command_line/linea_ventana.h"
#include "platform/platform.h"
#include "tesmora/localiza_ficheros.h"
#include "window/aplicacion.h"
#include "window/ejecuta_ventana.h"
#include "window/mensajes_qt.h"
#include "window/opciones_de_qt.h"
#include "window/pide_carpeta.h"
#include "zelandra_version.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QTextStream>

#include <cstdlib>
#include <variant>

namespace command_line = zelandra::command_line;

int main(int argc, char** argv) {
  // Qt's own options (-style, -platform, -reverse...) are for the QApplication
  // below, which takes them out of argv itself.
  const auto leido = command_line::analizaVentana(
      zelandra::window::apartaOpcionesDeQt(zelandra::platform::programArguments(argc, argv))
          .propios);
  if (!std::holds_alternative<command_line::OpcionesVentana>(leido)) {
    // Typed in a terminal: on Windows this windowed program has no console of its
    // own, so it answers in the one it was started from.
    zelandra::platform::attachToParentConsole();
  }
  if (const auto* error = std::get_if<command_line::ErrorUso>(&leido)) {
    const auto errores = zelandra::platform::standardError();
    QTextStream(errores.get()) << "zelandra: " << error->texto << "\n"
                               << command_line::textoUsoVentana();
    return command_line::SalidaUsoIncorrecto;
  }
  if (std::holds_alternative<command_line::PideAyuda>(leido)) {
    const auto salida = zelandra::platform::standardOutput();
    QTextStream(salida.get()) << command_line::textoAyudaVentana();
    return EXIT_SUCCESS;
  }
  if (std::holds_alternative<command_line::PideVersion>(leido)) {
    const auto salida = zelandra::platform::standardOutput();
    QTextStream(salida.get()) << "zelandra " << ZELANDRA_VERSION << "\n";
    return EXIT_SUCCESS;
  }
  const command_line::OpcionesVentana ventana = std::get<command_line::OpcionesVentana>(leido);
  const command_line::OpcionesCarpeta& opciones = ventana.carpeta;

  // From here on the user may have started the program from the desktop, where
  // nobody reads standard error: every error is a message box (ejecutaVentana).
  // What the command line refused above was typed in a terminal.
  QApplication aplicacion(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(ZELANDRA_VERSION));
  zelandra::window::presentaAplicacion();
  const auto traducciones = zelandra::window::instalaTraduccionesDeQt();
  QString carpeta =
      opciones.carpeta.isEmpty() ? QDir::currentPath() : QDir(opciones.carpeta).absolutePath();
  if (ventana.preguntaCarpeta && !zelandra::tesmora::tieneBasesDeTesmora(carpeta)) {
    zelandra::window::MensajesQt mensajes;
    carpeta = zelandra::window::pideCarpetaDeTesmora(
        carpeta,
        [](const QString& inicial) {
          return QFileDialog::getExistingDirectory(
              nullptr, QStringLiteral("ZELANDRA: elija la carpeta de trabajo de Tesmora"), inicial);
        },
        mensajes);
    if (carpeta.isEmpty()) return EXIT_SUCCESS;  // the user changed their mind
  }
  return zelandra::window::ejecutaVentana(
      aplicacion,
      [&carpeta, &opciones] {
        return zelandra::app::eligeMotor(carpeta, opciones.motor, opciones.controladorOdbc);
      },
      QDate::currentDate());
}
