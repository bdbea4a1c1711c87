/*
 * Chooses the engine that opens a working folder, SQLite or ODBC, from the user's settings or,
 * without them, from the files found there. eligeMotor obeys a named engine; otherwise it asks
 * carpetaDeAccess whether the folder holds Access files, which it tells by their first bytes. For
 * those it needs an ODBC driver, looked up by controladorAccess among the installed ones.
 */
#include "database/elige_motor.h"

#include "database/engine_error.h"
#include "database/localiza_ficheros.h"
#include "database/nombres_fichero.h"
#include "database/odbc_engine.h"
#include "database/sqlite_engine.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtGlobal>

namespace zelandra::database {

namespace {

// Both signatures are 15 characters long and start at byte 4, hence 19 bytes read and the first 4
// dropped. A file that is missing, unreadable or too short gives false, not an error.
bool esFicheroAccess(const QString& carpeta, const QString& nombre) {
  const FicheroResuelto fichero = resuelveFichero(carpeta, nombre);
  if (fichero.estado != FicheroResuelto::Estado::Encontrado) return false;
  QFile contenido(fichero.ruta);
  if (!contenido.open(QIODevice::ReadOnly)) return false;
  const QByteArray firma = contenido.read(19).mid(4);
  return firma == QByteArrayLiteral("Standard Jet DB") ||
         firma == QByteArrayLiteral("Standard ACE DB");
}

// A file that cannot be opened reads as empty text, which yields no drivers.
QString leeTexto(const QString& ruta) {
  QFile fichero(ruta);
  if (!fichero.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(fichero.readAll());
}

}  // namespace

// Each section header names a driver, except [ODBC], which holds general settings. "[ FreeTDS ]"
// gives "FreeTDS"; "[]" is skipped.
QStringList controladoresDeOdbcinst(const QString& texto) {
  QStringList nombres;
  for (const QString& linea : texto.split(QLatin1Char('\n'))) {
    const QString limpia = linea.trimmed();
    if (!limpia.startsWith(QLatin1Char('[')) || !limpia.endsWith(QLatin1Char(']'))) continue;
    const QString nombre = limpia.mid(1, limpia.size() - 2).trimmed();
    if (nombre.isEmpty() || nombre.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) {
      continue;
    }
    if (!nombres.contains(nombre)) nombres.append(nombre);
  }
  return nombres;
}

QStringList controladoresOdbcInstalados() {
#ifdef Q_OS_WIN
  QSettings registro(
      QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
      QSettings::NativeFormat);
  return registro.childKeys();
#else
  // unixODBC takes the folder of its system file from this variable. System drivers are listed
  // before the user's, and controladorAccess takes the first match.
  const QByteArray sistema = qgetenv("ODBCSYSINI");
  const QString carpetaSistema =
      sistema.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(sistema);
  QStringList nombres = controladoresDeOdbcinst(
      leeTexto(QDir(carpetaSistema).filePath(QStringLiteral("odbcinst.ini"))));
  for (const QString& nombre :
       controladoresDeOdbcinst(leeTexto(QDir::home().filePath(QStringLiteral(".odbcinst.ini"))))) {
    if (!nombres.contains(nombre)) nombres.append(nombre);
  }
  return nombres;
#endif
}

// The exact name wins wherever it stands in the list; failing that, the first name that contains
// the usual one in any case. Empty when there is none.
QString controladorAccess(const QStringList& instalados) {
  if (instalados.contains(ControladorAccess)) return ControladorAccess;
  for (const QString& nombre : instalados) {
    if (nombre.contains(QLatin1String("Microsoft Access Driver"), Qt::CaseInsensitive)) {
      return nombre;
    }
  }
  return {};
}

// An Access registry settles the matter without opening it. Otherwise the registry is read through
// SQLite to learn which contest database is current, and that file is tested. Errors from
// LocalizaFicheros, such as an unreadable registry, pass to the caller.
bool carpetaDeAccess(const QString& carpeta) {
  if (esFicheroAccess(carpeta, LibrosGuardia)) return true;
  const std::unique_ptr<Engine> sqlite = makeSqliteEngine(carpeta);
  return esFicheroAccess(carpeta, LocalizaFicheros(*sqlite).FicheroConcursos);
}

std::unique_ptr<Engine> eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc, const QStringList& instalados) {
  if (motor == QLatin1String("sqlite")) return makeSqliteEngine(carpeta);
  if (motor == QLatin1String("odbc")) {
    QString controlador = controladorOdbc;
    if (controlador.isEmpty()) controlador = controladorAccess(instalados);
    // A driver named in the settings is passed on without checking that it is installed. With none
    // named or found, the usual name is used, so the engine is still given a driver.
    return makeOdbcEngine(carpeta, controlador.isEmpty() ? ControladorAccess : controlador);
  }
  if (!motor.isEmpty()) {
    throw engineFailure(carpeta, QStringLiteral("no hay ningún motor de bases de datos llamado "
                                                "'%1'; los motores son sqlite y odbc")
                                     .arg(motor));
  }
  if (!carpetaDeAccess(carpeta)) return makeSqliteEngine(carpeta);
  const QString controlador =
      controladorOdbc.isEmpty() ? controladorAccess(instalados) : controladorOdbc;
  if (!controlador.isEmpty()) return makeOdbcEngine(carpeta, controlador);
  // The engine was not forced here, so a missing driver does not throw: a SQLite engine is
  // returned, carrying the text that explains what is needed.
  return makeSqliteEngineConAviso(
      carpeta, QStringLiteral("Para abrirla hace falta el controlador ODBC '%1', que no está "
                              "instalado.")
                   .arg(ControladorAccess));
}

// Reads the drivers of this machine; the overload above takes them as an argument, so its choice
// can be tried with any list.
std::unique_ptr<Engine> eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc) {
  return eligeMotor(carpeta, motor, controladorOdbc, controladoresOdbcInstalados());
}

}  // namespace zelandra::database
