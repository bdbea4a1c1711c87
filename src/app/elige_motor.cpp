#include "app/elige_motor.h"

#include "database/engine_error.h"
#include "database/file_kind.h"
#include "platform/platform.h"
#include "sql/odbc_engine.h"
#include "sql/sqlite_engine.h"

namespace zelandra::app {

namespace {

bool esFicheroAccess(const QString& carpeta, const QString& nombre) {
  const database::ResolvedFile fichero = database::resolveFile(carpeta, nombre);
  return fichero.status == database::ResolvedFile::Status::Found &&
         database::fileKind(fichero.path) == database::FileKind::Access;
}

// The engine for Access files: ODBC with the driver asked for or installed, else
// SQLite, whose message for an Access file then says what is missing.
std::unique_ptr<database::Engine> motorAccess(const QString& carpeta,
                                              const QString& controladorOdbc,
                                              const QStringList& instalados) {
  const QString controlador =
      controladorOdbc.isEmpty() ? controladorAccess(instalados) : controladorOdbc;
  if (!controlador.isEmpty()) return database::makeOdbcEngine(carpeta, controlador);
  return database::makeSqliteEngine(
      carpeta,
      QStringLiteral("Para abrirla hace falta el controlador ODBC de Access, '%1' o '%2', y "
                     "este equipo no tiene ninguno. Windows trae el segundo para los programas "
                     "de 32 bits: use ZELANDRA para Windows, que es de 32 bits (en Linux, "
                     "instalado en el mismo prefijo de Wine que Tesmora).")
          .arg(database::AccessDriver, database::JetDriver));
}

// A driver asked for by name must be one the driver manager knows: otherwise every
// later message would blame the file for what is a missing driver.
void compruebaInstalado(const QString& controlador, const QStringList& instalados) {
  if (controlador.isEmpty() || instalados.contains(controlador, Qt::CaseInsensitive)) return;
  QStringList nombres;
  for (const QString& nombre : instalados)
    nombres.append(QLatin1Char('\'') + nombre + QLatin1Char('\''));
  throw database::EngineError(
      database::ErrorCode::EngineFailure,
      QStringLiteral("El controlador ODBC '%1' no está instalado en este equipo (%2). "
                     "Instálelo, o indique con --odbc-driver uno de los instalados.")
          .arg(database::legible(controlador),
               nombres.isEmpty() ? QStringLiteral("no hay ninguno")
                                 : QStringLiteral("los instalados son: ") +
                                       database::legible(nombres.join(QStringLiteral(", ")))));
}

}  // namespace

QString controladorAccess(const QStringList& instalados) {
  for (const QString& preferido : {database::AccessDriver, database::JetDriver}) {
    if (instalados.contains(preferido)) return preferido;
  }
  for (const QString& nombre : instalados) {
    if (nombre.contains(QLatin1String("Microsoft Access Driver"), Qt::CaseInsensitive)) {
      return nombre;
    }
  }
  return {};
}

bool carpetaDeAccess(const QString& carpeta, const database::Ficheros& ficheros) {
  return esFicheroAccess(carpeta, database::LibrosGuardia) ||
         esFicheroAccess(carpeta, ficheros.FicheroConcursos);
}

database::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                    const QString& controladorOdbc, const QStringList& instalados) {
  database::BasesDeTrabajo bases;
  bases.carpeta = carpeta;
  database::compruebaCarpetaDeTrabajo(carpeta);
  compruebaInstalado(controladorOdbc, instalados);
  if (motor == QLatin1String("sqlite")) {
    bases.motor = database::makeSqliteEngine(carpeta);
  } else if (motor == QLatin1String("odbc")) {
    QString controlador = controladorOdbc;
    if (controlador.isEmpty()) controlador = controladorAccess(instalados);
    bases.motor = database::makeOdbcEngine(
        carpeta, controlador.isEmpty() ? database::AccessDriver : controlador);
  } else if (!motor.isEmpty()) {
    throw database::engineFailure(carpeta,
                                  QStringLiteral("no hay ningún motor de bases de datos llamado "
                                                 "'%1'; los motores son sqlite y odbc")
                                      .arg(motor));
  } else if (esFicheroAccess(carpeta, database::LibrosGuardia)) {
    // The registry itself is an Access file: only the Access engine can read it.
    bases.motor = motorAccess(carpeta, controladorOdbc, instalados);
  } else {
    // Any other registry is read as SQLite; the contest database it names then
    // decides the engine for the rest of the run.
    bases.motor = database::makeSqliteEngine(carpeta);
    bases.ficheros = database::LocalizaFicheros(*bases.motor);
    if (carpetaDeAccess(carpeta, bases.ficheros)) {
      bases.motor = motorAccess(carpeta, controladorOdbc, instalados);
    }
    return bases;
  }
  bases.ficheros = database::LocalizaFicheros(*bases.motor);
  return bases;
}

database::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                    const QString& controladorOdbc) {
  return eligeMotor(carpeta, motor, controladorOdbc, platform::odbcDrivers());
}

}  // namespace zelandra::app
