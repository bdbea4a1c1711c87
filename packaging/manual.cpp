// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual.h"

#include "cli/claves_json.h"
#include "cli/comprueba.h"
#include "cli/configura.h"
#include "cli/linea_de_ordenes.h"
#include "command_line/linea_ventana.h"
#include "tesmora/copias_seguridad.h"
#include "tesmora/localiza_ficheros.h"

#include <QCommandLineOption>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace zelandra::packaging {

namespace {

// Builds the two manual pages as roff source, largely from the same descriptions and option lists
// the programs use for their help. Plain text passes through roff(), which escapes it, and small
// helpers wrap the result in macros for paragraphs, options, entries and examples. manualVentana
// and manualCli join those pieces in page order and hand the whole page to comoAscii. That order
// matters: comoAscii adds escapes with backslashes of their own, which roff() would turn into
// printed ones.
QString cabecera(const QString& programa, const QString& version, const QString& fecha,
                 const QString& nombre) {
  // The version and the date go in as given, the date between quotes as one argument of .TH, so
  // neither may contain a double quote. The names do pass through roff(): "zelandra-cli" is titled
  // ZELANDRA\-CLI.
  return QStringLiteral(
             ".TH %1 1 \"%2\" \"zelandra %3\" \"Órdenes de usuario\"\n"
             ".nh\n"  // Spanish cut at English syllables reads worse than a ragged line
             ".SH NOMBRE\n%4 \\- %5\n")
      .arg(roff(programa.toUpper()), fecha, version, roff(programa), roff(nombre));
}

// Paragraphs of a help text, split at its blank lines; the lines of each are
// filled again by the formatter.
QString parrafos(const QString& texto) {
  QString salida;
  // Only an empty line separates paragraphs; a single line break stays inside one. Each piece is
  // trimmed again because three line breaks in a row would leave one at its start. An empty text
  // still gives one paragraph, an empty one.
  for (const QString& parrafo : texto.trimmed().split(QStringLiteral("\n\n"))) {
    salida += QStringLiteral(".PP\n") + roff(parrafo.trimmed()) + QLatin1Char('\n');
  }
  return salida;
}

// "-h, --help" and "--folder CARPETA", as the help lists them.
QString opciones(const QList<QCommandLineOption>& lista) {
  QString salida;
  for (const QCommandLineOption& opcion : lista) {
    QStringList nombres;
    for (const QString& nombre : opcion.names()) {
      // The font marks are added around the escaped text, never before escaping, or roff() would
      // print their backslashes. "help" becomes \fB\-\-help\fR.
      nombres.append(QStringLiteral("\\fB") +
                     roff(nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                     roff(nombre) + QStringLiteral("\\fR"));
    }
    QString cabeza = nombres.join(QStringLiteral(", "));
    if (!opcion.valueName().isEmpty()) {
      cabeza += QStringLiteral(" \\fI") + roff(opcion.valueName()) + QStringLiteral("\\fR");
    }
    // .TP takes the next line as the entry's head and indents what follows, so all the names and
    // the value name must share one line.
    salida += QStringLiteral(".TP\n") + cabeza + QLatin1Char('\n') + roff(opcion.description()) +
              QLatin1Char('\n');
  }
  return salida;
}

// One entry of a list: `cabeza` in bold, then its paragraph.
QString entrada(const QString& cabeza, const QString& texto) {
  // Same .TP layout as opciones(): the head has to be a single line, while the text may have
  // several. Both are plain text and are escaped here, so callers must not escape them first.
  return QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(cabeza), roff(texto));
}

// Lines shown as typed, indented, not filled.
QString ejemplo(const QString& explicacion, const QStringList& lineas) {
  // .nf keeps the line breaks as written until .fi, and .RS and .RE set the indent and undo it.
  // The lines are joined before escaping because roff() looks at the start of every line for
  // itself.
  return QStringLiteral(".PP\n") + roff(explicacion) + QStringLiteral("\n.PP\n.RS 4\n.nf\n") +
         roff(lineas.join(QLatin1Char('\n'))) + QStringLiteral("\n.fi\n.RE\n");
}

// Tesmora's databases in the working folder, and the folder of copies.
QString seccionArchivos(bool copias) {
  // File names come from the constants of tesmora, so a change there reaches the page; the
  // explanations are written by hand and have to be kept in step.
  QString salida =
      QStringLiteral(".SH ARCHIVOS\n") +
      parrafos(QStringLiteral("En la carpeta de trabajo de Tesmora (--folder, o la carpeta "
                              "actual); en Access (Jet) o en SQLite:")) +
      entrada(tesmora::LibrosGuardia,
              QStringLiteral("El registro de libros de Tesmora: su tabla LibroActual nombra el "
                             "libro actual. Solo se lee.")) +
      entrada(tesmora::FicheroConcursosPorDefecto + QStringLiteral(", ConcursosDeLIBRO.Mdb"),
              QStringLiteral("La base de datos de concursos, donde se escribe el concurso: la "
                             "primera sin libro actual, la segunda con el libro LIBRO.")) +
      entrada(tesmora::FicheroLibroPorDefecto + QStringLiteral(", LibroDeLIBRO.Mdb"),
              QStringLiteral("El libro: de él se lee la estación base (tabla EstacionBase)."));
  // The manual of zelandra-cli asks for this entry and the window's does not. The number of copies
  // kept is taken from the constant and filled in before entrada() escapes the text.
  if (copias) {
    salida += entrada(
        tesmora::CarpetaCopias + QLatin1Char('/'),
        QStringLiteral("Las copias de la base de concursos que se guardan antes de cambiarla, "
                       "con el nombre de la base, el momento y un número "
                       "(Concurso-20251231-120000-1.Mdb); se guardan las %1 "
                       "últimas de cada base.")
            .arg(tesmora::CopiasGuardadas));
  }
  return salida;
}

// The exit statuses, from the constants the commands return.
QString seccionSalidaCli() {
  // The numbers follow the constants, but the meanings beside them are fixed text: a command that
  // returns a status for a new reason needs its entry changed here.
  return QStringLiteral(".SH ESTADO DE SALIDA\n") +
         entrada(QString::number(cli::SalidaConfigurado),
                 QStringLiteral("Hecho: concurso configurado (preview: lo configuraría), ningún "
                                "problema (check) o ninguno sin reparar (repair), copias "
                                "listadas, copia restaurada, bases de prueba creadas; y help, "
                                "--help y --version.")) +
         entrada(QString::number(cli::SalidaNoConfigurado),
                 QStringLiteral("configure y preview: no configurado por las comprobaciones de "
                                "la ventana (sin estación base, sin distrito o sin referencia, "
                                "referencia o distrito demasiado largos). check: hay problemas; "
                                "repair: queda alguno que no repara.")) +
         entrada(QString::number(cli::SalidaErrorBase),
                 QStringLiteral("Error de la base de datos o de sus archivos (la carpeta no "
                                "existe o no es de Tesmora, otro programa tiene la base abierta, "
                                "una tabla o un campo faltan), con lo que la orden hubiera "
                                "cambiado deshecho; restore o create-sample rechazados.")) +
         entrada(QString::number(cli::SalidaYaConfigurado),
                 QStringLiteral("configure y preview: el concurso ya estaba configurado y falta "
                                "--replace.")) +
         entrada(QString::number(command_line::SalidaUsoIncorrecto),
                 QStringLiteral("Uso incorrecto: una orden, una opción o un valor que no "
                                "existen.")) +
         parrafos(QStringLiteral("Salvo con 0, la última línea de la salida de errores empieza "
                                 "por «zelandra-cli: » y dice por qué; menos con 1 en check y "
                                 "repair, que no es un error: los problemas salen por la salida "
                                 "estándar."));
}

QString ejemplosCli() {
  // In the example with --participant both strings are one command. The backslash ending the first
  // is plain text, so roff() makes it \e and the reader sees a shell continuation to copy.
  return QStringLiteral(".SH EJEMPLOS\n") +
         ejemplo(QStringLiteral("Ver qué haría, y luego configurar, en la carpeta de Tesmora:"),
                 {QStringLiteral("zelandra-cli preview --folder ~/tesmora"),
                  QStringLiteral("zelandra-cli configure --folder ~/tesmora")}) +
         ejemplo(QStringLiteral("Un miembro de la ORVALIS que sale desde otro distrito, "
                                "sustituyendo la configuración de este año:"),
                 {QStringLiteral("zelandra-cli configure --participant club \\"),
                  QStringLiteral("    --location other-district --district EA2 --replace")}) +
         ejemplo(QStringLiteral("Desde un guion: el número del concurso nuevo (con jq):"),
                 {QStringLiteral("zelandra-cli configure --json | jq .number")}) +
         ejemplo(QStringLiteral("Buscar y reparar lo que dejó un instalador interrumpido:"),
                 {QStringLiteral("zelandra-cli check"), QStringLiteral("zelandra-cli repair")}) +
         ejemplo(QStringLiteral("Volver a la base de antes de una configuración:"),
                 {QStringLiteral("zelandra-cli backups"),
                  QStringLiteral("zelandra-cli restore Concurso-20251231-120000-1.Mdb")}) +
         ejemplo(QStringLiteral("Probarlo sin Tesmora:"),
                 {QStringLiteral("zelandra-cli create-sample /tmp/prueba"),
                  QStringLiteral("zelandra-cli configure --folder /tmp/prueba")});
}

// The keys of every command's --json document, one subsection per command.
QString seccionJson() {
  // The introduction explains the path notation used by the keys listed below, such as a[].b, and
  // takes the format number from the constant.
  QString salida =
      QStringLiteral(".SH SALIDA JSON\n") +
      parrafos(
          QStringLiteral("Con --json, la salida estándar es un solo objeto JSON, y los mensajes de "
                         "la ventana van dentro de él. Todo objeto lleva \"format\": %1; las "
                         "fechas van en ISO 8601 y los números como números. Las claves son "
                         "palabras inglesas, salvo las que llevan el valor de un campo de la base "
                         "de datos, que tienen el nombre del campo. En la lista, a.b es la clave b "
                         "del objeto a; a[].b, la clave b de cada objeto de la lista a; a.*, "
                         "cualquier clave de a (el nombre de una tabla). El objeto sale con las "
                         "salidas 0, 1 y 3, y con la 2 de configure y preview que dice que otro "
                         "programa cambió la base de concursos mientras se configuraba (status "
                         "2). No sale cuando la orden se para antes de tener un resultado: un "
                         "error de la base de datos o de sus archivos (salida 2), un uso "
                         "incorrecto (64), o en configure y preview un --reference o un "
                         "--district que no caben en su casilla (1).")
              .arg(cli::FormatoJson));
  // Commands and keys appear in the order clavesJson() gives them, one .SS for each command.
  for (const cli::ClavesDeOrden& orden : cli::clavesJson()) {
    // The title goes between quotes, so that its words reach .SS as one argument.
    salida += QStringLiteral(".SS \"%1\"\n")
                  .arg(roff(QStringLiteral("zelandra-cli %1 --json").arg(orden.orden)));
    for (const cli::ClaveJson& clave : orden.claves) {
      // Both texts are replaced in one pass, so a "%2" inside a key's path would be left alone.
      salida +=
          QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(clave.ruta), roff(clave.significado));
    }
  }
  return salida;
}

}  // namespace

// Takes a page that is already roff and leaves its markup alone, since that is ASCII. Each other
// character becomes the escape in the table or, failing that, one made from its code point, so the
// result is ASCII whatever the texts contain.
QString comoAscii(const QString& pagina) {
  // What an ASCII terminal can still show of each: á as a, ¿ as ?, « as <<.
  static const QHash<char32_t, QString> escapes = {
      {U'á', QStringLiteral("\\('a")}, {U'é', QStringLiteral("\\('e")},
      {U'í', QStringLiteral("\\('i")}, {U'ó', QStringLiteral("\\('o")},
      {U'ú', QStringLiteral("\\('u")}, {U'Á', QStringLiteral("\\('A")},
      {U'É', QStringLiteral("\\('E")}, {U'Í', QStringLiteral("\\('I")},
      {U'Ó', QStringLiteral("\\('O")}, {U'Ú', QStringLiteral("\\('U")},
      {U'ñ', QStringLiteral("\\(~n")}, {U'Ñ', QStringLiteral("\\(~N")},
      {U'ü', QStringLiteral("\\(:u")}, {U'Ü', QStringLiteral("\\(:U")},
      {U'¿', QStringLiteral("\\(r?")}, {U'¡', QStringLiteral("\\(r!")},
      {U'«', QStringLiteral("\\(Fo")}, {U'»', QStringLiteral("\\(Fc")},
      {U'—', QStringLiteral("\\(em")}, {U'–', QStringLiteral("\\(en")},
      {U'…', QStringLiteral("...")},   {U'→', QStringLiteral("\\(->")},
  };
  QString salida;
  // Going through UCS-4 makes a character outside the basic plane one value; as UTF-16 it would be
  // two halves, each with a useless escape.
  for (const char32_t c : pagina.toUcs4()) {
    if (c < 0x80) {
      salida += QChar(static_cast<char16_t>(c));
    } else if (const auto it = escapes.constFind(c); it != escapes.constEnd()) {
      salida += *it;
    } else {
      // groff's \[uXXXX] wants upper-case hexadecimal of at least four digits: º, code 0xBA, is
      // padded to \[u00BA], and € gives \[u20AC].
      salida += QStringLiteral("\\[u%1]").arg(
          QString::number(static_cast<qulonglong>(c), 16).toUpper().rightJustified(4, u'0'));
    }
  }
  // A paragraph right after a heading is the heading's first: no break of its own.
  salida.replace(QRegularExpression(QStringLiteral("^(\\.S[HS] [^\\n]*\\n)\\.PP\\n"),
                                    QRegularExpression::MultilineOption),
                 QStringLiteral("\\1"));
  return salida;
}

// For plain text only, and once: a second pass would escape the backslashes of the first. Hyphens
// become \-, so that options and file names keep a real minus sign that can be copied into a
// shell.
QString roff(const QString& texto) {
  QString salida = texto;
  // The backslash goes first; after the hyphens, it would also change the backslash of each \-
  // just written.
  salida.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
  salida.replace(QLatin1Char('-'), QStringLiteral("\\-"));
  QStringList lineas = salida.split(QLatin1Char('\n'));
  for (QString& linea : lineas) {
    // roff reads a line that starts with a full stop or an apostrophe as a request and would not
    // print it. The zero-width \& in front prevents that: ".Mdb" becomes "\&.Mdb".
    if (linea.startsWith(QLatin1Char('.')) || linea.startsWith(QLatin1Char('\''))) {
      linea.prepend(QStringLiteral("\\&"));
    }
  }
  return lineas.join(QLatin1Char('\n'));
}

// Joins the sections in the order they are read. Text from command_line is plain and goes through
// parrafos() or opciones(), while the literals with .SH and .B are already roff and are added as
// they are.
QString manualVentana(const QString& version, const QString& fecha) {
  return comoAscii(
      cabecera(QStringLiteral("zelandra"), version, fecha,
               QStringLiteral("instala el concurso ZELANDRA en las bases de datos de "
                              "Tesmora")) +
      QStringLiteral(".SH SINOPSIS\n.B zelandra\n[\\fIopciones\\fR]\n") +
      QStringLiteral(".SH DESCRIPCIÓN\n") + parrafos(command_line::descripcionVentana()) +
      parrafos(QStringLiteral(
          "Desde el menú del escritorio (Radioaficionados) se abre con --ask-folder: si\n"
          "la carpeta en que arranca no tiene las bases de datos de Tesmora, pregunta\n"
          "cuál es su carpeta de trabajo.")) +
      QStringLiteral(".SH OPCIONES\n") + opciones(command_line::opcionesVentana()) +
      seccionArchivos(false) + QStringLiteral(".SH ESTADO DE SALIDA\n") +
      parrafos(command_line::notasVentana()) + QStringLiteral(".SH EJEMPLOS\n") +
      ejemplo(QStringLiteral("En la carpeta de trabajo de Tesmora:"),
              {QStringLiteral("zelandra --folder ~/tesmora")}) +
      ejemplo(QStringLiteral("Preguntando la carpeta si la actual no es la de Tesmora, como "
                             "desde el menú:"),
              {QStringLiteral("zelandra --ask-folder")}) +
      QStringLiteral(".SH VÉASE TAMBIÉN\n.BR zelandra\\-cli (1)\n"));
}

QString manualCli(const QString& version, const QString& fecha) {
  QString pagina =
      cabecera(QStringLiteral("zelandra-cli"), version, fecha,
               QStringLiteral("instala el concurso ZELANDRA en las bases de datos de Tesmora, "
                              "sin ventana")) +
      QStringLiteral(".SH SINOPSIS\n");
  // The first pass over the commands writes the synopsis. .B and .I each take a whole line, so the
  // name, the argument and the options go on separate source lines that are filled into one, and
  // .br starts the next command on a new line.
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    pagina += QStringLiteral(".B zelandra\\-cli %1\n").arg(roff(orden.nombre));
    if (!orden.argumentos.isEmpty()) {
      pagina += QStringLiteral(".I %1\n").arg(roff(orden.argumentos));
    }
    pagina += QStringLiteral("[\\fIopciones\\fR]\n.br\n");
  }
  // `help` and the options of the program itself are written by hand, after the entries taken from
  // the command list.
  pagina += QStringLiteral(
      ".B zelandra\\-cli help\n[\\fIORDEN\\fR]\n.br\n"
      ".B zelandra\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
  pagina += QStringLiteral(".SH DESCRIPCIÓN\n") + parrafos(cli::descripcionDelPrograma());
  pagina += QStringLiteral(".SH ÓRDENES\n");
  // The second pass gives each command its subsection: description, options and notes, under a
  // title that includes the argument when there is one.
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    QString titulo = QStringLiteral("zelandra-cli ") + orden.nombre;
    if (!orden.argumentos.isEmpty()) titulo += QLatin1Char(' ') + orden.argumentos;
    pagina += QStringLiteral(".SS \"%1\"\n").arg(roff(titulo)) + parrafos(orden.descripcion) +
              opciones(orden.opciones) + parrafos(orden.notas);
  }
  pagina += QStringLiteral(".SS \"zelandra-cli help [ORDEN]\"\n") +
            parrafos(QStringLiteral("Muestra la ayuda de una orden, o la del programa."));
  // The program's own options come from the same functions of command_line, so their wording here
  // is that of the help.
  pagina += QStringLiteral(".SH OPCIONES\n") +
            opciones({command_line::opcionAyuda(), command_line::opcionVersion()});
  pagina += seccionJson();
  // True adds the folder of copies to the files, as this program can list and restore them.
  pagina += seccionArchivos(true) + seccionSalidaCli() + ejemplosCli();
  pagina += QStringLiteral(".SH VÉASE TAMBIÉN\n.BR zelandra (1)\n");
  // The conversion has to see the joined page: it also drops a .PP right after a heading, and here
  // the two come from different pieces, as in ".SH DESCRIPCIÓN" followed by the first paragraph of
  // parrafos().
  return comoAscii(pagina);
}

}  // namespace zelandra::packaging
