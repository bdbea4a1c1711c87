// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elige_motor.h"

#include "engine/engine_error.h"
#include "engine/file_kind.h"
#include "platform/platform.h"
#include "sql/odbc_engine.h"
#include "sql/sqlite_engine.h"

namespace zelandra::app {

namespace {

bool esFicheroAccess(const QString& carpeta, const QString& nombre) {
  const engine::ResolvedFile fichero = engine::resolveFile(carpeta, nombre);
  return fichero.status == engine::ResolvedFile::Status::Found &&
         engine::fileKind(fichero.path) == engine::FileKind::Access;
}

// The engine for Access files: ODBC with the driver asked for or installed, else
// SQLite, whose message for an Access file then says what is missing.
std::unique_ptr<engine::Engine> motorAccess(const QString& carpeta, const QString& controladorOdbc,
                                            const QStringList& instalados) {
  const QString controlador =
      controladorOdbc.isEmpty() ? controladorAccess(instalados) : controladorOdbc;
  if (!controlador.isEmpty()) return sql::makeOdbcEngine(carpeta, controlador);
  return sql::makeSqliteEngine(
      carpeta,
      QStringLiteral("Para abrirla hace falta el controlador ODBC de Access, '%1' o '%2', y "
                     "este equipo no tiene ninguno. Windows trae el segundo para los programas "
                     "de 32 bits: use ZELANDRA para Windows, que es de 32 bits (en Linux, "
                     "instalado en el mismo prefijo de Wine que Tesmora).")
          .arg(sql::AccessDriver, sql::JetDriver));
}

// A driver asked for by name must be one the driver manager knows: otherwise every
// later message would blame the file for what is a missing driver.
void compruebaInstalado(const QString& controlador, const QStringList& instalados) {
  if (controlador.isEmpty() || instalados.contains(controlador, Qt::CaseInsensitive)) return;
  QStringList nombres;
  for (const QString& nombre : instalados)
    nombres.append(QLatin1Char('\'') + nombre + QLatin1Char('\''));
  throw engine::EngineError(
      engine::ErrorCode::EngineFailure,
      QStringLiteral("El controlador ODBC '%1' no está instalado en este equipo (%2). "
                     "Instálelo, o indique con --odbc-driver uno de los instalados.")
          .arg(engine::legible(controlador),
               nombres.isEmpty() ? QStringLiteral("no hay ninguno")
                                 : QStringLiteral("los instalados son: ") +
                                       engine::legible(nombres.join(QStringLiteral(", ")))));
}

}  // namespace

QString controladorAccess(const QStringList& instalados) {
  for (const QString& preferido : {sql::AccessDriver, sql::JetDriver}) {
    if (instalados.contains(preferido)) return preferido;
  }
  for (const QString& nombre : instalados) {
    if (nombre.contains(QLatin1String("Microsoft Access Driver"), Qt::CaseInsensitive)) {
      return nombre;
    }
  }
  return {};
}

bool carpetaDeAccess(const QString& carpeta, const tesmora::Ficheros& ficheros) {
  return esFicheroAccess(carpeta, tesmora::LibrosGuardia) ||
         esFicheroAccess(carpeta, ficheros.FicheroConcursos);
}

tesmora::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc, const QStringList& instalados) {
  tesmora::BasesDeTrabajo bases;
  bases.carpeta = carpeta;
  tesmora::compruebaCarpetaDeTrabajo(carpeta);
  compruebaInstalado(controladorOdbc, instalados);
  if (motor == QLatin1String("sqlite")) {
    bases.motor = sql::makeSqliteEngine(carpeta);
  } else if (motor == QLatin1String("odbc")) {
    QString controlador = controladorOdbc;
    if (controlador.isEmpty()) controlador = controladorAccess(instalados);
    bases.motor =
        sql::makeOdbcEngine(carpeta, controlador.isEmpty() ? sql::AccessDriver : controlador);
  } else if (!motor.isEmpty()) {
    throw engine::engineFailure(carpeta,
                                QStringLiteral("no hay ningún motor de bases de datos llamado "
                                               "'%1'; los motores son sqlite y odbc")
                                    .arg(motor));
  } else if (esFicheroAccess(carpeta, tesmora::LibrosGuardia)) {
    // The registry itself is an Access file: only the Access engine can read it.
    bases.motor = motorAccess(carpeta, controladorOdbc, instalados);
  } else {
    // Any other registry is read as SQLite; the contest database it names then
    // decides the engine for the rest of the run.
    bases.motor = sql::makeSqliteEngine(carpeta);
    bases.ficheros = tesmora::LocalizaFicheros(*bases.motor);
    if (carpetaDeAccess(carpeta, bases.ficheros)) {
      bases.motor = motorAccess(carpeta, controladorOdbc, instalados);
    }
    return bases;
  }
  bases.ficheros = tesmora::LocalizaFicheros(*bases.motor);
  return bases;
}

tesmora::BasesDeTrabajo eligeMotor(const QString& carpeta, const QString& motor,
                                   const QString& controladorOdbc) {
  return eligeMotor(carpeta, motor, controladorOdbc, platform::odbcDrivers());
}

}  // namespace zelandra::app
