/*
 * Takes a copy of a database before a run first changes it, lists the copies of a working folder,
 * and puts a chosen one back. nombreDeCopia writes the moment and a counter into the file name,
 * and copiasDe reads them back from it, so the name is the only record of what a copy holds and
 * the two must change together. antesDeCambiar uses that list to drop old copies. restauraCopia
 * uses it to accept a request, and calls antesDeCambiar on the database about to be replaced.
 */
#include "database/copias_seguridad.h"

#include "database/bloqueo.h"
#include "database/engine_error.h"
#include "database/file_kind.h"
#include "database/file_names.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace zelandra::database {

namespace {

// Used both to write and to parse the moment. The pattern in copiasDe expects exactly its shape,
// eight digits, a dash and six digits, so a change here must be made there too.
const QString FormatoMomento = QStringLiteral("yyyyMMdd-HHmmss");

// "Concurso.Mdb" as "Concurso" and ".Mdb"; a name without extension has none.
std::pair<QString, QString> partes(const QString& base) {
  const qsizetype punto = base.lastIndexOf(QLatin1Char('.'));
  // A dot in first place does not start an extension: ".mdb" is all name.
  if (punto <= 0) return {base, {}};
  return {base.left(punto), base.mid(punto)};
}

QString carpetaDeCopias(const QString& carpeta) {
  return QDir(carpeta).filePath(CarpetaCopias);
}

// The copy could not be made: nothing was changed, and the user is told why.
EngineError sinCopia(const QString& base, const QString& porque, ErrorCode codigo) {
  return EngineError(codigo,
                     QStringLiteral("No se pudo hacer la copia de seguridad de '%1' antes de "
                                    "cambiarla, así que no se ha cambiado nada. %2")
                         .arg(legible(base), porque));
}

}  // namespace

// "Concurso.Mdb" at 23:30:00 on 31 December 2025 gives "Concurso-20251231-233000.Mdb", and with
// `orden` 2 "Concurso-20251231-233000-2.Mdb". The extension stays last.
QString nombreDeCopia(const QString& base, const QDateTime& momento, int orden) {
  const auto [raiz, extension] = partes(base);
  QString nombre = raiz + QLatin1Char('-') + momento.toString(FormatoMomento);
  if (orden > 1) nombre += QStringLiteral("-%1").arg(orden);
  return nombre + extension;
}

std::vector<Copia> copiasDe(const QString& carpeta) {
  // The groups are name, moment, optional counter and optional extension.
  // "Concurso-20251231-233000-2.Mdb" splits into "Concurso", "20251231-233000", "2" and ".Mdb".
  // The extension group admits a single dot, so a leftover "Concurso-20251231-233000.Mdb.parcial"
  // does not match.
  static const QRegularExpression patron(
      QStringLiteral(R"(^(.+)-(\d{8}-\d{6})(?:-(\d+))?(\.[^.]*)?$)"));
  const QDir dir(carpetaDeCopias(carpeta));
  std::vector<std::pair<Copia, int>> encontradas;
  // A folder of copies that does not exist yet lists no entries, so the result is empty rather
  // than an error.
  for (const QFileInfo& fichero : dir.entryInfoList(QDir::Files, QDir::Name)) {
    const QRegularExpressionMatch m = patron.match(fichero.fileName());
    if (!m.hasMatch()) continue;
    const QDateTime momento = QDateTime::fromString(m.captured(2), FormatoMomento);
    // Digits of the right length may still be no date, such as month 13.
    if (!momento.isValid()) continue;
    Copia copia;
    copia.fichero = fichero.fileName();
    copia.ruta = fichero.absoluteFilePath();
    copia.momento = momento;
    copia.tamano = fichero.size();
    copia.base = m.captured(1) + m.captured(4);
    // The first copy of a second carries no counter, so a missing one counts as 1.
    encontradas.emplace_back(std::move(copia), m.captured(3).isEmpty() ? 1 : m.captured(3).toInt());
  }
  // The counter is compared as a number: as text, "-10" would sort before "-2" and the removal of
  // old copies would pick the wrong ones.
  std::sort(encontradas.begin(), encontradas.end(), [](const auto& a, const auto& b) {
    if (a.first.momento != b.first.momento) return a.first.momento > b.first.momento;
    if (a.second != b.second) return a.second > b.second;
    return a.first.fichero > b.first.fichero;
  });
  std::vector<Copia> copias;
  for (auto& [copia, orden] : encontradas) copias.push_back(std::move(copia));
  return copias;
}

CopiasEnCarpeta::CopiasEnCarpeta(QString carpeta, std::function<QDateTime()> reloj)
    : carpeta_(std::move(carpeta)), reloj_(std::move(reloj)) {}

// The name is resolved first, so that one database asked for in different spellings is copied
// once. It is noted as copied only after the final rename, so a call that threw leaves the next
// one free to try again.
void CopiasEnCarpeta::antesDeCambiar(Database& base) {
  const QString nombre = resolveFile(carpeta_, base.Name()).name;
  if (copiadas_.contains(nombre, Qt::CaseInsensitive)) return;

  const QDir copias(carpetaDeCopias(carpeta_));
  if (!QDir().mkpath(copias.path()) || !QFileInfo(copias.path()).isDir()) {
    throw sinCopia(nombre,
                   QStringLiteral("No se puede crear la carpeta '%1'. Compruebe que se puede "
                                  "escribir en la carpeta de trabajo.")
                       .arg(legible(QDir::toNativeSeparators(copias.path()))),
                   ErrorCode::EngineFailure);
  }
  // Read once, so that only the counter changes while the loop looks for a free name: if the plain
  // name is taken it tries "-2", then "-3".
  const QDateTime momento = reloj_();
  QString fichero;
  for (int orden = 1; fichero.isEmpty() || copias.exists(fichero); ++orden) {
    fichero = nombreDeCopia(nombre, momento, orden);
  }
  const QString destino = copias.filePath(fichero);
  // Written whole under another name, then given its own: a copy that takes its
  // name is complete.
  const QString parcial = destino + QStringLiteral(".parcial");
  // A run that was killed may have left a partial file under this name.
  QFile::remove(parcial);
  try {
    base.CopyTo(parcial);
  } catch (const EngineError& error) {
    QFile::remove(parcial);
    // Keeps the engine's own code and text, so the caller can still tell a full disk from other
    // failures.
    throw sinCopia(nombre, error.text(), error.code());
  }
  // QFile::rename does not overwrite: it fails if the name has been taken since the loop above.
  if (!QFile::rename(parcial, destino)) {
    QFile::remove(parcial);
    throw sinCopia(
        nombre, QStringLiteral("No se pudo dar su nombre a la copia '%1'.").arg(legible(fichero)),
        ErrorCode::EngineFailure);
  }
  copiadas_.append(nombre);
  hechas_.push_back(destino);

  // Only now that the new copy is whole do the oldest ones go.
  int guardadas = 0;
  // The list is newest first, so counting this database's copies leaves the first CopiasGuardadas
  // in place: of twelve, the eleventh and twelfth go. Copies of other databases are not counted. A
  // removal that fails is ignored, and the file comes up again in a later run.
  for (const Copia& copia : copiasDe(carpeta_)) {
    if (copia.base.compare(nombre, Qt::CaseInsensitive) != 0) continue;
    if (++guardadas > CopiasGuardadas) QFile::remove(copia.ruta);
  }
}

QString restauraCopia(const QString& carpeta, const QString& copia, Engine& motor,
                      Engine& motorDeCopias, CopiasDeSeguridad& copias) {
  const QFileInfo pedida(copia);
  const std::vector<Copia> todas = copiasDe(carpeta);
  // A bare name is compared with the listed names only. With a slash of either kind, the canonical
  // paths must also agree, which resolves links and "..". A path to nothing has an empty canonical
  // form and matches no copy.
  const auto elegida = std::find_if(todas.begin(), todas.end(), [&](const Copia& c) {
    if (c.fichero != pedida.fileName()) return false;
    // A path must lead to that very file, not to one of the same name elsewhere.
    return !copia.contains(QLatin1Char('/')) && !copia.contains(QLatin1Char('\\'))
               ? true
               : pedida.canonicalFilePath() == QFileInfo(c.ruta).canonicalFilePath();
  });
  if (elegida == todas.end()) {
    throw EngineError(
        ErrorCode::FileNotFound,
        QStringLiteral("'%1' no es ninguna de las copias de seguridad de la carpeta "
                       "'%2'. Vea cuáles hay con «zelandra-cli backups».")
            .arg(legible(copia), legible(QDir::toNativeSeparators(carpetaDeCopias(carpeta)))));
  }

  const ResolvedFile actual = resolveFile(carpeta, elegida->base);
  const FileKind tipoCopia = fileKind(elegida->ruta);
  const bool existe = actual.status == ResolvedFile::Status::Found;
  // With no database in place there is nothing to compare with, so the copy's own kind stands in
  // and a deleted database can still be restored.
  const FileKind tipoActual = existe ? readableFileKind(actual) : tipoCopia;
  // Two files of kind Other would be equal, hence the separate test that the copy is SQLite or
  // Access.
  if ((tipoCopia != FileKind::Sqlite && tipoCopia != FileKind::Access) || tipoCopia != tipoActual) {
    throw notADatabase(elegida->fichero,
                       QStringLiteral("no es una base de datos del mismo tipo que '%1', así que "
                                      "no se restaura. No se ha cambiado nada.")
                           .arg(legible(actual.name)));
  }
  // The copy must open as a database before anything is replaced by it.
  motorDeCopias.OpenDatabase(elegida->fichero)->TableNames();

  // An existing file keeps its spelling in the folder; otherwise the name comes from the copy.
  const QString destino = existe ? actual.path : QDir(carpeta).filePath(elegida->base);
  if (existe) {
    compruebaQueNadieLaTieneAbierta(carpeta, actual.name);
    // Held while its own copy is made: no other program writes meanwhile.
    std::unique_ptr<Database> base = motor.OpenDatabase(actual.name);
    // Declared after `base`, so it ends first; both are gone at the end of this block, before the
    // file is replaced.
    Transaction retenida(*base);
    copias.antesDeCambiar(*base);
  }
  // SQLite keeps pending changes in these side files. Left beside the restored file, those of the
  // old database could be applied to it.
  for (const char* sufijo : {"-wal", "-journal"}) {
    if (QFileInfo::exists(destino + QLatin1String(sufijo))) throw locked(actual.name);
  }

  const QString parcial = destino + QStringLiteral(".restaurando");
  // QFile::copy refuses to overwrite, so a leftover of an interrupted restore has to go first.
  QFile::remove(parcial);
  if (!QFile::copy(elegida->ruta, parcial)) {
    QFile::remove(parcial);
    throw engineFailure(actual.name,
                        QStringLiteral("no se pudo escribir la copia junto a la base de datos. "
                                       "Compruebe que hay espacio en el disco. No se ha "
                                       "cambiado nada."));
  }
  // On the disk before it takes the database's name, and then renamed over it in
  // one step: a kill or a power cut leaves the old file or this one.
  platform::Failure fallo = platform::flushFile(parcial);
  // An empty Failure means success, so the replacement is tried only once the flush has worked.
  if (fallo.isEmpty()) fallo = platform::replaceFile(parcial, destino);
  if (!fallo.isEmpty()) {
    QFile::remove(parcial);
    throw engineFailure(actual.name,
                        QStringLiteral("no se pudo poner la copia en su lugar: %1. No se ha "
                                       "cambiado nada.")
                            .arg(legible(fallo)));
  }
  return QFileInfo(destino).fileName();
}

}  // namespace zelandra::database
