// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/bloqueo.h"

#include "engine/engine_error.h"
#include "engine/file_names.h"
#include "platform/platform.h"

#include <QFileInfo>

namespace zelandra::tesmora {

// Stops a run with a Locked error while another program holds the database, by resolving the name
// in its folder and asking the platform layer about Jet's lock file. It changes nothing itself, so
// a caller can still give up cleanly.
void compruebaQueNadieLaTieneAbierta(const QString& carpeta, const QString& nombre) {
  const engine::ResolvedFile base = engine::resolveFile(carpeta, nombre);
  if (base.status != engine::ResolvedFile::Status::Found) return;
  // Only Held stops the run; every other answer lets it go on.
  if (platform::jetLock(base.path) != platform::JetLock::Held) return;
  throw engine::EngineError(
      engine::ErrorCode::Locked,
      QStringLiteral("Tesmora u otro programa tiene abierta la base de datos '%1' (junto a ella "
                     "está su archivo de bloqueo, '%2'), así que no se ha cambiado nada. Cierre "
                     "Tesmora y vuelva a intentarlo. Si Tesmora ya está cerrado, ese archivo "
                     "quedó de una sesión que terminó mal: bórrelo y vuelva a intentarlo.")
          .arg(engine::legible(base.name),
               engine::legible(QFileInfo(platform::jetLockFile(base.path)).fileName())));
}

}  // namespace zelandra::tesmora
