// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pide_carpeta.h"

#include "tesmora/localiza_ficheros.h"

#include <QDir>

namespace zelandra::window {

// Repeats a folder dialog until its answer passes the database check or comes back empty, showing
// the warning text built here after each rejected folder. The dialog and the messages both come
// from the caller, and the number of attempts has no limit.
QString textoCarpetaSinBases(const QString& carpeta) {
  return QStringLiteral(
             "La carpeta \"%1\" no tiene las bases de datos de Tesmora. Elija la "
             "carpeta de trabajo de Tesmora, donde están sus ficheros .Mdb.")
      .arg(QDir::toNativeSeparators(carpeta));
}

QString pideCarpetaDeTesmora(const QString& inicial, const EligeCarpeta& elige,
                             configuration::Mensajes& mensajes) {
  QString carpeta = inicial;
  for (;;) {
    const QString elegida = elige(carpeta);
    // Tested before the database check, so that cancelling ends the loop without a warning.
    if (elegida.isEmpty()) return {};  // the user changed their mind
    if (tesmora::tieneBasesDeTesmora(elegida)) return elegida;
    mensajes.muestra(configuration::Mensaje{textoCarpetaSinBases(elegida),
                                            configuration::Botones::Aceptar,
                                            configuration::Icono::Stop,
                                            configuration::Respuesta::Aceptar,
                                            {}});
    carpeta = elegida;
  }
}

}  // namespace zelandra::window
