// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sql_file_copy.h"

#include "engine/engine_error.h"
#include "engine/file_copy.h"

#include <QFile>
#include <QFileInfo>

namespace zelandra::sql {

// QFile::copy does not overwrite: an existing destination makes it return false and ends in the
// same exception as a failed read or write.
void copyFileBytes(const engine::ResolvedFile& source, const QString& destination) {
  QFile original(source.path);
  if (!original.copy(destination)) {
    throw engine::engineFailure(
        source.name, QStringLiteral("no se pudo copiar el archivo en '%1' (%2). Compruebe que "
                                    "hay espacio en el disco y que se puede escribir en la "
                                    "carpeta.")
                         .arg(engine::legible(QFileInfo(destination).fileName()),
                              engine::legible(original.errorString())));
  }
}

void copyDatabaseFile(const SqlDialect& dialect, const engine::ResolvedFile& source,
                      const QString& destination) {
  // Must come before the guard below, which would otherwise take a file that was already there for
  // a half-written copy and remove it.
  if (QFileInfo::exists(destination)) {
    throw engine::engineFailure(QFileInfo(destination).fileName(),
                                QStringLiteral("ya existe un archivo con ese nombre"));
  }
  // When copyFile throws, keep() is never reached, and unwinding this guard removes whatever was
  // written.
  engine::PartialFile copy(destination);
  dialect.copyFile(source, destination);
  copy.keep();
}

}  // namespace zelandra::sql
