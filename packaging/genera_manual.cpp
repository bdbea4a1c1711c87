// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual pages zelandra.1 and zelandra-cli.1 into a folder:
//   genera_manual CARPETA VERSION FECHA
#include "escribe_fichero.h"
#include "manual.h"

#include <QString>
#include <QTextStream>

#include <cstdlib>

// Builds each manual page from the version and date given as arguments and writes both into the
// folder, with a failure status if either cannot be written.
int main(int argc, char** argv) {
  if (argc != 4) {
    QTextStream(stderr) << "Uso: genera_manual CARPETA VERSION FECHA\n";
    return 64;
  }
  const QString carpeta = QString::fromLocal8Bit(argv[1]);
  const QString version = QString::fromLocal8Bit(argv[2]);
  const QString fecha = QString::fromLocal8Bit(argv[3]);
  namespace p = zelandra::packaging;
  // The window's page goes first; if it fails, `||` stops there and the other page is neither
  // built nor written.
  if (!p::escribeFichero(carpeta + QStringLiteral("/zelandra.1"),
                         p::manualVentana(version, fecha)) ||
      !p::escribeFichero(carpeta + QStringLiteral("/zelandra-cli.1"),
                         p::manualCli(version, fecha))) {
    QTextStream(stderr) << "genera_manual: no se pudo escribir en " << carpeta << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
