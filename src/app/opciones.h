#pragma once

#include "database/muestras.h"

#include <QString>
#include <QStringList>

#include <variant>

// The command line of the program. Without arguments the program opens its window
// on the databases of the current folder; the options ask for something else.

namespace zelandra::app {

enum class Orden {
  Ventana,      // no command: the configuration window
  Ayuda,        // --help, -h
  Version,      // --version
  CreaMuestra,  // --create-sample DIR
};

struct Opciones {
  Orden orden = Orden::Ventana;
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
// repeated value, a stray argument, the sample's options without --create-sample,
// and a book name that could lead outside the folder.
std::variant<Opciones, ErrorUso> analizaArgumentos(const QStringList& argumentos);

// The full help, for --help, and the short usage shown after an error.
QString textoAyuda();
QString textoUso();

}  // namespace zelandra::app
