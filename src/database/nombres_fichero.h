#pragma once

#include <QString>

// How an engine on database files turns the name it is given into a file of its
// working folder. The logging program names its databases without folder, and a
// folder copied from Windows may hold them in any mix of upper and lower case.

namespace zelandra::database {

// The extension a database name without one receives.
inline const QString ExtensionPorDefecto = QStringLiteral(".mdb");

// True when `nombre` cannot name a file of the working folder: it is empty, is "."
// or "..", or holds a folder part ('/', '\\' or a drive colon).
bool nombreConCarpeta(const QString& nombre);

// `nombre` with ".mdb" appended when it has no extension, that is no '.' after its
// first character: "LibrosGuardia" gives "LibrosGuardia.mdb", "Concurso.Mdb" stays.
QString conExtension(const QString& nombre);

struct FicheroResuelto {
  enum class Estado {
    Encontrado,      // `ruta` is the file
    NoEncontrado,    // no file of that name, in any case; `ruta` is where it would go
    NombreNoValido,  // nombreConCarpeta: nothing was looked up
  };
  Estado estado = Estado::NoEncontrado;
  QString nombre;  // the file's name as stored in the folder, or as it was asked for
  QString ruta;    // the folder joined with `nombre`
};

// Finds `nombre` (extension added by conExtension) among the files of `carpeta`:
// the exact name first, else the first name, in byte order, equal to it ignoring
// case. Folders and other entries that are not files never match.
FicheroResuelto resuelveFichero(const QString& carpeta, const QString& nombre);

}  // namespace zelandra::database
