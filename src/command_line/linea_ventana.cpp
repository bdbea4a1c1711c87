// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line/linea_ventana.h"

#include "command_line/opciones_comunes.h"

#include <QCommandLineParser>

namespace zelandra::command_line {

namespace {

// Turns the window program's arguments into one of four results (options, help, version or usage
// error) and builds its Spanish help. Parser and help take their options from the same list, so an
// option added there is both accepted and listed. Nothing is kept between calls: each one builds
// its options and parser afresh.
QCommandLineOption opcionPreguntaCarpeta() {
  return QCommandLineOption(QStringLiteral("ask-folder"),
                            QStringLiteral("Si la carpeta de trabajo no tiene las bases de datos "
                                           "de Tesmora, pregunta cuál usar en lugar de avisar "
                                           "de que faltan."));
}

}  // namespace

QList<QCommandLineOption> opcionesVentana() {
  return opcionesCarpeta() +
         QList<QCommandLineOption>{opcionPreguntaCarpeta(), opcionAyuda(), opcionVersion()};
}

std::variant<OpcionesVentana, PideAyuda, PideVersion, ErrorUso> analizaVentana(
    const QStringList& argumentos) {
  QCommandLineParser parser;
  // No argument without option is allowed: `zelandra datos` is refused here, naming 'datos'. The
  // empty second member of ErrorUso selects the program's own usage.
  if (std::optional<QString> error = analizaCon(parser, opcionesVentana(), argumentos, 0)) {
    return ErrorUso{*error, {}};
  }
  // Help wins over the version, and both are answered before the values are checked: `--help
  // --engine=foo` gives the help, while `--help --foo` has already been refused above.
  if (parser.isSet(QStringLiteral("help"))) return PideAyuda{};
  if (parser.isSet(QStringLiteral("version"))) return PideVersion{};
  OpcionesVentana ventana;
  if (std::optional<QString> error = leeCarpeta(parser, ventana.carpeta))
    return ErrorUso{*error, {}};
  ventana.preguntaCarpeta = parser.isSet(QStringLiteral("ask-folder"));
  return ventana;
}

QString textoUsoVentana() {
  return QStringLiteral(
      "Uso: zelandra [--folder CARPETA] [--ask-folder] [--engine sqlite|odbc]\n"
      "              [--odbc-driver NOMBRE]\n"
      "     zelandra --help | --version\n"
      "Escriba «zelandra --help» para ver todas las opciones.\n");
}

QString descripcionVentana() {
  return QStringLiteral(
      "Abre la ventana que instala el concurso ZELANDRA de la ORVALIS en las bases\n"
      "de datos de Tesmora de la carpeta de trabajo (por omisión, la carpeta actual).\n"
      "Para configurar sin ventana, o crear bases de prueba, use zelandra-cli.");
}

QString notasVentana() {
  return QStringLiteral(
      "Salida: 0 al cerrarse la ventana, también si no hay estación base o si no\n"
      "se eligió carpeta; 1 si un error la cerró, después de mostrarlo; 64 uso\n"
      "incorrecto.\n");
}

QString textoAyudaVentana() {
  // The option list arrives already folded into its columns. ajusta leaves lines that fit
  // untouched, so the alignment survives this second pass.
  return ajusta(QStringLiteral("Uso: zelandra [opciones]\n\n") + descripcionVentana() +
                QStringLiteral("\n\nOpciones:\n") + listaDeOpciones(opcionesVentana()) +
                QStringLiteral("\n") + notasVentana());
}

}  // namespace zelandra::command_line
