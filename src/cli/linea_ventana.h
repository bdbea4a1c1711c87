#pragma once

#include "cli/linea_de_ordenes.h"

#include <QString>
#include <QStringList>

#include <variant>

// The command line of the window program:
//
//   zelandra [--folder DIR] [--engine sqlite|odbc] [--odbc-driver NAME]
//   zelandra --help | --version

namespace zelandra::cli {

// Reads the arguments that follow the program's name: the working folder and its
// engine, or a request for help or the version; refused as analiza() refuses.
std::variant<OpcionesCarpeta, PideAyuda, PideVersion, ErrorUso> analizaVentana(
    const QStringList& argumentos);

QString textoAyudaVentana();
QString textoUsoVentana();

}  // namespace zelandra::cli
