// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/copias.h"

#include "cli/atrapa_errores.h"
#include "cli/claves_json.h"
#include "engine/engine_error.h"
#include "engine/file_kind.h"
#include "tesmora/copias_seguridad.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <exception>

namespace zelandra::cli {

// Lists the backup copies of a working folder and puts one of them back in place of its database.
// Both commands first turn the folder option into an absolute path and then do their work inside
// atrapaErrores, whose result is the exit status. Listing checks the folder, clears what
// interrupted runs left and reads the copies without asking for an engine. Restoring needs two
// engines, one on the working folder and one on the folder of copies, and hands both to
// restauraCopia.
QString carpetaDeTrabajo(const command_line::OpcionesCarpeta& carpeta) {
  return carpeta.carpeta.isEmpty() ? QDir::currentPath() : QDir(carpeta.carpeta).absolutePath();
}

int ejecutaCopias(const OpcionesCopias& opciones, QTextStream& salida, QTextStream& errores) {
  const QString carpeta = carpetaDeTrabajo(opciones.carpeta);
  return atrapaErrores(errores, [&] {
    // The check goes first so that limpiaRestos removes nothing in a folder that is refused; the
    // removal goes before copiasDe so that leftovers are not taken into account in the list.
    tesmora::compruebaCarpetaDeTrabajo(carpeta);
    tesmora::limpiaRestos(carpeta);
    const std::vector<tesmora::Copia> copias = tesmora::copiasDe(carpeta);
    const QString deCopias =
        QDir::toNativeSeparators(QDir(carpeta).filePath(tesmora::CarpetaCopias));
    // Decided before the empty case: a script gets "backups": [] when there are no copies, not the
    // Spanish sentence below.
    if (opciones.json) {
      QJsonArray lista;
      for (const tesmora::Copia& copia : copias) {
        lista.append(QJsonObject{
            {QStringLiteral("file"), copia.fichero},
            {QStringLiteral("time"), copia.momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
            {QStringLiteral("size"), static_cast<qint64>(copia.tamano)},
            {QStringLiteral("database"), copia.base}});
      }
      salida << QJsonDocument(QJsonObject{{QStringLiteral("format"), FormatoJson},
                                          {QStringLiteral("folder"), deCopias},
                                          {QStringLiteral("backups"), lista}})
                    .toJson(QJsonDocument::Indented);
      salida.flush();
      return 0;
    }
    if (copias.empty()) {
      salida << "No hay copias de seguridad en " << engine::legible(deCopias) << ".\n";
      salida.flush();
      return 0;
    }
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    for (const tesmora::Copia& copia : copias) {
      salida << engine::legible(copia.fichero) << "  "
             << copia.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "  "
             << espanol.toString(copia.tamano) << " bytes  copia de " << engine::legible(copia.base)
             << "\n";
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
    const tesmora::BasesDeTrabajo bases = abreBases(opciones.carpeta);
    const QString copias = QDir(carpeta).filePath(tesmora::CarpetaCopias);
    // An Access copy opens through the folder's own engine; an SQLite one through
    // an SQLite engine on the folder of copies.
    const QString ruta = QDir(copias).filePath(QFileInfo(opciones.copia).fileName());
    // ruta keeps just the last part of the name given, so "/otra/x.mdb" is judged as x.mdb inside
    // the folder of copies. For Access the folder options are rebuilt to point there, with "odbc"
    // named outright and the user's own driver, and the engine is taken out of the temporary
    // result.
    std::unique_ptr<engine::Engine> motorDeCopias =
        engine::fileKind(ruta) == engine::FileKind::Access
            ? abreBases(command_line::OpcionesCarpeta{copias, QStringLiteral("odbc"),
                                                      opciones.carpeta.controladorOdbc})
                  .motor
            : motorDeCarpeta(copias);
    // Keeps the copy of the database about to be replaced. It must outlive restauraCopia, because
    // hechas() is read afterwards to tell the user where the former database went.
    tesmora::CopiasEnCarpeta antes(
        carpeta, [] { return QDateTime::currentDateTime(); },
        [&errores](const QString& aviso) { errores << aviso << "\n"; });
    const QString restaurada = tesmora::restauraCopia(carpeta, bases.ficheros, opciones.copia,
                                                      *bases.motor, *motorDeCopias, antes);
    salida << "Restaurada la copia '" << engine::legible(QFileInfo(opciones.copia).fileName())
           << "' en '" << engine::legible(restaurada) << "'.\n";
    // Prints nothing when no copy was made.
    for (const QString& hecha : antes.hechas()) {
      salida << "La base de datos que había se ha guardado en '"
             << engine::legible(QDir::toNativeSeparators(hecha)) << "'.\n";
    }
    salida.flush();
    return 0;
  });
}

}  // namespace zelandra::cli
