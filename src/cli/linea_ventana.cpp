/*
 * Turns the window program's arguments into one of four outcomes: a working folder with its
 * engine, a request for help, a request for the version, or a usage error. One list of options
 * feeds both the parser and the help text, so an option added there is accepted and documented
 * together. The short usage text is written by hand and has to be kept in step.
 */
#include "cli/linea_ventana.h"

#include "cli/opciones_comunes.h"

#include <QCommandLineParser>

namespace zelandra::cli {

namespace {

QList<QCommandLineOption> opciones() {
  return opcionesCarpeta() + QList<QCommandLineOption>{opcionAyuda(), opcionVersion()};
}

}  // namespace

std::variant<OpcionesCarpeta, PideAyuda, PideVersion, ErrorUso> analizaVentana(
    const QStringList& argumentos) {
  QCommandLineParser parser;
  parser.addOptions(opciones());
  if (std::optional<QString> error = analizaCon(parser, argumentos, 0)) return ErrorUso{*error, {}};
  // Help wins over version when both are given, and both come before leeCarpeta, so a folder
  // option that it would refuse doesn't block them.
  if (parser.isSet(QStringLiteral("help"))) return PideAyuda{};
  if (parser.isSet(QStringLiteral("version"))) return PideVersion{};
  OpcionesCarpeta carpeta;
  if (std::optional<QString> error = leeCarpeta(parser, carpeta)) return ErrorUso{*error, {}};
  return carpeta;
}

QString textoUsoVentana() {
  return QStringLiteral(
      "Uso: zelandra [--folder CARPETA] [--engine sqlite|odbc] [--odbc-driver NOMBRE]\n"
      "     zelandra --help | --version\n"
      "Escriba «zelandra --help» para ver todas las opciones.\n");
}

QString textoAyudaVentana() {
  return QStringLiteral(
             "Uso: zelandra [opciones]\n"
             "\n"
             "Abre la ventana que instala el concurso ZELANDRA de la ORVALIS en las bases\n"
             "de datos de Tesmora de la carpeta de trabajo (por omisión, la carpeta actual).\n"
             "Para configurar sin ventana, o crear bases de prueba, use zelandra-cli.\n"
             "\n"
             "Opciones:\n") +
         listaDeOpciones(opciones());
}

}  // namespace zelandra::cli
