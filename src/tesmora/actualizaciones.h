// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "tesmora/copias_seguridad.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The layout upgrades that bring databases made by older versions of the logging
// program up to date. Each tests for its marker field by exact name and changes
// nothing when its group is complete, so running them at every start is harmless.
// Engine errors pass to the caller.
//
// A routine whose marker is present still appends, in order, whichever other fields
// of its group are missing (an upgrade stopped half-way), and removes nothing.

namespace zelandra::tesmora {

// The upgrades of the contest database at start-up, made as one step: one
// connection, and, where the engine can change a layout inside a transaction, one
// transaction, begun at the first change (or by retiene()) and committed by
// termina(); a failure, or a kill, before that leaves the layout as it was. A
// start-up with nothing to change writes nothing and takes no lock. Where the
// engine cannot (Access: Jet locks a changed table until the transaction ends),
// each change is made on its own, as Jet accepts them; what was done stays done,
// and the next start completes the rest. Destroyed without termina(), it rolls
// back what it can. Before the first change, `copias` (when given) keeps a copy
// of the database, and is told once the changes are committed: by termina(), or
// at once where each change stands on its own.
class ActualizacionConcursos {
 public:
  ActualizacionConcursos(engine::Engine& motor, const QString& FicheroConcursos,
                         CopiasDeSeguridad* copias = nullptr);
  ~ActualizacionConcursos();
  ActualizacionConcursos(const ActualizacionConcursos&) = delete;
  ActualizacionConcursos& operator=(const ActualizacionConcursos&) = delete;

  engine::Database& base() { return *base_; }

  // Begins the step's transaction now, where the engine changes layouts inside
  // one, so that everything read from here on is what the changes will apply to
  // (a repair decides from it); nothing on other engines. At most once, before
  // any change.
  void retiene();

  // Called before each change: at the first one, begins the transaction where the
  // engine allows it (unless retiene() did), then has the copy made (while the
  // transaction holds the database).
  void antesDeCambiar();

  // Commits what was changed and tells `copias`; hands the database over, still
  // open, to whoever goes on with it (the form), so that the file is opened once.
  // Dropped, it closes.
  std::unique_ptr<engine::Database> termina();

 private:
  std::unique_ptr<engine::Database> base_;
  CopiasDeSeguridad* copias_;
  std::optional<engine::Transaction> transaccion_;
  bool cambiada_ = false;
};

// ListaEspeciales gets Banda (text 6, empty allowed) as its last field.
void ActualizaEspecialesBanda(ActualizacionConcursos& concursos);

// ListaEspeciales gets PuntosRef (text 6, empty allowed) as its last field.
void ActualizaEspecialesPuntosRef(ActualizacionConcursos& concursos);

// Concursos gets LiteralFijo and LiteralVariable (Yes/No), in that order.
void ActualizaConcursosLiterales(ActualizacionConcursos& concursos);

// True when the log book's table Banda has the field ModoUsuario5: in the log book
// `libro`, open, or opened and closed again by name; it is only read.
bool CompruebaModosUsuario(engine::Database& libro);
bool CompruebaModosUsuario(engine::Engine& motor, const QString& FicheroLibro);

// Concursos loses ModoUser6..ModoUser10 and gets ModoNuevoUser5..ModoNuevoUser10
// (text 2, empty allowed), in that order.
void ActualizaConcursosModos(ActualizacionConcursos& concursos);

}  // namespace zelandra::tesmora
