// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program: the configuration, and the commands around it,
// without a screen. It links the core and Qt's Core and Sql modules only.
#include "app/elige_motor.h"
#include "cli/ejecuta.h"
#include "platform/platform.h"
#include "sql/sqlite_engine.h"
#include "zelandra_version.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
  // Qt's SQL drivers are plugins that need an application object.
  QCoreApplication aplicacion(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelandra-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZELANDRA_VERSION));

  // UTF-8 streams that a Windows console shows with their accents.
  const auto salidaEstandar = zelandra::platform::standardOutput();
  const auto errorEstandar = zelandra::platform::standardError();
  QTextStream salida(salidaEstandar.get());
  QTextStream errores(errorEstandar.get());
  zelandra::cli::Entorno entorno{
      salida,
      errores,
      QDate::currentDate(),
      [](const zelandra::command_line::OpcionesCarpeta& opciones) {
        const QString carpeta = opciones.carpeta.isEmpty() ? QDir::currentPath()
                                                           : QDir(opciones.carpeta).absolutePath();
        return zelandra::app::eligeMotor(carpeta, opciones.motor, opciones.controladorOdbc);
      },
      [](const QString& carpeta) { return zelandra::sql::makeSqliteEngine(carpeta); },
      zelandra::platform::standardErrorIsTerminal(),
  };
  return zelandra::cli::principal(QCoreApplication::arguments().mid(1), entorno);
}
