// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QString>

#include <functional>
#include <memory>

// What a run leaves half made while it works (a copy being written, a database
// being put back in place, the private folder of a preview) becomes a leftover
// when the run is killed. Every run that makes such things holds the lock file of
// the place where they go, shared, for as long as they may exist; a run that
// finds that lock held by nobody knows that whatever is half made there belongs
// to a run that is gone, and removes it. A kill lets go of the lock too.

namespace zelandra::tesmora {

// A run at work on the place that the lock file `bloqueo` guards, for as long as
// the object lives.
class TrabajoEnCurso {
 public:
  // Shared (`tipo`, the default): first calls `limpia` when no other run holds the
  // lock (limpiaSiNadieTrabaja), then takes the lock beside other runs. Exclusive:
  // takes the lock alone, then calls `limpia`, for no other run is at work there;
  // what replaces a file in the place holds it so. Either way it waits up to a
  // few seconds for a run that keeps it out to let go. Throws, naming `lugar`
  // (the place, for the user): engineFailure at once, with the system's reason,
  // when the lock file cannot be created or opened; locked, saying that another
  // run of the program is at work there, when the wait ends first.
  TrabajoEnCurso(const QString& bloqueo, const std::function<void()>& limpia, const QString& lugar,
                 platform::LockKind tipo = platform::LockKind::Shared);
  ~TrabajoEnCurso();
  TrabajoEnCurso(const TrabajoEnCurso&) = delete;
  TrabajoEnCurso& operator=(const TrabajoEnCurso&) = delete;

 private:
  std::unique_ptr<platform::FileLock> retenido_;
};

// Calls `limpia` while holding the lock file `bloqueo` (created when missing)
// alone; nothing when another run holds it, or it cannot be created: what is
// there then may be a working run's.
void limpiaSiNadieTrabaja(const QString& bloqueo, const std::function<void()>& limpia);

}  // namespace zelandra::tesmora
