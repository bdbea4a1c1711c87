/*
 * Turns a database name into a file of the working folder. resuelveFichero refuses names with a
 * folder part, adds the extension, and tries the exact name before one that differs only in case.
 */
#include "database/nombres_fichero.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zelandra::database {

bool nombreConCarpeta(const QString& nombre) {
  return nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..") ||
         nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
         nombre.contains(QLatin1Char(':'));
}

// A leading dot does not count, so ".mdb" becomes ".mdb.mdb".
QString conExtension(const QString& nombre) {
  return nombre.lastIndexOf(QLatin1Char('.')) > 0 ? nombre : nombre + ExtensionPorDefecto;
}

FicheroResuelto resuelveFichero(const QString& carpeta, const QString& nombre) {
  FicheroResuelto resultado;
  if (nombreConCarpeta(nombre)) {
    resultado.estado = FicheroResuelto::Estado::NombreNoValido;
    resultado.nombre = nombre;
    return resultado;
  }
  const QDir dir(carpeta);
  const QString buscado = conExtension(nombre);
  resultado.nombre = buscado;
  resultado.ruta = dir.filePath(buscado);
  if (QFileInfo(resultado.ruta).isFile()) {
    resultado.estado = FicheroResuelto::Estado::Encontrado;
    return resultado;
  }
  // The same letters in another case: the folder may come from a file system that
  // ignores case, where the logging program never had to spell names exactly.
  QStringList ficheros = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  // Sorted so that the choice does not depend on the order of the directory: "CONCURSO.MDB" comes
  // before "Concurso.mdb".
  ficheros.sort(Qt::CaseSensitive);
  for (const QString& fichero : ficheros) {
    if (fichero.compare(buscado, Qt::CaseInsensitive) == 0) {
      resultado.estado = FicheroResuelto::Estado::Encontrado;
      resultado.nombre = fichero;
      resultado.ruta = dir.filePath(fichero);
      return resultado;
    }
  }
  // The state is still NoEncontrado, but name and path are filled in, so a caller can create the
  // file there.
  return resultado;
}

}  // namespace zelandra::database
