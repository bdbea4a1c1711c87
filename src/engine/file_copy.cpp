// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_copy.h"

#include "engine/engine_error.h"
#include "engine/progress.h"

#include <QFile>

namespace zelandra::engine {

// Copies a file in blocks of 1 MiB, reporting progress after each, and returns failures as text
// instead of throwing; a destination left half written is for the caller to remove, for which
// PartialFile serves.
platform::Failure copyBytes(const QString& source, const QString& destination) {
  QFile from(source);
  const auto unreadable = [&source] {
    return QStringLiteral("no se puede leer '%1'").arg(legible(platform::nativePath(source)));
  };
  if (!from.open(QIODevice::ReadOnly)) return unreadable();
  platform::NewFile to(destination);
  if (!to.failure().isEmpty()) {
    return QStringLiteral("no se puede crear '%1': %2")
        .arg(legible(platform::nativePath(destination)), to.failure());
  }
  constexpr qint64 Bloque = 1 << 20;
  const qint64 size = from.size();
  while (!from.atEnd()) {
    const QByteArray bytes = from.read(Bloque);
    // An empty read can be the end or a failure; only error() tells them apart.
    if (bytes.isEmpty() && from.error() != QFileDevice::NoError) return unreadable();
    if (platform::Failure failure = to.write(bytes.constData(), bytes.size()); !failure.isEmpty()) {
      return failure;
    }
    reportProgress(from.pos(), size);
  }
  // A failure on closing is the result of the copy too.
  return to.close();
}

PartialFile::~PartialFile() {
  if (!kept_) QFile::remove(path_);
}

}  // namespace zelandra::engine
