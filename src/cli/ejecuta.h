// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/avance_consola.h"
#include "cli/configura.h"
#include "cli/crea_muestra.h"
#include "cli/linea_de_ordenes.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>

namespace zelandra::cli {

// What the commands need from the world: where they write, the date the program
// started on, how they reach databases, and whether a user watches standard
// error. The program gives the real ones (the engine chosen for the folder,
// SQLite files for samples); tests their own.
struct Entorno {
  QTextStream& salida;
  QTextStream& errores;
  QDate hoy;
  AbreBases abreBases;
  MotorDeCarpeta motorDeCarpeta;
  bool erroresEnTerminal = false;   // long work shows its progress there
  AvanceConsola::Reloj reloj = {};  // the progress's clock; empty: the system's
};

// The whole of zelandra-cli after its name: reads `argumentos` (linea_de_ordenes.h),
// runs the command and returns its exit status. A command line that cannot be
// understood gets its complaint and the short usage on `errores`, and
// SalidaUsoIncorrecto; help goes to `salida`. With --quiet, only errors are
// written (and a --json document).
int principal(const QStringList& argumentos, Entorno& entorno);

}  // namespace zelandra::cli
