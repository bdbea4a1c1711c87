// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/restos.h"

#include "engine/engine_error.h"

#include <QElapsedTimer>
#include <QThread>

namespace zelandra::tesmora {

namespace {

// A run cleaning holds the lock alone only for as long as it removes files.
constexpr int EsperaMaximaMs = 3000;

}  // namespace

// Tries once and does not wait. `solo` keeps the lock until the function returns, so no other run
// can take it while `limpia` removes files.
void limpiaSiNadieTrabaja(const QString& bloqueo, const std::function<void()>& limpia) {
  const platform::LockAttempt solo = platform::tryLockFile(bloqueo, platform::LockKind::Exclusive);
  if (solo.lock) limpia();
}

TrabajoEnCurso::TrabajoEnCurso(const QString& bloqueo, const std::function<void()>& limpia,
                               const QString& lugar, platform::LockKind tipo) {
  // Before this run makes anything of its own, so `limpia` meets only what others left. The lock
  // taken for cleaning is released on return, and the loop below then asks for the shared one.
  if (tipo == platform::LockKind::Shared) limpiaSiNadieTrabaja(bloqueo, limpia);
  QElapsedTimer espera;
  espera.start();
  for (;;) {
    platform::LockAttempt intento = platform::tryLockFile(bloqueo, tipo);
    if (intento.lock) {
      // Moved into the member, for `intento` ends with this pass of the loop and would release the
      // lock with it.
      retenido_ = std::move(intento.lock);
      break;
    }
    // A reason from the system means that waiting would not help; no lock and no reason means that
    // another run holds it, and the loop goes on.
    if (!intento.failure.isEmpty()) {
      throw engine::engineFailure(lugar,
                                  QStringLiteral("no se puede crear ni abrir el archivo '%1': %2. "
                                                 "Compruebe que se puede escribir en la carpeta.")
                                      .arg(engine::legible(platform::nativePath(bloqueo)),
                                           engine::legible(intento.failure)));
    }
    if (espera.elapsed() > EsperaMaximaMs) {
      throw engine::EngineError(
          engine::ErrorCode::Locked,
          QStringLiteral("Otra ejecución de ZELANDRA (la ventana, o una orden de "
                         "zelandra-cli) está trabajando en '%1'. Espere a que termine, o "
                         "ciérrela, y vuelva a intentarlo.")
              .arg(engine::legible(lugar)));
    }
    QThread::msleep(20);
  }
  // The lock is already in `retenido_`: if `limpia` throws, the member is destroyed with the
  // unfinished object and the lock is let go.
  if (tipo == platform::LockKind::Exclusive) limpia();
}

TrabajoEnCurso::~TrabajoEnCurso() = default;

}  // namespace zelandra::tesmora
