// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "tesmora/catalogo_tablas.h"

#include <QString>

// Sample databases: a fresh set of the book registry, the contest database and the
// log book, shaped as Tesmora makes them, so that the tool can be tried and tested
// without Tesmora.

namespace zelandra::tesmora {

struct OpcionesMuestra {
  // The base station of the log book.
  QString Indicativo = QStringLiteral("EA1ABC");
  QString Locator = QStringLiteral("IN71");
  QString Provincia = QStringLiteral("BURGOS");
  QString Municipio = QStringLiteral("09059");
  bool estacionBase = true;  // false: EstacionBase without rows

  // Empty: the registry has no row and the databases get the default names.
  // Otherwise the registry names this book and the files carry its name.
  QString Libro;

  DisenoConcursos concursos = DisenoConcursos::Antiguo;
  DisenoLibro libro = DisenoLibro::Nuevo;

  // The one row of ControlConcursos. UltimoConcurso: the contests made before were
  // deleted since, and Concursos is empty. ConcursoActivo: Null, no contest active,
  // as no contest exists for it to name.
  int UltimoConcurso = 61;
};

// The names the three databases are created and opened with, as handed to the engine.
struct FicherosMuestra {
  QString Registro;          // "LibrosGuardia"
  QString FicheroConcursos;  // "Concurso.Mdb" or "ConcursosDe" + book + ".Mdb"
  QString FicheroLibro;      // "RadioLog.Mdb" or "LibroDe" + book + ".Mdb"
};

FicherosMuestra ficherosMuestra(const OpcionesMuestra& opciones);

// Creates the three databases through `motor`, each table empty but for the registry
// row (when a book is named), the row of ControlConcursos and the base station.
// The contest database is consistent: `zelandra-cli check` finds nothing in it but
// an older layout, when that is the layout asked for.
// Refuses, before creating anything, when any of the three names opens already
// (EngineError naming the file); any other engine error passes through, possibly
// after some of the files were made.
FicherosMuestra creaMuestra(engine::Engine& motor, const OpcionesMuestra& opciones);

}  // namespace zelandra::tesmora
