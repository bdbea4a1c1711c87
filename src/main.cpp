/*
 * Turns the command line into one of five actions: print the help, print the version, create
 * sample databases, run a batch or open the window. The arguments are parsed before any Qt
 * application object exists, and each action then builds the kind of object it needs, or none.
 * Batch and window share one way of choosing the engine for the working folder, while the samples
 * are made with the SQLite engine. Engine errors caught here become a line on standard error and a
 * failure exit code.
 */
#include "app/modo_lote.h"
#include "app/opciones.h"
#include "database/elige_motor.h"
#include "database/engine_error.h"
#include "database/muestras.h"
#include "database/nombres_fichero.h"
#include "database/sqlite_engine.h"
#include "window/ejecuta_ventana.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include <cstdlib>
#include <variant>

namespace app = zelandra::app;
namespace database = zelandra::database;

namespace {

// Writes the sample databases into the folder and lists what it made. The one place
// where this command catches the engine's errors: their text goes to the user.
int creaMuestraEnCarpeta(const app::Opciones& opciones) {
  QTextStream salida(stdout);
  QTextStream errores(stderr);
  const QString carpeta = QDir(opciones.carpetaMuestra).absolutePath();
  // mkpath creates missing parent folders too and succeeds when the folder is already there.
  if (!QDir().mkpath(carpeta)) {
    errores << "zelandra: no se pudo crear la carpeta '" << carpeta << "'.\n";
    return EXIT_FAILURE;
  }
  try {
    std::unique_ptr<database::Engine> motor = database::makeSqliteEngine(carpeta);
    const database::FicherosMuestra ficheros = database::creaMuestra(*motor, opciones.muestra);
    salida << "Bases de datos de prueba creadas en " << QDir::toNativeSeparators(carpeta) << ":\n";
    for (const QString& fichero :
         {ficheros.Registro, ficheros.FicheroConcursos, ficheros.FicheroLibro}) {
      salida << "\n" << database::resuelveFichero(carpeta, fichero).nombre << "\n";
      // Each database is opened again by name after its creation, so the list shows what the
      // engine reads back.
      std::unique_ptr<database::Database> base = motor->OpenDatabase(fichero);
      for (const QString& tabla : base->TableNames()) {
        const auto campos = base->Fields(tabla);
        // Names are padded to 18 characters to line up the counts; a longer name is kept whole and
        // pushes its count to the right.
        salida << "  " << tabla.leftJustified(18) << " " << campos.size()
               << (campos.size() == 1 ? " campo\n" : " campos\n");
      }
    }
    return EXIT_SUCCESS;
  } catch (const database::EngineError& error) {
    errores << "zelandra: " << error.text() << "\n";
    return EXIT_FAILURE;
  }
}

// The engine on the folder whose databases the window and the batch mode use.
std::unique_ptr<database::Engine> motorDeTrabajo(const app::Opciones& opciones) {
  // Without a folder option the work is done in the current directory; a relative folder is made
  // absolute against it.
  const QString carpeta =
      opciones.carpeta.isEmpty() ? QDir::currentPath() : QDir(opciones.carpeta).absolutePath();
  return database::eligeMotor(carpeta, opciones.motor, opciones.controladorOdbc);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList argumentos;
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) argumentos.append(QString::fromLocal8Bit(argv[i]));
  const std::variant<app::Opciones, app::ErrorUso> leido = app::analizaArgumentos(argumentos);
  if (const auto* error = std::get_if<app::ErrorUso>(&leido)) {
    QTextStream(stderr) << "zelandra: " << error->texto << "\n" << app::textoUso();
    return app::SalidaUsoIncorrecto;
  }
  // A reference into `leido`, which lives until main returns, so the batch lambda can capture it
  // by reference.
  const app::Opciones& opciones = std::get<app::Opciones>(leido);

  switch (opciones.orden) {
    case app::Orden::Ayuda:
      QTextStream(stdout) << app::textoAyuda();
      return EXIT_SUCCESS;
    case app::Orden::Version:
      QTextStream(stdout) << "zelandra " << ZELANDRA_VERSION << "\n";
      return EXIT_SUCCESS;
    case app::Orden::CreaMuestra: {
      // Qt's SQL drivers are plugins that need an application object.
      QCoreApplication aplicacion(argc, argv);
      return creaMuestraEnCarpeta(opciones);
    }
    case app::Orden::Lote: {
      QCoreApplication aplicacion(argc, argv);
      QTextStream salida(stdout);
      QTextStream errores(stderr);
      // The engine is passed as a function, so ejecutaLote decides when to build it, and an error
      // in choosing it is thrown inside that call.
      return app::ejecutaLote([&opciones] { return motorDeTrabajo(opciones); }, opciones.lote,
                              QDate::currentDate(), salida, errores);
    }
    case app::Orden::Ventana: {
      QApplication aplicacion(argc, argv);
      // Declared after the application object and so destroyed before it: the engine must not
      // outlive the object that Qt's plugins need.
      std::unique_ptr<database::Engine> motor;
      try {
        motor = motorDeTrabajo(opciones);
      } catch (const database::EngineError& error) {
        QTextStream(stderr) << "zelandra: " << error.text() << "\n";
        return EXIT_FAILURE;
      }
      return zelandra::ejecutaVentana(aplicacion, *motor, QDate::currentDate());
    }
  }
  return EXIT_SUCCESS;
}
