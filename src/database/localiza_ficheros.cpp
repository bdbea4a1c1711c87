#include "database/localiza_ficheros.h"

#include "database/engine_error.h"

namespace zelandra::database {

namespace {

// The name of the current book as the registry holds it; empty when the registry
// cannot be read, has no row, or names no book.
QString libroActual(Engine& motor) {
  try {
    std::unique_ptr<Database> registro = motor.OpenDatabase(LibrosGuardia);
    std::unique_ptr<Recordset> tabla = registro->OpenRecordset(QStringLiteral("LibroActual"));
    QString libro;
    if (!tabla->Eof()) libro = tabla->GetValue(QStringLiteral("LibroActual")).toText();
    tabla->Close();
    registro->Close();
    return libro;
  } catch (const EngineError&) {
    // A missing or unreadable registry only means that no book was chosen.
    return {};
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

bool nombreLibroSeguro(const QString& libro) {
  if (libro == QStringLiteral(".") || libro == QStringLiteral("..")) return false;
  for (const QChar c : libro) {
    if (c == u'/' || c == u'\\' || c == u':') return false;
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

}  // namespace zelandra::database
