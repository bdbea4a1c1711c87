#pragma once

#include "configuration/estado_ventana.h"
#include "database/muestras.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The command line of the program. Without arguments the program opens its window
// on the databases of the current folder; the options ask for something else.

namespace zelandra::app {

enum class Orden {
  Ventana,      // no command: the configuration window
  Lote,         // --batch: the window's start-up and accept flow without a screen
  Ayuda,        // --help, -h
  Version,      // --version
  CreaMuestra,  // --create-sample DIR
};

// The choices of the batch mode, in the terms of the window.
struct OpcionesLote {
  Participante participante = Participante::Option1;  // --participant
  Ubicacion ubicacion = Ubicacion::EstacionFija;      // --location
  std::optional<QString> distrito;                    // --district, typed into Distrito
  std::optional<QString> referencia;                  // --reference, typed into Referencia
  bool sustituye = false;                             // --replace
};

struct Opciones {
  Orden orden = Orden::Ventana;
  QString carpeta;                    // --folder, for the window and --batch; empty: current folder
  QString motor;                      // --engine sqlite|odbc; empty: chosen by the folder
  QString controladorOdbc;            // --odbc-driver; empty: the installed Access driver
  OpcionesLote lote;                  // --participant, --location, ... --replace
  QString carpetaMuestra;             // --create-sample
  database::OpcionesMuestra muestra;  // --callsign, --locator, ... --logbook
};

// What was wrong with the command line, in Spanish, one line.
struct ErrorUso {
  QString texto;
};

// The exit status of a command line that cannot be understood (EX_USAGE).
inline constexpr int SalidaUsoIncorrecto = 64;

// Reads the arguments that follow the program's name. Options take their value as
// the next argument or after '=' (--book=Club). --help and --version win over
// everything else that is valid. Refused: unknown options and values, a missing or
// repeated value, a stray argument, --batch together with --create-sample, the
// sample's options without --create-sample, the batch mode's choices without
// --batch, --folder with --create-sample, and a book name that could lead outside
// the folder. The length of --reference is not checked here: the batch mode refuses
// a reference longer than its box.
std::variant<Opciones, ErrorUso> analizaArgumentos(const QStringList& argumentos);

// The full help, for --help, and the short usage shown after an error.
QString textoAyuda();
QString textoUso();

}  // namespace zelandra::app
