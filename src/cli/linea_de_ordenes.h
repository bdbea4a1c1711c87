// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "command_line/opciones_comunes.h"
#include "configuration/estado_ventana.h"
#include "tesmora/muestras.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// The command line of zelandra-cli: a command and its options, read with Qt's
// QCommandLineParser, one parser per command, into plain values. Nothing here
// runs a command (ejecuta.h does), so every command line can be checked without
// starting a process.
//
//   zelandra-cli configure [--folder DIR] [--participant ...] ... [--replace] [--json]
//   zelandra-cli preview [the options of configure] [--json]
//   zelandra-cli check [--folder DIR] [--engine ...] [--json]
//   zelandra-cli repair [--folder DIR] [--engine ...] [--json] [--no-backup]
//   zelandra-cli backups [--folder DIR] [--json]
//   zelandra-cli restore BACKUP [--folder DIR]
//   zelandra-cli create-sample DIR [--callsign C] ... [--logbook old|new]
//   zelandra-cli help [COMMAND]      zelandra-cli --help      zelandra-cli --version
//
// Every command also takes --quiet (-q) and --help.
//
// A new command is a struct of its options below, one more alternative of
// Orden, and one entry of the table of commands in linea_de_ordenes.cpp.

namespace zelandra::cli {

// configure: the window's start-up and its click on "Aceptar y CONFIGURAR", with
// the choices in the terms of the window.
struct OpcionesConfigura {
  command_line::OpcionesCarpeta carpeta;
  configuration::Participante participante = configuration::Participante::Concursante;
  configuration::Ubicacion ubicacion = configuration::Ubicacion::EstacionFija;
  std::optional<QString> distrito;    // typed into Distrito
  std::optional<QString> referencia;  // typed into Referencia, emptied first
  bool sustituye = false;             // --replace: Yes to both questions
  bool sinCopia = false;              // --no-backup: no copy before the first change
  bool json = false;                  // configure --json: the result as one JSON object
  bool silencioso = false;            // --quiet
};

// preview: what configure with the same options would do, nothing changed.
struct OpcionesVistaPrevia {
  OpcionesConfigura configura;
  bool json = false;        // --json: the report as one JSON object
  bool silencioso = false;  // --quiet
};

// check and repair: what interrupted installers leave behind, found and mended.
struct OpcionesComprobacion {
  command_line::OpcionesCarpeta carpeta;
  bool json = false;        // --json
  bool sinCopia = false;    // repair --no-backup
  bool silencioso = false;  // --quiet
};

// backups: the copies of the folder's databases, newest first.
struct OpcionesCopias {
  command_line::OpcionesCarpeta carpeta;
  bool json = false;        // --json
  bool silencioso = false;  // --quiet
};

// restore BACKUP: a copy put back in place of its database.
struct OpcionesRestaura {
  command_line::OpcionesCarpeta carpeta;
  QString copia;
  bool silencioso = false;  // --quiet
};

// create-sample DIR: a fresh set of sample databases.
struct OpcionesCreaMuestra {
  QString carpeta;
  tesmora::OpcionesMuestra muestra;
  bool silencioso = false;  // --quiet
};

// check and repair share their options; which of the two is the command's name.
struct OpcionesComprueba : OpcionesComprobacion {};
struct OpcionesRepara : OpcionesComprobacion {};

using Orden = std::variant<command_line::PideAyuda, command_line::PideVersion, OpcionesConfigura,
                           OpcionesVistaPrevia, OpcionesComprueba, OpcionesRepara, OpcionesCopias,
                           OpcionesRestaura, OpcionesCreaMuestra>;

// Reads the arguments that follow the program's name. Options take their value as
// the next argument or after '=' (--book=Club); an option given twice takes its
// last value. Refused (command_line::analizaCon): no command or an unknown one and
// unknown options, both with the nearest known name when one is close ("¿quería
// decir 'configure'?"), a long option with one dash (-replace), an unknown value,
// a missing value, a stray argument, a book name that could lead outside the
// folder. "help help" is the help of help. The length of --reference is not
// checked here: configure refuses a reference longer than its box.
std::variant<Orden, command_line::ErrorUso> analiza(const QStringList& argumentos);

// The full help of `orden` (empty: the program's, listing the commands; "help":
// the help of help), and the short usage shown after an error; no line of either
// is wider than command_line::AnchoAyuda.
QString textoAyuda(const QString& orden);
QString textoUso(const QString& orden);

// What the help says, piece by piece, for the manual page.
struct AyudaOrden {
  QString nombre;
  QString argumentos;                  // the positional ones ("COPIA"), empty if none
  QString resumen;                     // one line
  QString descripcion;                 // before the options
  QList<QCommandLineOption> opciones;  // --quiet and --help last
  QString notas;                       // after the options, the exit status last
};
// The commands, in the order the program's help lists them.
std::vector<AyudaOrden> ayudaDeLasOrdenes();
// The paragraph that opens the program's help.
QString descripcionDelPrograma();

}  // namespace zelandra::cli
