// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zelandra::testing {

// A fresh folder for one test, removed afterwards.
class CarpetaTemporal {
 public:
  CarpetaTemporal();
  QString ruta() const { return dir_.path(); }
  QString fichero(const QString& nombre) const { return dir_.filePath(nombre); }
  // Writes the file `nombre` of the folder with `contenido`; its path.
  QString escribe(const QString& nombre, const QByteArray& contenido = "x") const;

 private:
  QTemporaryDir dir_;
};

}  // namespace zelandra::testing
