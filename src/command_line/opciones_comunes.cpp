// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line/opciones_comunes.h"

#include <QRegularExpression>

namespace zelandra::command_line {

namespace {

// QCommandLineParser words its complaints in English; these are the ones it
// makes about a value (unknown options never reach it: revisaNombres finds them).
QString enCastellano(const QCommandLineParser& parser) {
  const QString texto = parser.errorText();
  // Both patterns depend on Qt's exact English wording. The captured part is the option, which
  // goes into the Spanish sentence.
  static const QRegularExpression falta(QStringLiteral("^Missing value after '(.*)'\\.?$"));
  static const QRegularExpression sobra(QStringLiteral("^Unexpected value after '(.*)'\\.?$"));
  if (const QRegularExpressionMatch m = falta.match(texto); m.hasMatch()) {
    return QStringLiteral("falta el valor de %1").arg(m.captured(1));
  }
  if (const QRegularExpressionMatch m = sobra.match(texto); m.hasMatch()) {
    return QStringLiteral("%1 no lleva valor").arg(m.captured(1));
  }
  // A complaint with any other wording still reaches the user, just untranslated.
  return texto;
}

// The options' names as typed: "--folder", "-h".
QString conGuiones(const QString& nombre) {
  return (nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre;
}

// Walks the arguments as the parser will, to refuse what it would take otherwise:
// a long option with one dash, which Qt reads either as a row of one-letter
// options or as the long one, and an unknown option, which Qt names without
// telling "-x" from "--x".
std::optional<QString> revisaNombres(const QList<QCommandLineOption>& opciones,
                                     const QStringList& argumentos) {
  QStringList conocidas;
  QStringList conValor;
  for (const QCommandLineOption& opcion : opciones) {
    for (const QString& nombre : opcion.names()) {
      conocidas.append(conGuiones(nombre));
      // Qt takes an option to expect a value when its value name is not empty. The same test here
      // keeps this walk and the parser agreed on which arguments are values.
      if (!opcion.valueName().isEmpty()) conValor.append(conGuiones(nombre));
    }
  }
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& argumento = argumentos.at(i);
    // What follows "--" is never an option, so a "-x" there must not be refused.
    if (argumento == QLatin1String("--")) break;
    // Plain words and a lone "-" are not options; analizaCon counts them afterwards.
    if (!argumento.startsWith(QLatin1Char('-')) || argumento.size() == 1) continue;
    const bool larga = argumento.startsWith(QLatin1String("--"));
    if (!larga && argumento.size() > 2) {
      // Adds the second dash and cuts at the "=" to look the name up: "-folder=/tmp" becomes
      // "--folder".
      const QString conDos = QLatin1Char('-') + argumento.section(QLatin1Char('='), 0, 0);
      // An exact match needs queriaDecir directly, because sugerencia returns nothing for a word
      // that is already known. A misspelt one, such as "-foldr", goes through sugerencia as
      // "--foldr".
      return QStringLiteral(
                 "opción no válida: '%1' (las opciones de una palabra llevan dos "
                 "guiones)")
                 .arg(argumento) +
             (conocidas.contains(conDos) ? queriaDecir(conDos) : sugerencia(conDos, conocidas));
    }
    const QString nombre = argumento.section(QLatin1Char('='), 0, 0);
    if (!conocidas.contains(nombre)) {
      return QStringLiteral("opción desconocida: '%1'").arg(nombre) + sugerencia(nombre, conocidas);
    }
    // Skips the value given as a separate argument, so in `--folder -x` the "-x" is not judged as
    // an option. When the value is missing, the index simply passes the end and the parser makes
    // the complaint.
    if (conValor.contains(nombre) && !argumento.contains(QLatin1Char('='))) ++i;
  }
  return std::nullopt;
}

}  // namespace

QCommandLineOption opcionAyuda() {
  return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Muestra esta ayuda."));
}

QCommandLineOption opcionVersion() {
  return QCommandLineOption(QStringLiteral("version"),
                            QStringLiteral("Muestra la versión del programa."));
}

QList<QCommandLineOption> opcionesCarpeta() {
  // The line breaks inside these descriptions are kept in the help; enColumnas folds further only
  // what exceeds its right column.
  return {
      {QStringLiteral("folder"),
       QStringLiteral("Carpeta de trabajo de Tesmora cuyas bases de\n"
                      "datos se usan. Por omisión: la carpeta actual."),
       QStringLiteral("CARPETA")},
      {QStringLiteral("engine"),
       QStringLiteral("Motor de bases de datos: sqlite, o odbc (los\n"
                      "archivos de Access, con su controlador ODBC).\n"
                      "Por omisión lo elige la carpeta: odbc si la\n"
                      "base de concursos es de Access y hay\n"
                      "controlador, si no sqlite."),
       QStringLiteral("sqlite|odbc")},
      {QStringLiteral("odbc-driver"),
       QStringLiteral("Controlador ODBC que abre las bases (por\n"
                      "ejemplo SQLite3). Por omisión: el de Access\n"
                      "que esté instalado."),
       QStringLiteral("NOMBRE")},
  };
}

std::optional<QString> leeCarpeta(const QCommandLineParser& parser, OpcionesCarpeta& carpeta) {
  if (parser.isSet(QStringLiteral("folder"))) {
    carpeta.carpeta = parser.value(QStringLiteral("folder"));
    // `--folder=` counts as set with an empty value. It is refused because an empty `carpeta`
    // means the current folder, and the mistake would pass unnoticed.
    if (carpeta.carpeta.isEmpty()) return QStringLiteral("falta la carpeta de --folder");
  }
  // Without --engine the field stays as it was and there is no complaint. `--engine sqlit` is
  // refused with the suggestion 'sqlite'.
  if (std::optional<QString> error =
          eligeEntre<QString>(parser, QStringLiteral("engine"),
                              {{QStringLiteral("sqlite"), QStringLiteral("sqlite")},
                               {QStringLiteral("odbc"), QStringLiteral("odbc")}},
                              carpeta.motor)) {
    return error;
  }
  if (parser.isSet(QStringLiteral("odbc-driver"))) {
    carpeta.controladorOdbc = parser.value(QStringLiteral("odbc-driver"));
    // Refused for the same reason as an empty folder: empty stands for the installed Access
    // driver.
    if (carpeta.controladorOdbc.isEmpty())
      return QStringLiteral("falta el nombre de --odbc-driver");
  }
  return std::nullopt;
}

std::optional<QString> analizaCon(QCommandLineParser& parser,
                                  const QList<QCommandLineOption>& opciones,
                                  const QStringList& argumentos, int posicionales) {
  // The caller reads values from `parser` afterwards, so it must outlive this call. Pass one that
  // does not have these options yet, since Qt refuses to add a name twice.
  parser.addOptions(opciones);
  // Must come before parse, which would accept some one-dash spellings that are refused here.
  if (std::optional<QString> error = revisaNombres(opciones, argumentos)) return error;
  // Qt discards the first element as the program's name; without this one the user's first
  // argument would be lost.
  if (!parser.parse(QStringList{QStringLiteral("zelandra")} + argumentos)) {
    return enCastellano(parser);
  }
  const QStringList sueltos = parser.positionalArguments();
  if (sueltos.size() > posicionales) {
    // Names the first argument in excess: with `posicionales` 1, the second one.
    return QStringLiteral("argumento inesperado: '%1'").arg(sueltos.at(posicionales));
  }
  return std::nullopt;
}

QString ajusta(const QString& texto, int ancho) {
  QStringList salida;
  for (const QString& linea : texto.split(QLatin1Char('\n'))) {
    // A line that fits keeps its inner spacing; in a longer one, runs of spaces between words
    // shrink to one.
    if (linea.size() <= ancho) {
      salida.append(linea);
      continue;
    }
    // The line's own indentation starts each of its pieces.
    qsizetype sangria = 0;
    while (sangria < linea.size() && linea.at(sangria) == QLatin1Char(' ')) ++sangria;
    const QString margen(sangria, QLatin1Char(' '));
    QString actual = margen;
    for (const QString& palabra : linea.mid(sangria).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // The first word is placed whatever its length, so no piece comes out empty. With `ancho`
      // 10, "  uno dos tres" gives "  uno dos" (9 characters), then "  tres", since adding "tres"
      // would make 14.
      if (actual.size() > sangria && actual.size() + 1 + palabra.size() > ancho) {
        salida.append(actual);
        actual = margen;
      }
      if (actual.size() > sangria) actual += QLatin1Char(' ');
      actual += palabra;
    }
    salida.append(actual);
  }
  return salida.join(QLatin1Char('\n'));
}

QString enColumnas(const QString& cabeza, const QString& texto) {
  constexpr int anchoNombre = 32;
  const QString margen(anchoNombre, QLatin1Char(' '));
  QString salida;
  // The right column is 80 - 32 = 48 characters wide.
  const QStringList lineas = ajusta(texto, AnchoAyuda - anchoNombre).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lineas.size(); ++i) {
    // The strict comparison guarantees a space between the columns: a `cabeza` of 31 characters
    // shares the line, one of 32 gets its own.
    if (i == 0 && cabeza.size() < anchoNombre) {
      salida += cabeza.leftJustified(anchoNombre) + lineas[i] + QLatin1Char('\n');
      continue;
    }
    if (i == 0) salida += cabeza + QLatin1Char('\n');
    salida += margen + lineas[i] + QLatin1Char('\n');
  }
  return salida;
}

QString listaDeOpciones(const QList<QCommandLineOption>& opciones) {
  QString texto;
  for (const QCommandLineOption& opcion : opciones) {
    QStringList nombres;
    for (const QString& nombre : opcion.names()) nombres.append(conGuiones(nombre));
    QString cabeza = QStringLiteral("  ") + nombres.join(QStringLiteral(", "));
    // For --folder the left side becomes "  --folder CARPETA".
    if (!opcion.valueName().isEmpty()) cabeza += QLatin1Char(' ') + opcion.valueName();
    texto += enColumnas(cabeza, opcion.description());
  }
  return texto;
}

}  // namespace zelandra::command_line
