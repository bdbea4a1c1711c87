// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>

#include <memory>

namespace zelandra::tesmora {

inline const QString LibrosGuardia = QStringLiteral("LibrosGuardia");
inline const QString FicheroConcursosPorDefecto = QStringLiteral("Concurso.Mdb");
inline const QString FicheroLibroPorDefecto = QStringLiteral("RadioLog.Mdb");

struct Ficheros {
  QString FicheroConcursos;
  QString FicheroLibro;
};

// The engine on a working folder, and the names of its contest and log-book
// databases as LocalizaFicheros found them through it: what the program hands to
// the start-up, so that the registry is read once.
struct BasesDeTrabajo {
  std::unique_ptr<engine::Engine> motor;
  Ficheros ficheros;
  QString carpeta;  // the working folder, as an absolute path; empty: none on disk
};

// Finds the file names of the contest and log-book databases from the book that
// the registry "LibrosGuardia" (table and field "LibroActual", first row) names:
// "ConcursosDe" + book + ".Mdb" and "LibroDe" + book + ".Mdb", the book's name as
// stored. Where the registry says no book is chosen (there is no registry file,
// it has no table or field "LibroActual", no row, an empty or Null name) the
// names are the defaults "Concurso.Mdb" and "RadioLog.Mdb", silently. A registry
// that exists but cannot be opened or read (locked, damaged, not a database, not
// a regular file) throws unreadableRegistry, before any other database is opened.
// Throws invalidBookName when the name could lead outside the working folder
// (see nombreLibroSeguro): such a name is never used as a path.
Ficheros LocalizaFicheros(engine::Engine& motor);

// Throws FileNotFound, naming `carpeta` as the user's system writes it, when the
// working folder does not exist or is not a folder: a share of another machine
// (\\servidor\tesmora) that cannot be reached is told as such, not as a database
// missing from it.
void compruebaCarpetaDeTrabajo(const QString& carpeta);

// True when `carpeta` holds the registry or a contest database of the default
// name (any case): a folder where Tesmora has worked.
bool tieneBasesDeTesmora(const QString& carpeta);

// Throws FileNotFound, naming `carpeta` as the user's system writes it, when it
// is not a folder where Tesmora has worked (tieneBasesDeTesmora): a wrong folder
// is told as such, not as one database missing from it.
void compruebaBasesDeTesmora(const QString& carpeta);

// False for a book name that contains '/', '\\' or ':', is "." or "..", or holds a
// control character.
bool nombreLibroSeguro(const QString& libro);

}  // namespace zelandra::tesmora
