// SPDX-License-Identifier: GPL-3.0-or-later
#include "carpeta_temporal.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::testing {

// Creates a uniquely named folder under the system's temporary path and writes files into it,
// reporting trouble as test failures.
CarpetaTemporal::CarpetaTemporal() : dir_(QDir::tempPath() + QStringLiteral("/zelandra-XXXXXX")) {
  if (!dir_.isValid()) ADD_FAILURE() << "no se pudo crear una carpeta temporal";
}

QString CarpetaTemporal::escribe(const QString& nombre, const QByteArray& contenido) const {
  const QString ruta = fichero(nombre);
  QFile destino(ruta);
  // A partial write counts as a failure too; the path is returned either way.
  if (!destino.open(QIODevice::WriteOnly) || destino.write(contenido) != contenido.size()) {
    ADD_FAILURE() << "no se pudo escribir " << ruta.toStdString();
  }
  return ruta;
}

}  // namespace zelandra::testing
