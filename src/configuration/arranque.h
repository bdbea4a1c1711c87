// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/formulario.h"
#include "configuration/mensajes.h"
#include "tesmora/copias_seguridad.h"
#include "tesmora/localiza_ficheros.h"

#include <QDate>

#include <functional>
#include <optional>

// The start-up every front end runs (the window, configure, preview): the working
// folder's databases opened, the folder checked and cleaned, the copies set up,
// the form built and loaded. A front end chooses where the boxes go, what it shows
// once the databases are open, and whether the folder is checked; it builds its
// view, when it has one, between the form's construction and carga().

namespace zelandra::configuration {

struct OpcionesArranque {
  // For a folder on disk, before the run's first change: refuse a contest
  // database another program holds open (compruebaQueNadieLaTieneAbierta), then
  // remove what interrupted runs left there (limpiaRestos). Off only for a
  // private copy that no other program sees.
  bool compruebaCarpeta = true;
  // For a folder on disk: a copy of each database in "Copias de seguridad" before
  // the run's first change to it (copias_seguridad.h).
  bool copias = true;
  // When the click takes its write lock: the front end's choice (formulario.h).
  Bloqueo bloqueo = Bloqueo::TrasLasPreguntas;
};

class Arranque {
 public:
  // Opens the databases through `abreBases` and shows them to `alAbrir`, when
  // given; then checks and cleans the folder and sets up the copies as `opciones`
  // asks, and builds the form, its boxes and questions going to `mensajes`, `hoy`
  // being the date the program started on. Throws what opening or checking throws
  // (an engine error); no form exists then.
  Arranque(const std::function<tesmora::BasesDeTrabajo()>& abreBases, Mensajes& mensajes, QDate hoy,
           const OpcionesArranque& opciones,
           const std::function<void(const tesmora::BasesDeTrabajo&)>& alAbrir = {});
  Arranque(const Arranque&) = delete;
  Arranque& operator=(const Arranque&) = delete;

  // The form's Form_Load: false when it closed the form (no base station).
  bool carga();

  const tesmora::BasesDeTrabajo& bases() const { return bases_; }
  Formulario& formulario() { return *formulario_; }

 private:
  tesmora::BasesDeTrabajo bases_;
  std::optional<tesmora::CopiasEnCarpeta> copias_;
  std::optional<Formulario> formulario_;
};

}  // namespace zelandra::configuration
