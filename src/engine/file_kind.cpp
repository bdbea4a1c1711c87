// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_kind.h"

#include "engine/engine_error.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zelandra::engine {

namespace {

// The kind of a symbolic link that leads nowhere: to a missing entry, or round
// in a loop (the system gives up after as many links as this).
FileKind brokenLink(const QString& path) {
  QString current = path;
  QStringList seen;
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo link(current);
    // A missing entry is not a link either, so a link to an absent file ends here on the second
    // round.
    if (!link.isSymLink()) return FileKind::DanglingLink;
    // With a leading to b and b back to a, the third round meets a again. absoluteFilePath does
    // not follow links, so each link keeps its own path in the list.
    if (seen.contains(link.absoluteFilePath())) return FileKind::LinkLoop;
    seen.append(link.absoluteFilePath());
    current = link.symLinkTarget();
  }
  return FileKind::LinkLoop;
}

}  // namespace

FileKind fileKind(const QString& path) {
  const QFileInfo entry(path);
  // exists() follows links, so this catches just the broken ones; a link that leads somewhere goes
  // on and is judged, here and below, by its target.
  if (entry.isSymLink() && !entry.exists()) return brokenLink(path);
  if (entry.isDir()) return FileKind::Folder;
  // A pipe or a device would make the read below wait forever, or for good.
  if (!entry.isFile()) return FileKind::Special;
  QFile content(path);
  if (!content.open(QIODevice::ReadOnly)) return FileKind::Unreadable;
  // 19 bytes reach the end of the longest stretch compared: 4 skipped plus 15 letters. An empty
  // file matches no signature and is Other.
  const QByteArray header = content.read(19);
  // The zero byte is part of the signature; QByteArrayLiteral takes its length from the literal,
  // so all 16 bytes are compared.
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
    // This error quotes the name as the caller gave it, the next one as resolveFile returned it.
    case ResolvedFile::Status::InvalidName:
      throw nameWithFolder(name);
    case ResolvedFile::Status::NotFound:
      throw fileNotFound(file.name);
    case ResolvedFile::Status::Found:
      break;
  }
  return file;
}

QString whatItIs(const QString& path, FileKind kind) {
  switch (kind) {
    case FileKind::Folder:
      return QStringLiteral("una carpeta");
    case FileKind::Special:
      return QStringLiteral("una tubería, un socket o un dispositivo");
    case FileKind::DanglingLink:
      return QStringLiteral("un enlace a '%1', que no existe")
          .arg(legible(platform::nativePath(QFileInfo(path).symLinkTarget())));
    case FileKind::LinkLoop:
      return QStringLiteral("un enlace que no lleva a ningún archivo: forma un bucle de enlaces");
    // These kinds get an empty string; readableFileKind does not ask about them.
    case FileKind::Sqlite:
    case FileKind::Access:
    case FileKind::Other:
    case FileKind::Unreadable:
      break;
  }
  return {};
}

// Returns only kinds whose header could be read. Other is among them: whether a file of unknown
// content is acceptable is left to the caller.
FileKind readableFileKind(const ResolvedFile& file) {
  const FileKind kind = fileKind(file.path);
  switch (kind) {
    case FileKind::Sqlite:
    case FileKind::Access:
    case FileKind::Other:
      return kind;
    case FileKind::Folder:
      throw notADatabase(file.name, QStringLiteral("es una carpeta, no un archivo. Quítela de la "
                                                   "carpeta de trabajo o póngale otro nombre."));
    case FileKind::Special:
      throw notADatabase(file.name,
                         QStringLiteral("no es un archivo normal sino %1. Quítelo de la carpeta "
                                        "de trabajo o póngale otro nombre.")
                             .arg(whatItIs(file.path, kind)));
    case FileKind::DanglingLink:
    case FileKind::LinkLoop:
      throw notADatabase(file.name, QStringLiteral("es %1. Corrija el enlace o quítelo de la "
                                                   "carpeta de trabajo.")
                                        .arg(whatItIs(file.path, kind)));
    // A regular file whose content could not be seen may still be a database, so the error is
    // EngineFailure and not NotADatabase.
    case FileKind::Unreadable:
      throw engineFailure(file.name, QStringLiteral("no se puede leer el archivo. Compruebe que "
                                                    "tiene permiso para abrirlo."));
  }
  return kind;
}

}  // namespace zelandra::engine
