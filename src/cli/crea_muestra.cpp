// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/crea_muestra.h"

#include "cli/atrapa_errores.h"
#include "cli/configura.h"
#include "engine/engine_error.h"
#include "engine/file_names.h"
#include "tesmora/muestras.h"

#include <QDir>

namespace zelandra::cli {

// Makes the folder, has creaMuestra write the sample databases through an engine on it, then
// reopens each file through that same engine to list its tables and how many fields they have. The
// folder comes before the engine, outside atrapaErrores, so its failure is reported by hand with
// SalidaErrorBase.
int ejecutaCreaMuestra(const OpcionesCreaMuestra& opciones, const MotorDeCarpeta& motorDeCarpeta,
                       QTextStream& salida, QTextStream& errores) {
  const QString carpeta = QDir(opciones.carpeta).absolutePath();
  // mkpath creates missing parents too, and succeeds when the folder is already there.
  if (!QDir().mkpath(carpeta)) {
    diceError(
        errores,
        QStringLiteral("no se pudo crear la carpeta '%1'").arg(QDir::toNativeSeparators(carpeta)));
    return SalidaErrorBase;
  }
  return atrapaErrores(errores, [&] {
    const std::unique_ptr<engine::Engine> motor = motorDeCarpeta(carpeta);
    const tesmora::FicherosMuestra ficheros = tesmora::creaMuestra(*motor, opciones.muestra);
    salida << "Bases de datos de prueba creadas en " << QDir::toNativeSeparators(carpeta) << ":\n";
    for (const QString& fichero :
         {ficheros.Registro, ficheros.FicheroConcursos, ficheros.FicheroLibro}) {
      // The heading shows the name resolveFile gives; opening uses the one creaMuestra returned.
      salida << "\n" << engine::resolveFile(carpeta, fichero).name << "\n";
      const std::unique_ptr<engine::Database> base = motor->OpenDatabase(fichero);
      for (const QString& tabla : base->TableNames()) {
        const auto campos = base->Fields(tabla);
        salida << "  " << tabla.leftJustified(18) << " " << campos.size()
               << (campos.size() == 1 ? " campo\n" : " campos\n");
      }
    }
    salida.flush();
    return SalidaConfigurado;
  });
}

}  // namespace zelandra::cli
