// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the shell completion of both programs into a folder:
//   genera_completado CARPETA
// bash/zelandra, bash/zelandra-cli, zsh/_zelandra and zsh/_zelandra-cli.
#include "completado.h"
#include "escribe_fichero.h"

#include <QDir>
#include <QString>
#include <QTextStream>

#include <cstdlib>

// Builds the four completion scripts in memory and writes them one by one under the folder given,
// ending at the first that cannot be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    QTextStream(stderr) << "Uso: genera_completado CARPETA\n";
    return 64;
  }
  const QDir carpeta(QString::fromLocal8Bit(argv[1]));
  namespace p = zelandra::packaging;
  // All four texts are made while this table is filled, before anything is written.
  const struct {
    const char* ruta;
    QString texto;
  } ficheros[] = {
      {"bash/zelandra", p::completadoBashVentana()},
      {"bash/zelandra-cli", p::completadoBashCli()},
      {"zsh/_zelandra", p::completadoZshVentana()},
      {"zsh/_zelandra-cli", p::completadoZshCli()},
  };
  for (const auto& fichero : ficheros) {
    const QString ruta = carpeta.filePath(QString::fromLatin1(fichero.ruta));
    // Subfolders bash and zsh are made by escribeFichero. On a failure, the scripts already
    // written stay.
    if (!p::escribeFichero(ruta, fichero.texto)) {
      QTextStream(stderr) << "genera_completado: no se pudo escribir " << ruta << "\n";
      return EXIT_FAILURE;
    }
  }
  return EXIT_SUCCESS;
}
