// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the tables that hold rows of each contest, one a line, as the program
// knows them: the floors of bench/run delete and query the same tables.
#include "tesmora/catalogo_tablas.h"

#include <QString>

#include <cstdio>

int main() {
  for (const QString& tabla : zelandra::tesmora::tablasPorConcurso()) {
    std::printf("%s\n", tabla.toUtf8().constData());
  }
  return 0;
}
