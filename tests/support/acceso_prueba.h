// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/formulario.h"

namespace zelandra::configuration {

// The tests' way into the form's state, to set up what no user can: entries in
// the hidden lists that the contest never fills, a recordset for one writer, a
// name that is not the contest's. Programs only read the state.
struct AccesoDePrueba {
  static EstadoVentana& estado(Formulario& formulario) { return formulario.e_; }
};

}  // namespace zelandra::configuration
