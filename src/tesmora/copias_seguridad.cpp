// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/copias_seguridad.h"

#include "engine/engine_error.h"
#include "engine/file_copy.h"
#include "engine/file_kind.h"
#include "engine/file_names.h"
#include "engine/progress.h"
#include "platform/platform.h"
#include "tesmora/bloqueo.h"
#include "tesmora/catalogo_tablas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace zelandra::tesmora {

namespace {

const QString FormatoMomento = QStringLiteral("yyyyMMdd-HHmmss");
// Held, shared, by every run at work on the folder of copies (restos.h).
const QString FicheroBloqueo = QStringLiteral(".zelandra.bloqueo");
// What a copy is called while it is written, and what a restore is called beside
// the database before it takes its name; SQLite adds its own files beside the
// first while it writes.
const QString SufijoParcial = QStringLiteral(".parcial");
const QString SufijoRestaurando = QStringLiteral(".restaurando");
const QStringList SufijosDeSqlite = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

// "Concurso.Mdb" as "Concurso" and ".Mdb"; a name without extension has none.
std::pair<QString, QString> partes(const QString& base) {
  const qsizetype punto = base.lastIndexOf(QLatin1Char('.'));
  if (punto <= 0) return {base, {}};
  return {base.left(punto), base.mid(punto)};
}

QString carpetaDeCopias(const QString& carpeta) {
  return QDir(carpeta).filePath(CarpetaCopias);
}

QString mostrada(const QString& ruta) {
  return engine::legible(platform::nativePath(ruta));
}

// A name as the program names its copies: the database, the moment and (in every
// name but those of older versions) the number.
struct NombreDeCopia {
  QString base;
  QDateTime momento;
  qint64 numero = 0;
};

// The largest number a copy's name may carry: one more still fits, so numbering
// never wraps. A name with a larger one is not taken for a copy: it is neither
// listed, nor numbered after, nor ever removed.
constexpr qint64 NumeroMaximo = 999'999'999'999'999'999;

std::optional<NombreDeCopia> leeNombre(const QString& fichero) {
  static const QRegularExpression patron(
      QStringLiteral(R"(^(.+)-(\d{8}-\d{6})(?:-(\d+))?(\.[^.]*)?$)"));
  const QRegularExpressionMatch m = patron.match(fichero);
  if (!m.hasMatch()) return std::nullopt;
  const QDateTime momento = QDateTime::fromString(m.captured(2), FormatoMomento);
  if (!momento.isValid()) return std::nullopt;
  qint64 numero = 0;
  if (!m.captured(3).isEmpty()) {
    bool cabe = false;
    numero = m.captured(3).toLongLong(&cabe);
    if (!cabe || numero > NumeroMaximo) return std::nullopt;
  }
  return NombreDeCopia{m.captured(1) + m.captured(4), momento, numero};
}

bool esEnlace(const QFileInfo& entrada) {
  return entrada.isSymLink() || entrada.isJunction();
}

bool esBase(engine::FileKind tipo) {
  return tipo == engine::FileKind::Sqlite || tipo == engine::FileKind::Access;
}

// The copies of the folder, as copiasDe, without looking at what the folder is.
std::vector<Copia> copiasEn(const QString& carpeta) {
  const QDir dir(carpetaDeCopias(carpeta));
  std::vector<Copia> copias;
  for (const QFileInfo& fichero : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
    const std::optional<NombreDeCopia> nombre = leeNombre(fichero.fileName());
    if (!nombre || esEnlace(fichero) || !esBase(engine::fileKind(fichero.filePath()))) continue;
    copias.push_back({fichero.fileName(), fichero.absoluteFilePath(), nombre->momento,
                      nombre->numero, fichero.size(), nombre->base});
  }
  std::sort(copias.begin(), copias.end(), [](const Copia& a, const Copia& b) {
    if (const int base = a.base.compare(b.base, Qt::CaseInsensitive); base != 0) return base < 0;
    if (a.numero != b.numero) return a.numero > b.numero;
    if (a.momento != b.momento) return a.momento > b.momento;
    return a.fichero > b.fichero;
  });
  return copias;
}

// One more than the highest number of any entry of the folder named as a copy of
// `base`, the user's files included: a name never taken.
qint64 siguienteNumero(const QDir& copias, const QString& base) {
  qint64 mayor = 0;
  for (const QString& fichero :
       copias.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const std::optional<NombreDeCopia> nombre = leeNombre(fichero);
    if (nombre && nombre->base.compare(base, Qt::CaseInsensitive) == 0) {
      mayor = std::max(mayor, nombre->numero);
    }
  }
  return mayor + 1;
}

void quitaConLosDeSqlite(const QString& ruta) {
  for (const QString& sufijo : SufijosDeSqlite) QFile::remove(ruta + sufijo);
}

// What interrupted runs left: regular files only, under the program's own
// suffixes.
void quitaRestos(const QString& carpeta) {
  const auto quita = [](const QString& dir, const QStringList& sufijos) {
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (esEnlace(f)) continue;
      for (const QString& sufijo : sufijos) {
        if (f.fileName().endsWith(sufijo)) {
          QFile::remove(f.filePath());
          break;
        }
      }
    }
  };
  QStringList parciales;
  for (const QString& sufijo : SufijosDeSqlite) parciales.append(SufijoParcial + sufijo);
  quita(carpetaDeCopias(carpeta), parciales);
  quita(carpeta, {SufijoRestaurando});
}

QString bloqueoDe(const QString& carpeta) {
  return QDir(carpetaDeCopias(carpeta)).filePath(FicheroBloqueo);
}

// The copy could not be made: nothing was changed, and the user is told why.
engine::EngineError sinCopia(const QString& base, const QString& porque, engine::ErrorCode codigo) {
  return engine::EngineError(
      codigo, QStringLiteral("No se pudo hacer la copia de seguridad de '%1' antes de "
                             "cambiarla, así que no se ha cambiado nada. %2")
                  .arg(engine::legible(base), porque));
}

// ---- restoring

// What a database of Tesmora is for, told by its tables.
enum class Papel { Concursos, Libro, Registro, Ninguno };

Papel papelPorTablas(const QStringList& tablas) {
  const auto tiene = [&tablas](const std::vector<DefinicionTabla>& definicion) {
    return std::all_of(definicion.begin(), definicion.end(), [&](const DefinicionTabla& t) {
      return tablas.contains(t.Nombre, Qt::CaseInsensitive);
    });
  };
  if (tiene(tablasConcursos(DisenoConcursos::Actual))) return Papel::Concursos;
  if (tiene(tablasLibro(DisenoLibro::Nuevo))) return Papel::Libro;
  if (tiene(tablasRegistro())) return Papel::Registro;
  return Papel::Ninguno;
}

// What a file of that role holds, after "tiene".
QString contenido(Papel papel) {
  switch (papel) {
    case Papel::Concursos:
      return QStringLiteral("una base de datos de concursos de Tesmora");
    case Papel::Libro:
      return QStringLiteral("un libro de Tesmora");
    case Papel::Registro:
      return QStringLiteral("el registro de libros de Tesmora (la tabla LibroActual)");
    case Papel::Ninguno:
      break;
  }
  return QStringLiteral("una base de datos sin las tablas de ninguna de las de Tesmora");
}

// What the database of that role is, after "es".
QString funcion(Papel papel) {
  switch (papel) {
    case Papel::Concursos:
      return QStringLiteral("la base de datos de concursos");
    case Papel::Libro:
      return QStringLiteral("el libro");
    case Papel::Registro:
      return QStringLiteral("el registro de libros");
    case Papel::Ninguno:
      break;
  }
  return QStringLiteral("una base de datos que no es de Tesmora");
}

engine::EngineError noSeRestaura(const QString& copia, const QString& porque) {
  return engine::EngineError(
      engine::ErrorCode::NotADatabase,
      QStringLiteral("La copia '%1' %2, así que no se restaura. No se ha cambiado "
                     "nada.")
          .arg(engine::legible(copia), porque));
}

engine::EngineError ningunaDeLasCopias(const QString& copia, const QString& carpeta) {
  return engine::EngineError(
      engine::ErrorCode::FileNotFound,
      QStringLiteral("'%1' no es ninguna de las copias de seguridad de la carpeta "
                     "'%2'. Vea cuáles hay con «zelandra-cli backups».")
          .arg(engine::legible(copia), mostrada(carpetaDeCopias(carpeta))));
}

// The file of the folder of copies that `copia` names, when it is one of the
// copies; throws saying what it is otherwise.
Copia copiaPedida(const QString& carpeta, const QString& copia) {
  const QFileInfo pedida(copia);
  const QDir dir(carpetaDeCopias(carpeta));
  // A path must lead into the folder of copies itself, not to a file of the same
  // name elsewhere.
  if ((copia.contains(QLatin1Char('/')) || copia.contains(QLatin1Char('\\'))) &&
      QFileInfo(pedida.absolutePath()).canonicalFilePath() !=
          QFileInfo(dir.path()).canonicalFilePath()) {
    throw ningunaDeLasCopias(copia, carpeta);
  }
  const QString fichero = pedida.fileName();
  const QFileInfo entrada(dir.filePath(fichero));
  const std::optional<NombreDeCopia> nombre = leeNombre(fichero);
  if (!nombre || (!entrada.exists() && !entrada.isSymLink())) {
    throw ningunaDeLasCopias(copia, carpeta);
  }
  if (esEnlace(entrada)) {
    throw noSeRestaura(fichero, QStringLiteral("es un enlace a '%1', no una copia que haya hecho "
                                               "este programa")
                                    .arg(mostrada(entrada.symLinkTarget())));
  }
  const engine::FileKind tipo = engine::fileKind(entrada.filePath());
  switch (tipo) {
    case engine::FileKind::Sqlite:
    case engine::FileKind::Access:
      break;
    case engine::FileKind::Other:
      throw noSeRestaura(fichero, QStringLiteral("no es una base de datos: no tiene el formato de "
                                                 "las de SQLite ni el de las de Access"));
    case engine::FileKind::Folder:
    case engine::FileKind::Special:
    case engine::FileKind::DanglingLink:
    case engine::FileKind::LinkLoop:
      throw noSeRestaura(fichero, QStringLiteral("no es un archivo sino %1")
                                      .arg(engine::whatItIs(entrada.filePath(), tipo)));
    case engine::FileKind::Unreadable:
      throw noSeRestaura(fichero, QStringLiteral("no se puede leer"));
  }
  return {fichero,     entrada.absoluteFilePath(), nombre->momento, nombre->numero, entrada.size(),
          nombre->base};
}

// The role of the database `actual` of the folder: the one LocalizaFicheros gives
// its name, else what its tables say when it is a database; nothing when it is
// none of the folder's databases.
std::optional<Papel> papelDelDestino(const engine::ResolvedFile& actual, const Ficheros& ficheros,
                                     engine::Engine& motor) {
  const auto es = [&actual](const QString& nombre) {
    return actual.name.compare(engine::withExtension(nombre), Qt::CaseInsensitive) == 0;
  };
  if (es(ficheros.FicheroConcursos)) return Papel::Concursos;
  if (es(ficheros.FicheroLibro)) return Papel::Libro;
  if (es(LibrosGuardia)) return Papel::Registro;
  if (actual.status != engine::ResolvedFile::Status::Found ||
      !esBase(engine::fileKind(actual.path))) {
    return std::nullopt;
  }
  return papelPorTablas(motor.OpenDatabase(actual.name)->TableNames());
}

// Another program in the middle of reading or writing: SQLite cannot take the
// lock that keeps it out.
engine::EngineError otroProgramaLaUsa(const QString& base) {
  return engine::EngineError(
      engine::ErrorCode::Locked,
      QStringLiteral("Otro programa está leyendo o escribiendo la base de datos "
                     "'%1', así que no se restaura la copia: no se ha cambiado "
                     "nada. Cierre Tesmora, y cualquier otro programa que la tenga "
                     "abierta, y vuelva a intentarlo.")
          .arg(engine::legible(base)));
}

// The role of the copy `elegida` as its tables tell, once the copy is seen whole:
// the engine's own check of the file finds nothing, and the layout of every
// table can be read (all an Access database can be asked without Jet's repair).
// Throws saying the copy is damaged otherwise.
Papel papelDeCopiaSana(engine::Engine& motorDeCopias, const Copia& elegida) {
  const auto danada = [&elegida](const QString& detalle) {
    return noSeRestaura(elegida.fichero,
                        QStringLiteral("está dañada (%1). Elija otra: «zelandra-cli backups» "
                                       "las lista")
                            .arg(engine::legible(detalle)));
  };
  QStringList tablas;
  try {
    const std::unique_ptr<engine::Database> copia = motorDeCopias.OpenDatabase(elegida.fichero);
    const QStringList defectos = copia->QuickCheck();
    if (!defectos.isEmpty()) {
      throw danada(defectos.size() == 1 ? defectos.first()
                                        : QStringLiteral("%1, y %2 defectos más")
                                              .arg(defectos.first())
                                              .arg(defectos.size() - 1));
    }
    tablas = copia->TableNames();
    for (const QString& tabla : tablas) copia->Fields(tabla);
  } catch (const engine::EngineError& error) {
    if (error.code() == engine::ErrorCode::NotADatabase ||
        error.code() == engine::ErrorCode::Locked) {
      throw;
    }
    throw danada(error.text());
  }
  return papelPorTablas(tablas);
}

// Writes the copy beside the database, as `parcial`, and flushes it to the disk.
void ponJunto(const Copia& elegida, const QString& parcial, const QString& base) {
  const engine::ProgressStep paso(
      QStringLiteral("Restaurando '%1'").arg(engine::legible(elegida.fichero)));
  platform::Failure fallo = engine::copyBytes(elegida.ruta, parcial);
  if (fallo.isEmpty()) fallo = platform::flushFile(parcial);
  if (fallo == platform::DiskFullReason) {
    throw engine::EngineError(engine::ErrorCode::DiskFull,
                              engine::diskFull(QFileInfo(parcial).fileName()).text() +
                                  QStringLiteral(" No se ha cambiado nada."));
  }
  if (!fallo.isEmpty()) {
    throw engine::engineFailure(base, QStringLiteral("no se pudo escribir la copia junto a la "
                                                     "base de datos: %1. No se ha cambiado nada.")
                                          .arg(engine::legible(fallo)));
  }
}

// Renames `parcial` over `destino` in one step: a kill or a power cut leaves the
// old file or this one.
void ponEnSuLugar(const QString& parcial, const QString& destino, const QString& base) {
  if (const platform::Failure fallo = platform::replaceFile(parcial, destino); !fallo.isEmpty()) {
    throw engine::engineFailure(
        base, QStringLiteral("no se pudo poner la copia en su lugar: %1. No se ha cambiado nada.")
                  .arg(engine::legible(fallo)));
  }
}

}  // namespace

QString nombreDeCopia(const QString& base, const QDateTime& momento, qint64 numero) {
  const auto [raiz, extension] = partes(base);
  return raiz + QLatin1Char('-') + momento.toString(FormatoMomento) + QLatin1Char('-') +
         QString::number(numero) + extension;
}

void compruebaCarpetaDeCopias(const QString& carpeta) {
  const QFileInfo copias(carpetaDeCopias(carpeta));
  if (!esEnlace(copias)) return;
  throw engine::EngineError(
      engine::ErrorCode::EngineFailure,
      QStringLiteral("La carpeta de copias de seguridad '%1' es un enlace a '%2'. Este programa "
                     "no guarda ni borra copias a través de un enlace, porque esa carpeta puede "
                     "tener archivos que no son suyos. Ponga en su lugar una carpeta de verdad.")
          .arg(mostrada(copias.filePath()), mostrada(copias.symLinkTarget())));
}

std::vector<Copia> copiasDe(const QString& carpeta) {
  compruebaCarpetaDeCopias(carpeta);
  return copiasEn(carpeta);
}

void limpiaRestos(const QString& carpeta) {
  const QFileInfo copias(carpetaDeCopias(carpeta));
  if (!copias.isDir() || esEnlace(copias)) return;
  limpiaSiNadieTrabaja(bloqueoDe(carpeta), [&carpeta] { quitaRestos(carpeta); });
}

CopiasEnCarpeta::CopiasEnCarpeta(QString carpeta, std::function<QDateTime()> reloj,
                                 std::function<void(const QString&)> avisa)
    : carpeta_(std::move(carpeta)), reloj_(std::move(reloj)), avisa_(std::move(avisa)) {}

CopiasEnCarpeta::~CopiasEnCarpeta() {
  for (const Hecha& hecha : hechas_) {
    if (!hecha.guardada) QFile::remove(hecha.ruta);
  }
}

// The folder of copies made, and held by this run as `tipo` says; `base` is the
// database whose copy would be made, for the message.
void CopiasEnCarpeta::preparaCarpeta(const QString& base, platform::LockKind tipo) {
  try {
    compruebaCarpetaDeCopias(carpeta_);
  } catch (const engine::EngineError& error) {
    throw sinCopia(base, error.text(), error.code());
  }
  const QString copias = carpetaDeCopias(carpeta_);
  if (!QDir().mkpath(copias) || !QFileInfo(copias).isDir()) {
    // What stands in its place, when something does: a file of the user's is not a
    // matter of permissions.
    const engine::FileKind tipoDeLoQueHay = engine::fileKind(copias);
    QString loQueHay = engine::whatItIs(copias, tipoDeLoQueHay);
    if (loQueHay.isEmpty()) loQueHay = QStringLiteral("un archivo");
    const QString porque =
        tipoDeLoQueHay == engine::FileKind::Folder || !QFileInfo::exists(copias)
            ? QStringLiteral("Compruebe que se puede escribir en la carpeta de trabajo.")
            : QStringLiteral("En su lugar hay %1: cámbiele el nombre o quítelo de ahí.")
                  .arg(loQueHay);
    throw sinCopia(
        base, QStringLiteral("No se puede crear la carpeta '%1'. %2").arg(mostrada(copias), porque),
        engine::ErrorCode::EngineFailure);
  }
  if (enCurso_) return;
  try {
    enCurso_ = std::make_unique<TrabajoEnCurso>(
        bloqueoDe(carpeta_), [this] { quitaRestos(carpeta_); }, CarpetaCopias, tipo);
  } catch (const engine::EngineError& error) {
    throw sinCopia(base, error.text(), error.code());
  }
}

void CopiasEnCarpeta::trabajaSolo() {
  if (enCurso_ || !hechas_.empty()) {
    throw std::logic_error("trabajaSolo after the run began to work on the folder of copies");
  }
  preparaCarpeta(CarpetaCopias, platform::LockKind::Exclusive);
}

void CopiasEnCarpeta::antesDeCambiar(engine::Database& base) {
  const QString nombre = engine::resolveFile(carpeta_, base.Name()).name;
  for (const Hecha& hecha : hechas_) {
    if (hecha.base.compare(nombre, Qt::CaseInsensitive) == 0) return;
  }
  preparaCarpeta(nombre, platform::LockKind::Shared);
  const QDir copias(carpetaDeCopias(carpeta_));

  // A number that no entry has, and no copy being written either: a run at work
  // on another database of the folder may be writing one.
  const QDateTime momento = reloj_();
  qint64 numero = siguienteNumero(copias, nombre);
  QString destino;
  QString parcial;
  for (;; ++numero) {
    destino = copias.filePath(nombreDeCopia(nombre, momento, numero));
    parcial = destino + SufijoParcial;
    if (!QFileInfo::exists(destino) && !QFileInfo::exists(parcial)) break;
  }
  // Written whole under another name and on the disk before it takes its own: a
  // copy that has its name is complete, and survives what the change survives.
  try {
    const engine::ProgressStep paso(
        QStringLiteral("Copia de seguridad de '%1'").arg(engine::legible(nombre)));
    base.CopyTo(parcial);
  } catch (const engine::EngineError& error) {
    quitaConLosDeSqlite(parcial);
    throw sinCopia(nombre, error.text(), error.code());
  }
  platform::Failure fallo = platform::flushFile(parcial);
  if (fallo.isEmpty()) fallo = platform::replaceFile(parcial, destino);
  if (!fallo.isEmpty()) {
    quitaConLosDeSqlite(parcial);
    throw sinCopia(nombre,
                   QStringLiteral("No se pudo dar su nombre a la copia '%1': %2.")
                       .arg(engine::legible(QFileInfo(destino).fileName()), engine::legible(fallo)),
                   engine::ErrorCode::EngineFailure);
  }
  hechas_.push_back({nombre, destino, false});
}

void CopiasEnCarpeta::cambiosGuardados() {
  for (Hecha& hecha : hechas_) {
    if (hecha.guardada) continue;
    hecha.guardada = true;
    rota(hecha.base);
  }
}

std::vector<QString> CopiasEnCarpeta::hechas() const {
  std::vector<QString> rutas;
  for (const Hecha& hecha : hechas_) rutas.push_back(hecha.ruta);
  return rutas;
}

// Only the database's own copies (named as such, holding a database of its kind)
// count and go; the newest ten stay, and so does whatever this run made.
void CopiasEnCarpeta::rota(const QString& base) {
  const engine::FileKind tipo = engine::fileKind(QDir(carpeta_).filePath(base));
  int guardadas = 0;
  int quedan = 0;
  platform::Failure porque;
  for (const Copia& copia : copiasEn(carpeta_)) {
    if (copia.base.compare(base, Qt::CaseInsensitive) != 0 ||
        engine::fileKind(copia.ruta) != tipo) {
      continue;
    }
    const bool deEstaEjecucion = std::any_of(hechas_.begin(), hechas_.end(), [&](const Hecha& h) {
      return QFileInfo(h.ruta).fileName() == copia.fichero;
    });
    if (++guardadas <= CopiasGuardadas || deEstaEjecucion) continue;
    if (const platform::Failure fallo = platform::removeFile(copia.ruta); !fallo.isEmpty()) {
      ++quedan;
      porque = fallo;
    }
  }
  if (quedan > 0 && avisa_) {
    avisa_(QStringLiteral("Aviso: no se %1 borrar %2 de las copias de seguridad más viejas de '%3' "
                          "(%4), así que en '%5' quedan más de las %6 que se guardan. Puede "
                          "borrarlas a mano.")
               .arg(quedan == 1 ? QStringLiteral("pudo") : QStringLiteral("pudieron"))
               .arg(quedan)
               .arg(engine::legible(base), engine::legible(porque),
                    mostrada(carpetaDeCopias(carpeta_)))
               .arg(CopiasGuardadas));
  }
}

QString restauraCopia(const QString& carpeta, const Ficheros& ficheros, const QString& copia,
                      engine::Engine& motor, engine::Engine& motorDeCopias,
                      CopiasEnCarpeta& copias) {
  compruebaCarpetaDeCopias(carpeta);
  const Copia elegida = copiaPedida(carpeta, copia);
  // Alone in the folder of copies from here to the end: the copy chosen is not
  // rotated away meanwhile, and another restore waits for this one, then opens
  // the database this one put in place.
  copias.trabajaSolo();

  const engine::ResolvedFile actual = engine::resolveFile(carpeta, elegida.base);
  if (actual.status == engine::ResolvedFile::Status::InvalidName)
    throw engine::nameWithFolder(elegida.base);
  const bool existe = actual.status == engine::ResolvedFile::Status::Found;
  if (existe) compruebaQueNadieLaTieneAbierta(carpeta, actual.name);
  const std::optional<Papel> papel = papelDelDestino(actual, ficheros, motor);
  if (!papel) {
    throw noSeRestaura(elegida.fichero,
                       QStringLiteral("es copia de '%1', que no es ninguna de las bases de datos "
                                      "de la carpeta de trabajo")
                           .arg(engine::legible(actual.name)));
  }
  const engine::FileKind tipoCopia = engine::fileKind(elegida.ruta);
  const engine::FileKind tipoActual = existe ? engine::readableFileKind(actual) : tipoCopia;
  if (tipoCopia != tipoActual) {
    throw noSeRestaura(elegida.fichero,
                       QStringLiteral("no es una base de datos del mismo tipo que '%1' (SQLite o "
                                      "Access)")
                           .arg(engine::legible(actual.name)));
  }
  const Papel papelCopia = papelDeCopiaSana(motorDeCopias, elegida);
  if (papelCopia != *papel) {
    throw noSeRestaura(elegida.fichero, QStringLiteral("tiene %1, y '%2' es %3")
                                            .arg(contenido(papelCopia),
                                                 engine::legible(actual.name), funcion(*papel)));
  }

  const QString destino = existe ? actual.path : QDir(carpeta).filePath(elegida.base);
  const QString parcial = destino + SufijoRestaurando;
  engine::PartialFile aMedias(parcial);
  if (!existe) {
    ponJunto(elegida, parcial, actual.name);
    ponEnSuLugar(parcial, destino, actual.name);
    copias.cambiosGuardados();
    return QFileInfo(destino).fileName();
  }

  std::unique_ptr<engine::Database> base = motor.OpenDatabase(actual.name);
  {
    // Another program reading it now is told before any copy is made.
    try {
      const engine::Transaction prueba(*base, engine::Exclusion::Everyone);
    } catch (const engine::EngineError& error) {
      if (error.code() == engine::ErrorCode::Locked) throw otroProgramaLaUsa(actual.name);
      throw;
    }
  }
  // From its copy to the renaming no other program commits a change to it: such a
  // change would be in neither the copy nor the database put in its place. Readers
  // may go on reading the old file; a writer waits, and then writes to a file
  // that has moved, which SQLite refuses.
  engine::Transaction retenida(*base);
  copias.antesDeCambiar(*base);
  ponJunto(elegida, parcial, actual.name);
  if (!platform::replacesOpenFiles()) {
    // Windows does not rename over a file this program holds open.
    retenida.commit();
    base->Close();
  }
  // The old file's journal would be taken for the new one's.
  for (const char* sufijo : {"-wal", "-journal"}) {
    if (QFileInfo::exists(destino + QLatin1String(sufijo))) throw otroProgramaLaUsa(actual.name);
  }
  ponEnSuLugar(parcial, destino, actual.name);
  copias.cambiosGuardados();
  return QFileInfo(destino).fileName();
}

}  // namespace zelandra::tesmora
