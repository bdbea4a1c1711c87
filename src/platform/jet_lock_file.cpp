// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace zelandra::platform {

// Scans the database's folder for a lock file sharing its base name and returns the first match's
// path, or an empty string, which jetLock reads as no lock.
QString jetLockFile(const QString& databasePath) {
  const QFileInfo database(databasePath);
  // Only the last extension goes: "a.b.mdb" gives "a.b", so "a.b.ldb" matches.
  const QString root = database.completeBaseName();
  const QDir folder = database.absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.compare(root + QStringLiteral(".ldb"), Qt::CaseInsensitive) == 0 ||
        name.compare(root + QStringLiteral(".laccdb"), Qt::CaseInsensitive) == 0) {
      return folder.filePath(name);
    }
  }
  return {};
}

}  // namespace zelandra::platform
