#include "command_line/opciones_comunes.h"

#include <QRegularExpression>

namespace zelandra::command_line {

namespace {

// QCommandLineParser words its complaints in English; these are the ones it
// makes about a value.
QString enCastellano(const QCommandLineParser& parser) {
  const QStringList desconocidas = parser.unknownOptionNames();
  if (!desconocidas.isEmpty()) {
    return QStringLiteral("opción desconocida: '--%1'").arg(desconocidas.first());
  }
  const QString texto = parser.errorText();
  static const QRegularExpression falta(QStringLiteral("^Missing value after '(.*)'\\.?$"));
  static const QRegularExpression sobra(QStringLiteral("^Unexpected value after '(.*)'\\.?$"));
  if (const QRegularExpressionMatch m = falta.match(texto); m.hasMatch()) {
    return QStringLiteral("falta el valor de %1").arg(m.captured(1));
  }
  if (const QRegularExpressionMatch m = sobra.match(texto); m.hasMatch()) {
    return QStringLiteral("%1 no lleva valor").arg(m.captured(1));
  }
  return texto;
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
    if (carpeta.carpeta.isEmpty()) return QStringLiteral("falta la carpeta de --folder");
  }
  if (std::optional<QString> error =
          eligeEntre<QString>(parser, QStringLiteral("engine"),
                              {{QStringLiteral("sqlite"), QStringLiteral("sqlite")},
                               {QStringLiteral("odbc"), QStringLiteral("odbc")}},
                              carpeta.motor)) {
    return error;
  }
  if (parser.isSet(QStringLiteral("odbc-driver"))) {
    carpeta.controladorOdbc = parser.value(QStringLiteral("odbc-driver"));
    if (carpeta.controladorOdbc.isEmpty())
      return QStringLiteral("falta el nombre de --odbc-driver");
  }
  return std::nullopt;
}

std::optional<QString> analizaCon(QCommandLineParser& parser, const QStringList& argumentos,
                                  int posicionales) {
  // A single dash reads as two: "-replace" is --replace, not -r -e -p ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  if (!parser.parse(QStringList{QStringLiteral("zelandra")} + argumentos)) {
    return enCastellano(parser);
  }
  QStringList vistas;
  for (const QString& nombre : parser.optionNames()) {
    // The parser gives the name as written; an option is the same whatever name
    // of it was used.
    const QString larga =
        nombre.size() == 1 && nombre == QLatin1String("h") ? QStringLiteral("help") : nombre;
    if (vistas.contains(larga)) return QStringLiteral("--%1 aparece más de una vez").arg(larga);
    vistas.append(larga);
  }
  const QStringList sueltos = parser.positionalArguments();
  if (sueltos.size() > posicionales) {
    return QStringLiteral("argumento inesperado: '%1'").arg(sueltos.at(posicionales));
  }
  return std::nullopt;
}

QString listaDeOpciones(const QList<QCommandLineOption>& opciones) {
  constexpr int anchoNombre = 32;
  QString texto;
  for (const QCommandLineOption& opcion : opciones) {
    QStringList nombres;
    for (const QString& nombre : opcion.names()) {
      nombres.append((nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre);
    }
    QString cabeza = QStringLiteral("  ") + nombres.join(QStringLiteral(", "));
    if (!opcion.valueName().isEmpty()) cabeza += QLatin1Char(' ') + opcion.valueName();
    const QStringList lineas = opcion.description().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lineas.size(); ++i) {
      if (i == 0 && cabeza.size() < anchoNombre) {
        texto += cabeza.leftJustified(anchoNombre) + lineas[i] + QLatin1Char('\n');
        continue;
      }
      if (i == 0) texto += cabeza + QLatin1Char('\n');
      texto += QString(anchoNombre, QLatin1Char(' ')) + lineas[i] + QLatin1Char('\n');
    }
  }
  return texto;
}

}  // namespace zelandra::command_line
