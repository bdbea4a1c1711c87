// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

// What the generators of the build share: writing one of their files whole or
// not at all, its folder made first.

namespace zelandra::packaging {

// Writes `texto` as UTF-8 to `ruta`, replacing the file in one step; false when
// the folder or the file cannot be written.
inline bool escribeFichero(const QString& ruta, const QString& texto) {
  if (!QDir().mkpath(QFileInfo(ruta).path())) return false;
  QSaveFile fichero(ruta);
  if (!fichero.open(QIODevice::WriteOnly)) return false;
  fichero.write(texto.toUtf8());
  return fichero.commit();
}

}  // namespace zelandra::packaging
