#include "database/localiza_ficheros.h"

#include "database/engine_error.h"
#include "database/file_names.h"
#include "platform/platform.h"

#include <QFileInfo>

namespace zelandra::database {

namespace {

// The name of the current book as the registry holds it; empty when the registry
// answers that there is none: no registry file, no table or field "LibroActual",
// no row, an empty or Null name. A registry that exists and cannot be read is
// another matter: guessing the default databases then could write the contest
// into a book the user is not using.
QString libroActual(Engine& motor) {
  std::unique_ptr<Database> registro;
  try {
    registro = motor.OpenDatabase(LibrosGuardia);
  } catch (const EngineError& error) {
    if (error.code() == ErrorCode::FileNotFound) return {};
    throw unreadableRegistry(LibrosGuardia, error);
  }
  try {
    std::unique_ptr<Recordset> tabla = registro->OpenRecordset(QStringLiteral("LibroActual"));
    QString libro;
    if (!tabla->Eof()) libro = tabla->GetValue(QStringLiteral("LibroActual")).toText();
    tabla->Close();
    registro->Close();
    return libro;
  } catch (const EngineError& error) {
    if (error.code() == ErrorCode::TableNotFound || error.code() == ErrorCode::FieldNotFound) {
      return {};
    }
    throw unreadableRegistry(LibrosGuardia, error);
  }
}

}  // namespace

Ficheros LocalizaFicheros(Engine& motor) {
  Ficheros ficheros{FicheroConcursosPorDefecto, FicheroLibroPorDefecto};
  const QString libro = libroActual(motor);
  if (libro.isEmpty()) return ficheros;
  // Checked outside the fallback above: a name that could escape the working folder
  // must stop the start-up rather than quietly open the default databases.
  if (!nombreLibroSeguro(libro)) throw invalidBookName(libro);
  ficheros.FicheroConcursos = QStringLiteral("ConcursosDe") + libro + QStringLiteral(".Mdb");
  ficheros.FicheroLibro = QStringLiteral("LibroDe") + libro + QStringLiteral(".Mdb");
  return ficheros;
}

void compruebaCarpetaDeTrabajo(const QString& carpeta) {
  const QFileInfo info(carpeta);
  const QString nombre = legible(platform::nativePath(carpeta));
  if (!info.exists()) {
    throw EngineError(
        ErrorCode::FileNotFound,
        QStringLiteral("No se encuentra la carpeta de trabajo '%1'. Compruebe su nombre; si es "
                       "una carpeta compartida de otro equipo, que ese equipo está encendido y "
                       "la comparte.")
            .arg(nombre));
  }
  if (!info.isDir()) {
    throw EngineError(
        ErrorCode::FileNotFound,
        QStringLiteral("'%1' no es una carpeta. Indique la carpeta de trabajo de Tesmora, la que "
                       "tiene sus bases de datos.")
            .arg(nombre));
  }
}

bool tieneBasesDeTesmora(const QString& carpeta) {
  return resolveFile(carpeta, LibrosGuardia).status == ResolvedFile::Status::Found ||
         resolveFile(carpeta, FicheroConcursosPorDefecto).status == ResolvedFile::Status::Found;
}

bool nombreLibroSeguro(const QString& libro) {
  if (libro == QStringLiteral(".") || libro == QStringLiteral("..")) return false;
  for (const QChar c : libro) {
    if (c == u'/' || c == u'\\' || c == u':') return false;
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

}  // namespace zelandra::database
