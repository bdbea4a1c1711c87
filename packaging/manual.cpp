#include "manual.h"

#include "cli/claves_json.h"
#include "cli/linea_de_ordenes.h"
#include "command_line/linea_ventana.h"

#include <QCommandLineOption>
#include <QStringList>

namespace zelandra::packaging {

namespace {

QString cabecera(const QString& programa, const QString& version, const QString& fecha,
                 const QString& nombre) {
  return QStringLiteral(
             ".TH %1 1 \"%2\" \"zelandra %3\" \"Órdenes de usuario\"\n"
             ".SH NOMBRE\n%4 \\- %5\n")
      .arg(roff(programa.toUpper()), fecha, version, roff(programa), roff(nombre));
}

// Paragraphs of a help text, split at its blank lines; the lines of each are
// filled again by the formatter.
QString parrafos(const QString& texto) {
  QString salida;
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
      nombres.append(QStringLiteral("\\fB") +
                     roff(nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                     roff(nombre) + QStringLiteral("\\fR"));
    }
    QString cabeza = nombres.join(QStringLiteral(", "));
    if (!opcion.valueName().isEmpty()) {
      cabeza += QStringLiteral(" \\fI") + roff(opcion.valueName()) + QStringLiteral("\\fR");
    }
    salida += QStringLiteral(".TP\n") + cabeza + QLatin1Char('\n') + roff(opcion.description()) +
              QLatin1Char('\n');
  }
  return salida;
}

// The keys of every command's --json document, one subsection per command.
QString seccionJson() {
  QString salida =
      QStringLiteral(".SH SALIDA JSON\n") +
      parrafos(
          QStringLiteral("Con --json, la salida estándar es un solo objeto JSON, y los mensajes de "
                         "la ventana van dentro de él. Todo objeto lleva \"format\": %1; las "
                         "fechas van en ISO 8601 y los números como números. Las claves son "
                         "palabras inglesas, salvo las que llevan el valor de un campo de la base "
                         "de datos, que tienen el nombre del campo. En la lista, a.b es la clave b "
                         "del objeto a; a[].b, la clave b de cada objeto de la lista a; a.*, "
                         "cualquier clave de a (el nombre de una tabla). Un error de la base de "
                         "datos (salida 2) o de uso (64) no da ningún objeto.")
              .arg(cli::FormatoJson));
  for (const cli::ClavesDeOrden& orden : cli::clavesJson()) {
    salida += QStringLiteral(".SS \"%1\"\n")
                  .arg(roff(QStringLiteral("zelandra-cli %1 --json").arg(orden.orden)));
    for (const cli::ClaveJson& clave : orden.claves) {
      salida +=
          QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(clave.ruta), roff(clave.significado));
    }
  }
  return salida;
}

}  // namespace

QString roff(const QString& texto) {
  QString salida = texto;
  salida.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
  salida.replace(QLatin1Char('-'), QStringLiteral("\\-"));
  QStringList lineas = salida.split(QLatin1Char('\n'));
  for (QString& linea : lineas) {
    if (linea.startsWith(QLatin1Char('.')) || linea.startsWith(QLatin1Char('\''))) {
      linea.prepend(QStringLiteral("\\&"));
    }
  }
  return lineas.join(QLatin1Char('\n'));
}

QString manualVentana(const QString& version, const QString& fecha) {
  return cabecera(QStringLiteral("zelandra"), version, fecha,
                  QStringLiteral("instala el concurso ZELANDRA en las bases de datos de "
                                 "Tesmora")) +
         QStringLiteral(".SH SINOPSIS\n.B zelandra\n[\\fIopciones\\fR]\n") +
         QStringLiteral(".SH DESCRIPCIÓN\n") + parrafos(command_line::descripcionVentana()) +
         parrafos(QStringLiteral(
             "Desde el menú del escritorio (Radioaficionados) se abre con --ask-folder: si\n"
             "la carpeta en que arranca no tiene las bases de datos de Tesmora, pregunta\n"
             "cuál es su carpeta de trabajo.")) +
         QStringLiteral(".SH OPCIONES\n") + opciones(command_line::opcionesVentana()) +
         QStringLiteral(".SH ESTADO DE SALIDA\n") + parrafos(command_line::notasVentana()) +
         QStringLiteral(".SH VÉASE TAMBIÉN\n.BR zelandra\\-cli (1)\n");
}

QString manualCli(const QString& version, const QString& fecha) {
  QString pagina =
      cabecera(QStringLiteral("zelandra-cli"), version, fecha,
               QStringLiteral("instala el concurso ZELANDRA en las bases de datos de Tesmora, "
                              "sin ventana")) +
      QStringLiteral(".SH SINOPSIS\n");
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    pagina += QStringLiteral(".B zelandra\\-cli %1\n").arg(roff(orden.nombre));
    if (!orden.argumentos.isEmpty()) {
      pagina += QStringLiteral(".I %1\n").arg(roff(orden.argumentos));
    }
    pagina += QStringLiteral("[\\fIopciones\\fR]\n.br\n");
  }
  pagina += QStringLiteral(
      ".B zelandra\\-cli help\n[\\fIORDEN\\fR]\n.br\n"
      ".B zelandra\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
  pagina += QStringLiteral(".SH DESCRIPCIÓN\n") + parrafos(cli::descripcionDelPrograma());
  pagina += QStringLiteral(".SH ÓRDENES\n");
  for (const cli::AyudaOrden& orden : cli::ayudaDeLasOrdenes()) {
    QString titulo = QStringLiteral("zelandra-cli ") + orden.nombre;
    if (!orden.argumentos.isEmpty()) titulo += QLatin1Char(' ') + orden.argumentos;
    pagina += QStringLiteral(".SS \"%1\"\n").arg(roff(titulo)) + parrafos(orden.descripcion) +
              opciones(orden.opciones) + parrafos(orden.notas);
  }
  pagina += QStringLiteral(".SS \"zelandra-cli help [ORDEN]\"\n") +
            parrafos(QStringLiteral("Muestra la ayuda de una orden, o la del programa."));
  pagina += QStringLiteral(".SH OPCIONES\n") +
            opciones({command_line::opcionAyuda(), command_line::opcionVersion()});
  pagina += seccionJson();
  pagina += QStringLiteral(".SH ESTADO DE SALIDA\n") +
            parrafos(QStringLiteral(
                "El de cada orden, al final de su apartado; 64 es siempre un uso incorrecto."));
  pagina += QStringLiteral(".SH VÉASE TAMBIÉN\n.BR zelandra (1)\n");
  return pagina;
}

}  // namespace zelandra::packaging
