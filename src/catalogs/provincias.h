// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace zelandra::catalogs {

// A Spanish province and its registration code (matrícula), both upper case, UTF-8.
// Names carry no accents; Ñ is the only letter outside A to Z.
struct Provincia {
  const char* matricula;
  const char* nombre;
};

// A variant name of a province and the catalogue's name that replaces it.
struct Normalizacion {
  const char* dada;       // upper case
  const char* sustituta;  // always a name of provincias()
};

// The 51 provinces in the order the window lists them; codes and names are unique.
std::span<const Provincia> provincias();

// The 7 variant names, in the order they are tested against the upper-case form of
// a given name; the first that is equal wins.
std::span<const Normalizacion> normalizaciones();

}  // namespace zelandra::catalogs
