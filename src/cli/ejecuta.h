// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/configura.h"
#include "cli/crea_muestra.h"
#include "cli/linea_de_ordenes.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>

namespace zelandra::cli {

// What the commands need from the world: where they write, the date the program
// started on, and how they reach databases. The program gives the real ones
// (the engine chosen for the folder, SQLite files for samples); tests their own.
struct Entorno {
  QTextStream& salida;
  QTextStream& errores;
  QDate hoy;
  AbreBases abreBases;
  MotorDeCarpeta motorDeCarpeta;
};

// The whole of zelandra-cli after its name: reads `argumentos` (linea_de_ordenes.h),
// runs the command and returns its exit status. A command line that cannot be
// understood gets its complaint and the short usage on `errores`, and
// SalidaUsoIncorrecto; help goes to `salida`.
int principal(const QStringList& argumentos, Entorno& entorno);

}  // namespace zelandra::cli
