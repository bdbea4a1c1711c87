// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/arranque.h"

#include "tesmora/bloqueo.h"

#include <QDateTime>

namespace zelandra::configuration {

// Only the databases open in the initializer list; the copies and the form are optionals filled in
// the body, so a throw from the folder check leaves neither built. Members are destroyed in
// reverse order, so the form goes before the copies and the engine it uses.
Arranque::Arranque(const std::function<tesmora::BasesDeTrabajo()>& abreBases, Mensajes& mensajes,
                   QDate hoy, const OpcionesArranque& opciones,
                   const std::function<void(const tesmora::BasesDeTrabajo&)>& alAbrir)
    : bases_(abreBases()) {
  // Runs ahead of the folder check, so the front end has seen which databases were opened even if
  // that check then throws.
  if (alAbrir) alAbrir(bases_);
  // Before the run opens the contest database: a lock file then is another
  // program's.
  if (!bases_.carpeta.isEmpty() && opciones.compruebaCarpeta) {
    tesmora::compruebaQueNadieLaTieneAbierta(bases_.carpeta, bases_.ficheros.FicheroConcursos);
    tesmora::limpiaRestos(bases_.carpeta);
  }
  if (!bases_.carpeta.isEmpty() && opciones.copias) {
    // The callback holds `mensajes` by reference, so that object must outlive the copies.
    copias_.emplace(
        bases_.carpeta, [] { return QDateTime::currentDateTime(); },
        [&mensajes](const QString& aviso) {
          Mensaje mensaje;
          mensaje.texto = aviso;
          mensajes.muestra(mensaje);
        });
  }
  // Comes after the copies because the form receives their address, or null when the folder is
  // empty or copies are off.
  formulario_.emplace(*bases_.motor, mensajes, hoy, bases_.ficheros, copias_ ? &*copias_ : nullptr,
                      opciones.bloqueo);
}

bool Arranque::carga() {
  return formulario_->Form_Load();
}

}  // namespace zelandra::configuration
