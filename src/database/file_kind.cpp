/*
 * Tells what a database file is from its first bytes, whatever its extension. fileKind reports
 * every outcome as a value, while existingFile and readableFileKind turn the unusable ones into
 * errors for the user. A caller resolves the name first and then asks for the kind.
 */
#include "database/file_kind.h"

#include "database/engine_error.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace zelandra::database {

FileKind fileKind(const QString& path) {
  // A pipe or a device would make the read below wait forever, or for good.
  if (!QFileInfo(path).isFile()) return FileKind::NotRegular;
  QFile content(path);
  if (!content.open(QIODevice::ReadOnly)) return FileKind::Unreadable;
  // 19 bytes reach the end of the Access signature: 4 skipped plus 15 compared. An empty or
  // shorter file is no failure; without the SQLite header it ends as Other.
  const QByteArray header = content.read(19);
  // The literal keeps its final zero byte, so 16 bytes are compared.
  if (header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return FileKind::Sqlite;
  const QByteArray jet = header.mid(4, 15);
  if (jet == QByteArrayLiteral("Standard Jet DB") || jet == QByteArrayLiteral("Standard ACE DB")) {
    return FileKind::Access;
  }
  return FileKind::Other;
}

ResolvedFile existingFile(const QString& folder, const QString& name) {
  ResolvedFile file = resolveFile(folder, name);
  switch (file.status) {
    case ResolvedFile::Status::InvalidName:
      throw nameWithFolder(name);
    case ResolvedFile::Status::NotFound:
      throw fileNotFound(file.name);
    case ResolvedFile::Status::Found:
      break;
  }
  return file;
}

// Other is returned, not thrown: the caller decides whether an unknown format matters.
FileKind readableFileKind(const ResolvedFile& file) {
  const FileKind kind = fileKind(file.path);
  switch (kind) {
    case FileKind::Sqlite:
    case FileKind::Access:
    case FileKind::Other:
      return kind;
    case FileKind::NotRegular:
      throw notADatabase(file.name,
                         QStringLiteral("no es un archivo normal, sino una carpeta, una tubería "
                                        "o un dispositivo. Quítelo de la carpeta de trabajo o "
                                        "póngale otro nombre."));
    case FileKind::Unreadable:
      throw engineFailure(file.name, QStringLiteral("no se puede leer el archivo. Compruebe que "
                                                    "tiene permiso para abrirlo."));
  }
  return kind;
}

}  // namespace zelandra::database
