// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_copy.h"

#include "engine/engine_error.h"
#include "engine/progress.h"

#include <QFile>

namespace zelandra::engine {

platform::Failure copyBytes(const QString& source, const QString& destination) {
  QFile from(source);
  if (!from.open(QIODevice::ReadOnly)) {
    return QStringLiteral("no se puede leer '%1' (%2)")
        .arg(legible(platform::nativePath(source)), from.errorString());
  }
  QFile to(destination);
  if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return QStringLiteral("no se puede escribir '%1' (%2)")
        .arg(legible(platform::nativePath(destination)), to.errorString());
  }
  constexpr qint64 Bloque = 1 << 20;
  const qint64 size = from.size();
  while (!from.atEnd()) {
    const QByteArray bytes = from.read(Bloque);
    if (bytes.isEmpty() && from.error() != QFileDevice::NoError) {
      return QStringLiteral("no se puede leer '%1' (%2)")
          .arg(legible(platform::nativePath(source)), from.errorString());
    }
    if (to.write(bytes) != bytes.size()) {
      return to.error() == QFileDevice::ResourceError
                 ? QStringLiteral("no queda espacio en el disco")
                 : QStringLiteral("no se puede escribir '%1' (%2)")
                       .arg(legible(platform::nativePath(destination)), to.errorString());
    }
    reportProgress(from.pos(), size);
  }
  if (!to.flush()) return QStringLiteral("no queda espacio en el disco");
  return {};
}

PartialFile::~PartialFile() {
  if (!kept_) QFile::remove(path_);
}

}  // namespace zelandra::engine
