// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/localiza_ficheros.h"

#include "engine/engine_error.h"
#include "engine/file_names.h"
#include "platform/platform.h"

#include <QFileInfo>

namespace zelandra::tesmora {

namespace {

// The name of the current book as the registry holds it; empty when the registry
// answers that there is none: no registry file, no table or field "LibroActual",
// no row, an empty or Null name. A registry that exists and cannot be read is
// another matter: guessing the default databases then could write the contest
// into a book the user is not using.
QString libroActual(engine::Engine& motor) {
  std::unique_ptr<engine::Database> registro;
  try {
    registro = motor.OpenDatabase(LibrosGuardia);
  } catch (const engine::EngineError& error) {
    if (error.code() == engine::ErrorCode::FileNotFound) return {};
    throw engine::unreadableRegistry(LibrosGuardia, error);
  }
  try {
    std::unique_ptr<engine::Recordset> tabla =
        registro->OpenRecordset(QStringLiteral("LibroActual"));
    QString libro;
    if (!tabla->Eof()) libro = tabla->GetValue(QStringLiteral("LibroActual")).toText();
    tabla->Close();
    registro->Close();
    return libro;
  } catch (const engine::EngineError& error) {
    if (error.code() == engine::ErrorCode::TableNotFound ||
        error.code() == engine::ErrorCode::FieldNotFound) {
      return {};
    }
    throw engine::unreadableRegistry(LibrosGuardia, error);
  }
}

}  // namespace

Ficheros LocalizaFicheros(engine::Engine& motor) {
  Ficheros ficheros{FicheroConcursosPorDefecto, FicheroLibroPorDefecto};
  const QString libro = libroActual(motor);
  if (libro.isEmpty()) return ficheros;
  // Checked outside the fallback above: a name that could escape the working folder
  // must stop the start-up rather than quietly open the default databases.
  if (!nombreLibroSeguro(libro)) throw engine::invalidBookName(libro);
  ficheros.FicheroConcursos = QStringLiteral("ConcursosDe") + libro + QStringLiteral(".Mdb");
  ficheros.FicheroLibro = QStringLiteral("LibroDe") + libro + QStringLiteral(".Mdb");
  return ficheros;
}

void compruebaCarpetaDeTrabajo(const QString& carpeta) {
  const QFileInfo info(carpeta);
  const QString nombre = engine::legible(platform::nativePath(carpeta));
  if (!info.exists()) {
    throw engine::EngineError(
        engine::ErrorCode::FileNotFound,
        QStringLiteral("No se encuentra la carpeta de trabajo '%1'. Compruebe su nombre; si es "
                       "una carpeta compartida de otro equipo, que ese equipo está encendido y "
                       "la comparte.")
            .arg(nombre));
  }
  if (!info.isDir()) {
    throw engine::EngineError(
        engine::ErrorCode::FileNotFound,
        QStringLiteral("'%1' no es una carpeta. Indique la carpeta de trabajo de Tesmora, la que "
                       "tiene sus bases de datos.")
            .arg(nombre));
  }
}

bool tieneBasesDeTesmora(const QString& carpeta) {
  return engine::resolveFile(carpeta, LibrosGuardia).status ==
             engine::ResolvedFile::Status::Found ||
         engine::resolveFile(carpeta, FicheroConcursosPorDefecto).status ==
             engine::ResolvedFile::Status::Found;
}

void compruebaBasesDeTesmora(const QString& carpeta) {
  if (tieneBasesDeTesmora(carpeta)) return;
  throw engine::EngineError(
      engine::ErrorCode::FileNotFound,
      QStringLiteral("La carpeta '%1' no tiene las bases de datos de Tesmora (ni %2 ni %3): no es "
                     "su carpeta de trabajo.")
          .arg(engine::legible(platform::nativePath(carpeta)), LibrosGuardia,
               FicheroConcursosPorDefecto));
}

bool nombreLibroSeguro(const QString& libro) {
  if (libro == QStringLiteral(".") || libro == QStringLiteral("..")) return false;
  for (const QChar c : libro) {
    if (c == u'/' || c == u'\\' || c == u':') return false;
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

}  // namespace zelandra::tesmora
