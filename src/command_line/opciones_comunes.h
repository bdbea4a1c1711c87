// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "command_line/parecida.h"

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
// `parser`, after adding `opciones` to it. A complaint, in Spanish, when an option
// is unknown (with the nearest known one, when one is close), when a long option
// is written with one dash (-replace: one dash is for one letter, -h), when a
// value is missing or given to an option that takes none, or when more than
// `posicionales` arguments without option are given. An unknown option is named
// as it was typed. An option given twice takes its last value. After "--" every
// argument is one without option.
std::optional<QString> analizaCon(QCommandLineParser& parser,
                                  const QList<QCommandLineOption>& opciones,
                                  const QStringList& argumentos, int posicionales);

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
             .arg(opcion, valor, palabras.join(QStringLiteral(", "))) +
         sugerencia(valor, palabras);
}

// The width every help text keeps to: a terminal's.
inline constexpr int AnchoAyuda = 80;

// `texto` with each of its lines longer than `ancho` broken at spaces into lines of
// `ancho` characters at most (a word longer than that stands alone). The lines it
// has are kept.
QString ajusta(const QString& texto, int ancho = AnchoAyuda);

// A two-column entry of a help text: `cabeza` on the left in a column of 32, and
// `texto`, folded to the rest of the width, on the right; a `cabeza` too wide for
// its column has the text start on the next line.
QString enColumnas(const QString& cabeza, const QString& texto);

// The options as a help text lists them: name and value on the left, the
// description's lines on the right, within AnchoAyuda.
QString listaDeOpciones(const QList<QCommandLineOption>& opciones);

}  // namespace zelandra::command_line
