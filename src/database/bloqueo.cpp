/*
 * Stops an operation with a Locked error, whose text tells the user how to proceed, when the lock
 * file beside the resolved database shows that a program has it open.
 */
#include "database/bloqueo.h"

#include "database/engine_error.h"
#include "database/file_names.h"
#include "platform/platform.h"

#include <QFileInfo>

namespace zelandra::database {

void compruebaQueNadieLaTieneAbierta(const QString& carpeta, const QString& nombre) {
  const ResolvedFile base = resolveFile(carpeta, nombre);
  // A database that cannot be resolved passes without an error; this check reports locks, not
  // absence.
  if (base.status != ResolvedFile::Status::Found) return;
  // Only Held stops the caller; the other lock states pass.
  if (platform::jetLock(base.path) != platform::JetLock::Held) return;
  throw EngineError(
      ErrorCode::Locked,
      QStringLiteral("Tesmora u otro programa tiene abierta la base de datos '%1' (junto a ella "
                     "está su archivo de bloqueo, '%2'), así que no se ha cambiado nada. Cierre "
                     "Tesmora y vuelva a intentarlo. Si Tesmora ya está cerrado, ese archivo "
                     "quedó de una sesión que terminó mal: bórrelo y vuelva a intentarlo.")
          .arg(legible(base.name),
               legible(QFileInfo(platform::jetLockFile(base.path)).fileName())));
}

}  // namespace zelandra::database
