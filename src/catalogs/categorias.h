// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace zelandra::catalogs {

// One entry category of the contest: its name in the Cabrillo log format, which is
// what a choice puts into the window's Categoria box, and its Spanish description,
// which is only shown. Both are UTF-8.
struct Categoria {
  const char* cabrillo;
  const char* descripcion;
};

// The 43 categories in the order the window lists them: single operator, then
// multi-operator with one transmitter; within each, low power, high power and QRP;
// within each power, all bands, then 10, 15, 20, 40, 80 and 160 m; last the check
// log. The pairing is by position only.
std::span<const Categoria> categorias();

}  // namespace zelandra::catalogs
