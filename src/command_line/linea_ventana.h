// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "command_line/opciones_comunes.h"

#include <QString>
#include <QStringList>

#include <variant>

// The command line of the window program:
//
//   zelandra [--folder DIR] [--ask-folder] [--engine sqlite|odbc] [--odbc-driver NAME]
//   zelandra --help | --version

namespace zelandra::command_line {

struct OpcionesVentana {
  OpcionesCarpeta carpeta;
  // --ask-folder: when the working folder holds no database of Tesmora, the
  // program asks for the folder instead of refusing it; so does the desktop's
  // menu entry, which starts the program in the user's home folder.
  bool preguntaCarpeta = false;
};

// Reads the arguments that follow the program's name: the working folder and its
// engine, or a request for help or the version; refused as analiza() refuses.
std::variant<OpcionesVentana, PideAyuda, PideVersion, ErrorUso> analizaVentana(
    const QStringList& argumentos);

QString textoAyudaVentana();
QString textoUsoVentana();

// The pieces of textoAyudaVentana, for the manual page: the description, the
// options (--help and --version last), and the notes that end with the exit status.
QString descripcionVentana();
QList<QCommandLineOption> opcionesVentana();
QString notasVentana();

}  // namespace zelandra::command_line
