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

void limpiaSiNadieTrabaja(const QString& bloqueo, const std::function<void()>& limpia) {
  const std::unique_ptr<platform::FileLock> solo =
      platform::tryLockFile(bloqueo, platform::LockKind::Exclusive);
  if (solo) limpia();
}

TrabajoEnCurso::TrabajoEnCurso(const QString& bloqueo, const std::function<void()>& limpia,
                               const QString& lugar) {
  limpiaSiNadieTrabaja(bloqueo, limpia);
  QElapsedTimer espera;
  espera.start();
  while (!(retenido_ = platform::tryLockFile(bloqueo, platform::LockKind::Shared))) {
    if (espera.elapsed() > EsperaMaximaMs) {
      throw engine::engineFailure(lugar,
                                  QStringLiteral("no se puede crear ni bloquear el archivo '%1'. "
                                                 "Compruebe que se puede escribir en la carpeta.")
                                      .arg(engine::legible(bloqueo)));
    }
    QThread::msleep(20);
  }
}

TrabajoEnCurso::~TrabajoEnCurso() = default;

}  // namespace zelandra::tesmora
