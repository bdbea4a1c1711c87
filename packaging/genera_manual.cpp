// Writes the manual pages zelandra.1 and zelandra-cli.1 into a folder:
//   genera_manual CARPETA VERSION FECHA
#include "manual.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <cstdlib>

namespace {

bool escribe(const QString& ruta, const QString& texto) {
  QSaveFile fichero(ruta);
  if (!fichero.open(QIODevice::WriteOnly)) return false;
  fichero.write(texto.toUtf8());
  return fichero.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    QTextStream(stderr) << "Uso: genera_manual CARPETA VERSION FECHA\n";
    return 64;
  }
  const QString carpeta = QString::fromLocal8Bit(argv[1]);
  const QString version = QString::fromLocal8Bit(argv[2]);
  const QString fecha = QString::fromLocal8Bit(argv[3]);
  namespace p = zelandra::packaging;
  if (!escribe(carpeta + QStringLiteral("/zelandra.1"), p::manualVentana(version, fecha)) ||
      !escribe(carpeta + QStringLiteral("/zelandra-cli.1"), p::manualCli(version, fecha))) {
    QTextStream(stderr) << "genera_manual: no se pudo escribir en " << carpeta << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
