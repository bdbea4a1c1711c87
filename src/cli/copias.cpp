#include "cli/copias.h"

#include "cli/atrapa_errores.h"
#include "database/copias_seguridad.h"
#include "database/engine_error.h"
#include "database/file_kind.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace zelandra::cli {

QString carpetaDeTrabajo(const OpcionesCarpeta& carpeta) {
  return carpeta.carpeta.isEmpty() ? QDir::currentPath() : QDir(carpeta.carpeta).absolutePath();
}

int ejecutaCopias(const OpcionesCopias& opciones, QTextStream& salida, QTextStream& errores) {
  const QString carpeta = carpetaDeTrabajo(opciones.carpeta);
  return atrapaErrores(errores, [&] {
    database::compruebaCarpetaDeTrabajo(carpeta);
    database::limpiaRestos(carpeta);
    const std::vector<database::Copia> copias = database::copiasDe(carpeta);
    if (copias.empty()) {
      salida << "No hay copias de seguridad en "
             << database::legible(
                    QDir::toNativeSeparators(QDir(carpeta).filePath(database::CarpetaCopias)))
             << ".\n";
      salida.flush();
      return 0;
    }
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    for (const database::Copia& copia : copias) {
      salida << database::legible(copia.fichero) << "  "
             << copia.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "  "
             << espanol.toString(copia.tamano) << " bytes  copia de "
             << database::legible(copia.base) << "\n";
    }
    salida.flush();
    return 0;
  });
}

int ejecutaRestaura(const OpcionesRestaura& opciones, const AbreBases& abreBases,
                    const MotorDeCarpeta& motorDeCarpeta, QTextStream& salida,
                    QTextStream& errores) {
  const QString carpeta = carpetaDeTrabajo(opciones.carpeta);
  return atrapaErrores(errores, [&] {
    const database::BasesDeTrabajo bases = abreBases(opciones.carpeta);
    const QString copias = QDir(carpeta).filePath(database::CarpetaCopias);
    // An Access copy opens through the folder's own engine; an SQLite one through
    // an SQLite engine on the folder of copies.
    const QString ruta = QDir(copias).filePath(QFileInfo(opciones.copia).fileName());
    std::unique_ptr<database::Engine> motorDeCopias =
        database::fileKind(ruta) == database::FileKind::Access
            ? abreBases(
                  OpcionesCarpeta{copias, QStringLiteral("odbc"), opciones.carpeta.controladorOdbc})
                  .motor
            : motorDeCarpeta(copias);
    database::CopiasEnCarpeta antes(carpeta, [] { return QDateTime::currentDateTime(); });
    const QString restaurada = database::restauraCopia(carpeta, bases.ficheros, opciones.copia,
                                                       *bases.motor, *motorDeCopias, antes);
    salida << "Restaurada la copia '" << database::legible(QFileInfo(opciones.copia).fileName())
           << "' en '" << database::legible(restaurada) << "'.\n";
    for (const QString& hecha : antes.hechas()) {
      salida << "La base de datos que había se ha guardado en '"
             << database::legible(QDir::toNativeSeparators(hecha)) << "'.\n";
    }
    salida.flush();
    return 0;
  });
}

}  // namespace zelandra::cli
