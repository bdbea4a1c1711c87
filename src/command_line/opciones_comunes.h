#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the command lines of both programs share: the options that name the
// working folder and its engine, --help and --version, reading a command line
// with QCommandLineParser with every complaint in Spanish, and the list of
// options of a help text.

namespace zelandra::command_line {

// The exit status of a command line that cannot be understood (EX_USAGE).
inline constexpr int SalidaUsoIncorrecto = 64;

// What was wrong with the command line, in Spanish, one line; `orden` is the
// command whose usage goes with it (empty: the program's).
struct ErrorUso {
  QString texto;
  QString orden;
};

// help [COMMAND], --help, or COMMAND --help: the help of `orden` (empty: the
// program's).
struct PideAyuda {
  QString orden;
};

// --version.
struct PideVersion {};

// The working folder and the engine on it: --folder, --engine, --odbc-driver.
struct OpcionesCarpeta {
  QString carpeta;          // empty: the current folder
  QString motor;            // "sqlite" or "odbc"; empty: chosen by the folder
  QString controladorOdbc;  // empty: the installed Access driver
};

QCommandLineOption opcionAyuda();
QCommandLineOption opcionVersion();

// --folder, --engine, --odbc-driver.
QList<QCommandLineOption> opcionesCarpeta();

// Reads the options of opcionesCarpeta that `parser` found into `carpeta`; a
// complaint when a value is not acceptable.
std::optional<QString> leeCarpeta(const QCommandLineParser& parser, OpcionesCarpeta& carpeta);

// Parses `argumentos` (what follows the program's name, or the command's) with
// `parser`, set up with its options already. A complaint, in Spanish, when the
// parser fails (an unknown option, a missing value), when an option is given
// twice, or when more than `posicionales` arguments without option are given.
std::optional<QString> analizaCon(QCommandLineParser& parser, const QStringList& argumentos,
                                  int posicionales);

// The value of an option whose value is one of the closed set `valores` (by the
// word on the command line); a complaint naming the option and the words when it
// is another.
template <typename T>
std::optional<QString> eligeEntre(const QCommandLineParser& parser, const QString& opcion,
                                  const QList<std::pair<QString, T>>& valores, T& destino) {
  if (!parser.isSet(opcion)) return std::nullopt;
  const QString valor = parser.value(opcion);
  QStringList palabras;
  for (const auto& [palabra, elegido] : valores) {
    if (palabra == valor) {
      destino = elegido;
      return std::nullopt;
    }
    palabras.append(palabra);
  }
  return QStringLiteral("valor no válido para --%1: '%2' (use %3)")
      .arg(opcion, valor, palabras.join(QStringLiteral(", ")));
}

// The options as a help text lists them: name and value on the left, the
// description's lines on the right.
QString listaDeOpciones(const QList<QCommandLineOption>& opciones);

}  // namespace zelandra::command_line
