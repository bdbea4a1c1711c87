#include "window/ejecuta_ventana.h"

#include "configuration/ventana.h"
#include "database/engine_error.h"
#include "window/mensajes_qt.h"
#include "window/ventana_zelandra.h"

#include <cstdlib>
#include <exception>

namespace zelandra {

int ejecutaVentana(QApplication& app, database::Engine& motor, QDate hoy) {
  MensajesQt mensajes;
  return ejecutaVentana(app, motor, hoy, mensajes);
}

int ejecutaVentana(QApplication& app, database::Engine& motor, QDate hoy, Mensajes& mensajes) {
  Ventana nucleo(motor, mensajes, hoy);
  VentanaZelandra ventana(nucleo, mensajes);
  ventana.centra();

  // The start-up is an event like any other: an engine error ends it, and the
  // program, once its text has been shown.
  auto fallo = [&](const QString& texto) {
    mensajes.muestra(Mensaje{texto, Botones::Aceptar, Icono::Stop, Respuesta::Aceptar, {}});
    return EXIT_FAILURE;
  };
  try {
    if (!nucleo.Form_Load()) return EXIT_SUCCESS;
  } catch (const database::EngineError& error) {
    return fallo(error.text());
  } catch (const std::exception& error) {
    return fallo(
        QStringLiteral("Error interno de ZELANDRA: %1").arg(QString::fromLocal8Bit(error.what())));
  }

  // The loop ends when the window closes, however it closes.
  app.setQuitOnLastWindowClosed(true);
  ventana.muestraEstado();
  ventana.show();
  // Once shown the window has its border, which the centring counts.
  ventana.centra();
  if (ventana.terminadaPorError()) return EXIT_FAILURE;

  const int estado = app.exec();
  return ventana.terminadaPorError() ? EXIT_FAILURE : estado;
}

}  // namespace zelandra
