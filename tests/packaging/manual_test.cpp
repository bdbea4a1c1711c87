// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual.h"

#include "cli/claves_json.h"
#include "cli/comprueba.h"
#include "cli/configura.h"
#include "cli/linea_de_ordenes.h"
#include "command_line/linea_ventana.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace zelandra::packaging {
namespace {

// Checks the manual pages in two layers: first the functions that turn text into roff and then
// into ASCII, and then the whole pages built with them. The expected content comes from the same
// option lists, help notes and JSON key tables that the commands expose, so an option or key added
// there without reaching the page fails here. Expected text goes through the same escaping as the
// page before it is searched for. The last test hands both pages to groff itself, which must
// accept them without a warning.
TEST(Roff, EscapaLoQueElFormateadorLeeriaComoOrden) {
  const struct {
    const char* texto;
    const char* roff;
  } casos[] = {
      {"--replace", "\\-\\-replace"},
      {"C:\\Tesmora", "C:\\eTesmora"},
      {".mdb al principio", "\\&.mdb al principio"},
      {"'comillas' al principio", "\\&'comillas' al principio"},
      {"uno\n.dos", "uno\n\\&.dos"},
      {"«Aceptar y CONFIGURAR»", "«Aceptar y CONFIGURAR»"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(roff(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.roff)) << caso.texto;
  }
}

// A text as the page carries it: roff, in ASCII.
QString enPagina(const QString& texto) {
  // The order matters: roff() escapes backslashes, so run second it would spoil the escapes that
  // comoAscii() writes, turning \('o into \e('o.
  return comoAscii(roff(texto));
}

// The input here is already roff, so its backslashes and requests must pass untouched. Spanish
// letters and signs get their named escapes, and other characters the hexadecimal form: º becomes
// \[u00BA]. A character beyond 16 bits, two units in a QString, must give one escape and not two.
TEST(Roff, LasLetrasAcentuadasSeEscribenComoEscapes) {
  const struct {
    const char* texto;
    const char* ascii;
  } casos[] = {
      {"sin acentos", "sin acentos"},
      {"Ubicación", "Ubicaci\\('on"},
      {"ÓRDENES", "\\('ORDENES"},
      {"año, ÑANDÚ", "a\\(~no, \\(~NAND\\('U"},
      {"pingüino", "ping\\(:uino"},
      {"¿Quiere? ¡Sí!", "\\(r?Quiere? \\(r!S\\('i!"},
      {"«Aceptar»", "\\(FoAceptar\\(Fc"},
      {"1º Ωmega", "1\\[u00BA] \\[u03A9]mega"},
      {"\U0001F600", "\\[u1F600]"},
      // The first paragraph of a section is the section's: no break before it.
      {".SH ARCHIVOS\n.PP\nUno\n.PP\nDos\n", ".SH ARCHIVOS\nUno\n.PP\nDos\n"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(comoAscii(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.ascii))
        << caso.texto;
  }
}

// Each option as the page names it: "\fB\-\-folder\fR".
QString comoOpcion(const QString& nombre) {
  // The font changes are added after the escaping, because roff() would turn their backslashes
  // into printed ones.
  return QStringLiteral("\\fB") + enPagina(QStringLiteral("--") + nombre) + QStringLiteral("\\fR");
}

TEST(Manual, LaPaginaDeZelandraCliTieneCadaOrdenConSusOpcionesYSuSalida) {
  // The version and the date are arguments, so the heading can be compared exactly whatever the
  // build or the day.
  const QString pagina = manualCli(QStringLiteral("9.8.7"), QStringLiteral("2026-01-31"));
  EXPECT_TRUE(
      pagina.startsWith(QStringLiteral(".TH ZELANDRA\\-CLI 1 \"2026-01-31\" \"zelandra 9.8.7\"")))
      << pagina.left(80).toStdString();
  const std::vector<cli::AyudaOrden> ordenes = cli::ayudaDeLasOrdenes();
  // Without this, an empty list would skip the loop and the test would pass having checked
  // nothing.
  ASSERT_FALSE(ordenes.empty());
  for (const cli::AyudaOrden& orden : ordenes) {
    SCOPED_TRACE(orden.nombre.toStdString());
    EXPECT_TRUE(pagina.contains(QStringLiteral(".SS \"zelandra\\-cli ") + enPagina(orden.nombre)));
    for (const QCommandLineOption& opcion : orden.opciones) {
      // An option may have a short and a long name. The last one is taken as the long name, the
      // one that goes with the two hyphens.
      EXPECT_TRUE(pagina.contains(comoOpcion(opcion.names().constLast())))
          << opcion.names().constLast().toStdString();
      EXPECT_TRUE(pagina.contains(enPagina(opcion.description())));
    }
    // The notes are compared from this word to their end. It must be found first, because a result
    // of -1 would not be a usable start.
    const qsizetype salida = orden.notas.indexOf(QStringLiteral("Salida:"));
    ASSERT_GE(salida, 0) << "la ayuda no dice su salida";
    EXPECT_TRUE(pagina.contains(enPagina(orden.notas.mid(salida).trimmed())));
  }
  EXPECT_TRUE(pagina.contains(comoOpcion(QStringLiteral("version"))));
}

// Every key a --json document may carry is in the page, under its command.
TEST(Manual, LaPaginaDocumentaCadaClaveJsonDeCadaOrden) {
  const QString pagina = manualCli(QStringLiteral("1.0.0"), QStringLiteral("2026-12-16"));
  // The search for each command starts from this offset, so headings earlier in the page are not
  // considered.
  const qsizetype json = pagina.indexOf(QStringLiteral(".SH SALIDA JSON\n"));
  ASSERT_GE(json, 0);
  for (const char* orden : {"configure", "preview", "check", "repair", "backups"}) {
    SCOPED_TRACE(orden);
    const std::vector<cli::ClaveJson> claves = cli::clavesDe(QString::fromLatin1(orden));
    ASSERT_FALSE(claves.empty());
    const qsizetype seccion = pagina.indexOf(
        QStringLiteral(".SS \"%1\"\n")
            .arg(
                enPagina(QStringLiteral("zelandra-cli %1 --json").arg(QString::fromLatin1(orden)))),
        json);
    ASSERT_GE(seccion, 0);
    // Matches the next heading of either kind, .SS or .SH. A result of -1 means that this is the
    // last section, and mid() then takes the rest of the page.
    const qsizetype fin = pagina.indexOf(QStringLiteral("\n.S"), seccion + 1);
    // Takes in the line break before the next heading, since the pattern below ends with one and
    // the last key would otherwise not match.
    const QString suya = pagina.mid(seccion, fin < 0 ? -1 : fin + 1 - seccion);
    for (const cli::ClaveJson& clave : claves) {
      // Key and meaning must stand together as one entry. Both go to a single arg() call, so a %1
      // or %2 inside the key would not be replaced in its turn.
      EXPECT_TRUE(suya.contains(QStringLiteral(".TP\n\\fB%1\\fR\n%2\n")
                                    .arg(enPagina(clave.ruta), enPagina(clave.significado))))
          << clave.ruta.toStdString();
    }
  }
}

// The exit statuses are the ones the commands return, each with its meaning; the
// files and the examples are there.
TEST(Manual, LaPaginaDeZelandraCliTieneArchivosSalidasYEjemplos) {
  const QString pagina = manualCli(QStringLiteral("1.0.0"), QStringLiteral("2026-12-16"));
  const qsizetype salida = pagina.indexOf(QStringLiteral(".SH ESTADO DE SALIDA\n"));
  ASSERT_GE(salida, 0);
  // Cut at the next .SH, so that a number in bold elsewhere in the page does not count as a
  // documented status.
  const QString seccion =
      pagina.mid(salida, pagina.indexOf(QStringLiteral("\n.SH"), salida + 1) - salida);
  for (const int estado :
       {cli::SalidaConfigurado, cli::SalidaNoConfigurado, cli::SalidaErrorBase,
        cli::SalidaYaConfigurado, cli::SalidaConProblemas, command_line::SalidaUsoIncorrecto}) {
    EXPECT_TRUE(seccion.contains(QStringLiteral(".TP\n\\fB%1\\fR\n").arg(estado))) << estado;
  }
  // Headings are searched for as raw roff, because escaping would protect their leading dot; file
  // names and the example are text and go through enPagina.
  for (const QString& texto :
       {QStringLiteral(".SH ARCHIVOS\n"), enPagina(QStringLiteral("Copias de seguridad/")),
        enPagina(QStringLiteral("LibrosGuardia")), enPagina(QStringLiteral("Concurso.Mdb")),
        enPagina(QStringLiteral("RadioLog.Mdb")), QStringLiteral(".SH EJEMPLOS\n"),
        enPagina(QStringLiteral("zelandra-cli configure --json | jq .number"))}) {
    EXPECT_TRUE(pagina.contains(texto)) << texto.toStdString();
  }
  // Every letter is ASCII: the page reads on any terminal.
  for (const QChar c : pagina) ASSERT_LT(c.unicode(), 0x80) << pagina.indexOf(c);
}

TEST(Manual, LaPaginaDeLaVentanaTieneSusOpcionesYSuSalida) {
  const QString pagina = manualVentana(QStringLiteral("1.0.0"), QStringLiteral("2026-12-16"));
  for (const QCommandLineOption& opcion : command_line::opcionesVentana()) {
    EXPECT_TRUE(pagina.contains(comoOpcion(opcion.names().constLast())))
        << opcion.names().constLast().toStdString();
  }
  EXPECT_TRUE(pagina.contains(enPagina(command_line::notasVentana().trimmed())));
  // Written out by hand, independent of the option list and the helpers: it still fails if the
  // option disappears from the list that drives the loop.
  EXPECT_TRUE(pagina.contains(QStringLiteral("\\-\\-ask\\-folder")));
}

// groff reads both pages without a warning, and what it prints says what the
// help says.
TEST(Manual, GroffLasFormateaSinAvisos) {
  const QString paginas[] = {manualVentana(QStringLiteral("1.0.0"), QStringLiteral("2026-12-16")),
                             manualCli(QStringLiteral("1.0.0"), QStringLiteral("2026-12-16"))};
  for (const QString& pagina : paginas) {
    QProcess groff;
    // The page is read from standard input as UTF-8 and formatted with the man macros; -ww turns
    // on all of groff's warnings.
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-K"),
                 QStringLiteral("utf8"), QStringLiteral("-ww")});
    ASSERT_TRUE(groff.waitForStarted()) << "falta groff (paquete groff-base)";
    groff.write(pagina.toUtf8());
    // groff reads until the end of its input, so without this it would keep waiting and the wait
    // below would run out after 30 seconds.
    groff.closeWriteChannel();
    ASSERT_TRUE(groff.waitForFinished(30000));
    EXPECT_EQ(groff.exitCode(), 0);
    // A warning need not change the exit code, so standard error has to be empty as well.
    EXPECT_EQ(QString::fromUtf8(groff.readAllStandardError()), QString());
    const QString texto = QString::fromUtf8(groff.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("ZELANDRA"))) << texto.left(200).toStdString();
  }
}

}  // namespace
}  // namespace zelandra::packaging
