// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zelandra::engine {

bool nameHasFolder(const QString& name) {
  return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
         name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
         name.contains(QLatin1Char(':'));
}

QString withExtension(const QString& name) {
  return name.lastIndexOf(QLatin1Char('.')) > 0 ? name : name + DefaultExtension;
}

ResolvedFile resolveFile(const QString& folder, const QString& name) {
  ResolvedFile resolved;
  if (nameHasFolder(name)) {
    resolved.status = ResolvedFile::Status::InvalidName;
    resolved.name = name;
    return resolved;
  }
  const QDir dir(folder);
  const QString wanted = withExtension(name);
  resolved.name = wanted;
  resolved.path = dir.filePath(wanted);
  const QFileInfo exact(resolved.path);
  if (exact.exists() || exact.isSymLink()) {
    resolved.status = ResolvedFile::Status::Found;
    return resolved;
  }
  // The same letters in another case: the folder may come from a file system that
  // ignores case, where the logging program never had to spell names exactly.
  QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  entries.sort(Qt::CaseSensitive);
  for (const QString& entry : entries) {
    if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
      resolved.status = ResolvedFile::Status::Found;
      resolved.name = entry;
      resolved.path = dir.filePath(entry);
      return resolved;
    }
  }
  return resolved;
}

}  // namespace zelandra::engine
