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

 private:
  QTemporaryDir dir_;
};

}  // namespace zelandra::testing
