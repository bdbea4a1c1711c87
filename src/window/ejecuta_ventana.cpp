// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ejecuta_ventana.h"

#include "configuration/arranque.h"
#include "engine/engine_error.h"
#include "window/mensajes_al_dia.h"
#include "window/mensajes_qt.h"
#include "window/ventana_zelandra.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace zelandra::window {

namespace {

using configuration::Mensajes;

int muestraFallo(Mensajes& mensajes, const QString& texto) {
  mensajes.muestra(configuration::Mensaje{texto,
                                          configuration::Botones::Aceptar,
                                          configuration::Icono::Stop,
                                          configuration::Respuesta::Aceptar,
                                          {}});
  return EXIT_FAILURE;
}

}  // namespace

int ejecutaVentana(QApplication& app, const AbreBases& abreBases, QDate hoy) {
  MensajesQt mensajes;
  return ejecutaVentana(app, abreBases, hoy, mensajes);
}

int ejecutaVentana(QApplication& app, const AbreBases& abreBases, QDate hoy, Mensajes& mensajes) {
  // The start-up is an event like any other: an error ends it, and the program,
  // once its text has been shown; choosing the engine reads the registry, so it
  // belongs to it.
  // The same refusal and copies as the command line's, before the run's first
  // change; the window watches the boxes from the start-up's first one on.
  MensajesAlDia alDia(mensajes);
  std::optional<configuration::Arranque> arranque;
  std::optional<VentanaZelandra> ventana;
  try {
    arranque.emplace(abreBases, alDia, hoy, configuration::OpcionesArranque{});
    ventana.emplace(arranque->formulario(), alDia);
    alDia.vigila(&*ventana);
    ventana->ponCarpetaDeTrabajo(arranque->bases().carpeta);
    if (!arranque->carga()) return EXIT_SUCCESS;
  } catch (const engine::EngineError& error) {
    return muestraFallo(mensajes, error.text());
  } catch (const std::exception& error) {
    return muestraFallo(
        mensajes,
        QStringLiteral("Error interno de ZELANDRA: %1").arg(QString::fromLocal8Bit(error.what())));
  }

  // The loop ends when the window closes, however it closes.
  app.setQuitOnLastWindowClosed(true);
  ventana->muestraEstado();
  // The window's border is known once it has its own window on the desktop,
  // which the centring counts; centred before it shows, it never moves on screen.
  ventana->winId();
  ventana->centra();
  ventana->show();
  if (ventana->terminadaPorError()) return EXIT_FAILURE;

  const int estado = app.exec();
  return ventana->terminadaPorError() ? EXIT_FAILURE : estado;
}

}  // namespace zelandra::window
