// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace zelandra::configuration {

// One special entry of the contest: a station or a control code and the points a
// contact with it is worth, as ListaEspeciales holds it ("*": any).
struct Especial {
  const char* Estacion;
  const char* Prefijo;
  const char* Distrito;
  const char* Provincia;
  const char* Banda;
  const char* Puntos;
  const char* PuntosRef;
};

// The organising club's control code, worth 3 points, and its special-event
// station, worth 5, in the order CreaEspeciales lists them.
std::span<const Especial> especiales();

}  // namespace zelandra::configuration
