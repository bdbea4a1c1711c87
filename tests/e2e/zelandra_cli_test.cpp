// SPDX-License-Identifier: GPL-3.0-or-later
// The real programs run as a user or a script runs them: on sample databases in a
// temporary folder, the clock fixed with faketime, the results read back with the
// sqlite3 command-line tool.
#include "e2e/carpeta_demo.h"
#include "e2e/programas.h"
#include "support/carpeta_temporal.h"
#include "zelandra_version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace zelandra {
namespace {

using testing::CarpetaTemporal;
using namespace e2e;

// Checks the configure command from the outside: each test builds sample databases, sometimes
// damages them, starts a program and compares its exit code, output and stored rows with exact
// expectations. The fixture joins the test framework to the demo folder, and the parameterised
// suites derive from it so that one test body runs over a table of cases. State goes through the
// files on disk, so a snapshot has to be taken after the sample is made and before the run it
// judges. The exit codes are kept apart: 0 done, 1 refused input, 2 unusable folder or database, 3
// already configured, 64 bad command line. The last tests use the programs without sample
// databases, for help, version, Qt options and linked libraries.
class ModoLote : public ::testing::Test, public CarpetaDemo {
 protected:
  // Returns the finished run instead of checking it, because the tests expect different exit
  // codes. With no options the command runs on its defaults, which the first test relies on.
  Ejecucion lote(const QStringList& opciones = {}) const {
    return cli(QStringLiteral("configure"), opciones);
  }
};

// The new contest takes the last number plus one: the counter stands at 61, so the row gets 62 and
// both fields of ControlConcursos end at 62.
TEST_F(ModoLote, PrimeraConfiguracionGrabaElConcursoConElNumeroSiguiente) {
  creaMuestra();
  // Asserted before the run because the later numbers are derived from it. The sqlite3 tool
  // separates columns with a bar and prints a null as nothing, so "61|" means a counter of 61 and
  // no active contest.
  ASSERT_EQ(sql(concursos(),
                QStringLiteral("SELECT UltimoConcurso, ConcursoActivo FROM ControlConcursos")),
            QStringLiteral("61|"));

  const Ejecucion e = lote();

  // Streaming the run into the assertion puts what the program did into the failure message.
  EXPECT_EQ(e.salida, 0) << e;
  EXPECT_EQ(e.cajas(), Configurado);
  EXPECT_EQ(e.errores, QString());
  EXPECT_EQ(
      sql(concursos(), QStringLiteral("SELECT NumeroOrden, Concurso, Edicion FROM Concursos")),
      QStringLiteral("62|ZELANDRA|2025"));
  EXPECT_EQ(sql(concursos(),
                QStringLiteral("SELECT UltimoConcurso, ConcursoActivo FROM ControlConcursos")),
            QStringLiteral("62|62"));
  // Read together with the next check: two rows carry number 62 and the table holds two rows in
  // all, so no row was stored under another number.
  EXPECT_EQ(sql(concursos(),
                QStringLiteral("SELECT COUNT(*) FROM ListaEspeciales WHERE NumeroOrden = 62")),
            QStringLiteral("2"));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM ListaEspeciales")),
            QStringLiteral("2"));
  // The summary has to be written under the same number as the contest; a query without a WHERE
  // also shows that there is just one summary row.
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT NumeroOrden, Categoria FROM ResumenCabrillo")),
            QStringLiteral("62|CONCURSANTE"));
}

// Without --replace the command stops at the first question and answers it with no. That has an
// exit code of its own, 3, so a script can tell "already configured" from a refusal (1) or an
// error (2).
TEST_F(ModoLote, SinReplaceUnaSegundaConfiguracionNoCambiaNada) {
  creaMuestra();
  ASSERT_EQ(lote().salida, 0);
  // Taken after the first configuration, so the comparison covers the stored contest 62 as well as
  // the rest of the folder.
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 3) << e;
  // Only the first question appears: the second one and the success message would mean that the
  // run had gone on.
  EXPECT_EQ(e.cajas(), PrimeraPregunta);
  EXPECT_EQ(e.errores,
            QStringLiteral("zelandra-cli: el concurso ZELANDRA, edición 2025, ya está configurado "
                           "con el número 62; --replace lo sustituye por esta configuración\n"));
  EXPECT_EQ(huellas(demo()), antes);
}

// A replacement does not reuse the number of the contest it removes. The first run stores 62, the
// second removes it and stores 63, and the counter and the active contest move to 63 with it.
TEST_F(ModoLote, ConReplaceSustituyeLaConfiguracionAnteriorConUnNumeroNuevo) {
  creaMuestra();
  ASSERT_EQ(lote().salida, 0);

  // The second run also changes the participant, so the stored category tells the two
  // configurations apart: CONCURSANTE from the first, ORVALIS from the second.
  const Ejecucion e =
      lote({QStringLiteral("--replace"), QStringLiteral("--participant"), QStringLiteral("club")});

  EXPECT_EQ(e.salida, 0) << e;
  // With --replace both questions are printed and the run goes on to the success message, in this
  // order.
  EXPECT_EQ(e.cajas(), PrimeraPregunta + SegundaPregunta + Configurado);
  EXPECT_EQ(
      sql(concursos(), QStringLiteral("SELECT NumeroOrden, CategoriaConcurso FROM Concursos")),
      QStringLiteral("63|ORVALIS"));
  EXPECT_EQ(sql(concursos(),
                QStringLiteral("SELECT UltimoConcurso, ConcursoActivo FROM ControlConcursos")),
            QStringLiteral("63|63"));
  // DISTINCT folds the special entries to their contest numbers. A single 63 shows both that the
  // new ones were written and that those of 62 were removed.
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT DISTINCT NumeroOrden FROM ListaEspeciales")),
            QStringLiteral("63"));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT NumeroOrden, Categoria FROM ResumenCabrillo")),
            QStringLiteral("63|ORVALIS"));
}

// The choices of the window and what they leave in the stored row.
struct CasoEleccion {
  // Becomes the suffix of the test's name, so it must be unique within the table and hold only
  // ASCII letters, digits and underscores, as the test framework requires.
  const char* nombre;
  // Passed as it stands after the command; an empty list tests the defaults.
  QStringList opciones;
  QString fila;     // MiReferencia|CategoriaConcurso|TipoParticipante|UbicacionFija|
                    // UbicacionTransportable|DistritoSalida
  QString resumen;  // ResumenCabrillo.Categoria
};

// The test framework finds this overload through the type's namespace and uses it to show the
// parameter. Without it a failure would show the raw bytes of the structure.
void PrintTo(const CasoEleccion& caso, std::ostream* os) {
  *os << caso.nombre;
}

// The fixture already derives from the framework's Test class, so only the parameter interface is
// added here; TestWithParam would bring in a second Test base.
class EleccionesLote : public ModoLote, public ::testing::WithParamInterface<CasoEleccion> {};

// Follows an option from the command line to the two tables it ends in. The columns are selected
// in the order written beside the expected row, so the whole choice is compared as one string.
TEST_P(EleccionesLote, LlegaALaFilaDelConcurso) {
  creaMuestra();
  const Ejecucion e = lote(GetParam().opciones);

  // Asserted, not merely expected: after a failed run there would be no row for the queries below
  // to read.
  ASSERT_EQ(e.salida, 0) << e;
  EXPECT_EQ(e.cajas(), Configurado);
  EXPECT_EQ(
      sql(concursos(), QStringLiteral("SELECT MiReferencia, CategoriaConcurso, TipoParticipante, "
                                      "UbicacionFija, UbicacionTransportable, DistritoSalida "
                                      "FROM Concursos")),
      GetParam().fila);
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT Categoria FROM ResumenCabrillo")),
            GetParam().resumen);
}

// The participant sets the proposed reference, the category and the type: contestant gives BU and
// 1, club KZU and 3, station KZU and 5. The location sets the two flags: fixed gives SI and NO,
// both others NO and SI, and only other-district fills the last column, where "ea2" is stored as
// "EA2". Spelling out a default must give the same row as leaving it out. The decomposed reference
// has seven code points, but n with its tilde and a with its accent become one letter each, so
// ÑÁBCD fills exactly the five places allowed.
INSTANTIATE_TEST_SUITE_P(
    Casos, EleccionesLote,
    ::testing::Values(CasoEleccion{"concursante",
                                   {},
                                   QStringLiteral("BU|CONCURSANTE|1|SI|NO|"),
                                   QStringLiteral("CONCURSANTE")},
                      CasoEleccion{"miembro",
                                   {QStringLiteral("--participant"), QStringLiteral("club")},
                                   QStringLiteral("KZU|ORVALIS|3|SI|NO|"),
                                   QStringLiteral("ORVALIS")},
                      CasoEleccion{"estacion",
                                   {QStringLiteral("--participant=station")},
                                   QStringLiteral("KZU|ESTACIÓN EH7KZU|5|SI|NO|"),
                                   QStringLiteral("ESTACIÓN EH7KZU")},
                      CasoEleccion{"concursante_elegido",
                                   {QStringLiteral("--participant"), QStringLiteral("contestant")},
                                   QStringLiteral("BU|CONCURSANTE|1|SI|NO|"),
                                   QStringLiteral("CONCURSANTE")},
                      CasoEleccion{"mismo_distrito",
                                   {QStringLiteral("--location"), QStringLiteral("same-district")},
                                   QStringLiteral("BU|CONCURSANTE|1|NO|SI|"),
                                   QStringLiteral("CONCURSANTE")},
                      CasoEleccion{"otro_distrito",
                                   {QStringLiteral("--location"), QStringLiteral("other-district"),
                                    QStringLiteral("--district"), QStringLiteral("ea2")},
                                   QStringLiteral("BU|CONCURSANTE|1|NO|SI|EA2"),
                                   QStringLiteral("CONCURSANTE")},
                      CasoEleccion{"fija_explicita",
                                   {QStringLiteral("--location"), QStringLiteral("fixed")},
                                   QStringLiteral("BU|CONCURSANTE|1|SI|NO|"),
                                   QStringLiteral("CONCURSANTE")},
                      // The typed reference replaces the proposal, upper-cased key by key.
                      CasoEleccion{"referencia_tecleada",
                                   {QStringLiteral("--reference"), QStringLiteral("zñ9a")},
                                   QStringLiteral("ZÑ9A|CONCURSANTE|1|SI|NO|"),
                                   QStringLiteral("CONCURSANTE")},
                      CasoEleccion{
                          "referencia_con_tildes_compuestas",
                          {QStringLiteral("--reference"), QStringLiteral("n\u0303a\u0301bcd")},
                          QStringLiteral("ÑÁBCD|CONCURSANTE|1|SI|NO|"),
                          QStringLiteral("CONCURSANTE")},
                      CasoEleccion{"referencia_tras_participante",
                                   {QStringLiteral("--participant"), QStringLiteral("club"),
                                    QStringLiteral("--reference"), QStringLiteral("abcde")},
                                   QStringLiteral("ABCDE|ORVALIS|3|SI|NO|"),
                                   QStringLiteral("ORVALIS")}),
    [](const ::testing::TestParamInfo<CasoEleccion>& caso) {
      // The name comes from the case and not from its position, so inserting a case does not
      // rename the others.
      return std::string(caso.param.nombre);
    });

// The window's own checks: exit 1, the message printed, the contest untouched.
struct CasoRechazo {
  const char* nombre;
  QStringList opciones;
  // Expected text of the message boxes on standard output. It is empty when the program refuses
  // the value itself, before any of the window's checks has spoken.
  QString estandar;
  // Looked for as a part of the line, so a case can name just the words that matter to it.
  const char* enErrores;  // the program's own refusal, on stderr; nullptr: none
};

void PrintTo(const CasoRechazo& caso, std::ostream* os) {
  *os << caso.nombre;
}

// A fixture of its own, because a parameterised suite takes a single parameter type.
class RechazosLote : public ModoLote, public ::testing::WithParamInterface<CasoRechazo> {};

// Two kinds of refusal share this body: the window's checks, which print a message on standard
// output, and the program's own, which leave it empty. Both must end with 1, write one line to
// standard error and leave the contest database as it was.
TEST_P(RechazosLote, SalenConUnoSinConfigurar) {
  // The current layout keeps the start-up from adding fields, which would change the dump even
  // though the contest was refused.
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  const QString antes = volcado(concursos());

  const Ejecucion e = lote(GetParam().opciones);

  EXPECT_EQ(e.salida, 1) << e;
  // Exact equality also catches a case refused by the wrong check, since the program's own
  // refusals must print no box at all.
  EXPECT_EQ(e.cajas(), GetParam().estandar);
  // Standard error is the program's one line, which says what stopped it.
  EXPECT_TRUE(e.errores.startsWith(QStringLiteral("zelandra-cli: "))) << e;
  // One line break in all, and the next check finds it at the end: together they prove a single
  // complete line, which a script can read as one record.
  EXPECT_EQ(e.errores.count(u'\n'), 1) << e;
  EXPECT_TRUE(e.errores.endsWith(u'\n')) << e;
  if (GetParam().enErrores) {
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(GetParam().enErrores))) << e;
  }
  EXPECT_EQ(volcado(concursos()), antes);
  // A run that changes nothing leaves no copy.
  EXPECT_FALSE(QFileInfo::exists(copias()));
}

// Length is measured in two ways. The box counts characters as seen: six n with tilde are twelve
// code points but six characters, over the limit of five. The field counts UTF-16 units: a family
// emoji is three people of two units and two joiners of one, 8 in all. Five of them pass the box
// as five characters but need 40 places. In the district, "ea1" and one family make 3 + 8 = 11,
// one more than the field's 10.
INSTANTIATE_TEST_SUITE_P(
    Casos, RechazosLote,
    ::testing::Values(
        CasoRechazo{"sin_distrito",
                    {QStringLiteral("--location"), QStringLiteral("other-district")},
                    FaltaDistrito,
                    nullptr},
        CasoRechazo{"distrito_vacio",
                    {QStringLiteral("--location"), QStringLiteral("other-district"),
                     QStringLiteral("--district=")},
                    FaltaDistrito,
                    nullptr},
        CasoRechazo{"referencia_vacia",
                    {QStringLiteral("--reference=")},
                    QStringLiteral("Falta SU MATRÍCULA o el control KZU\n"),
                    nullptr},
        CasoRechazo{"referencia_de_seis",
                    {QStringLiteral("--reference"), QStringLiteral("abcdef")},
                    QString(),
                    "tiene 6 caracteres, y la casilla de SU MATRÍCULA o el "
                    "control admite 5 como mucho"},
        // Counted as the user sees them: each n with its tilde is one.
        CasoRechazo{"referencia_de_seis_con_tildes",
                    {QStringLiteral("--reference"),
                     QStringLiteral("n\u0303n\u0303n\u0303n\u0303n\u0303n\u0303")},
                    QString(),
                    "tiene 6 caracteres"},
        CasoRechazo{"distrito_demasiado_largo",
                    {QStringLiteral("--location"), QStringLiteral("other-district"),
                     QStringLiteral("--district"), QStringLiteral("ea2-transportable")},
                    QString(),
                    "el campo DistritoSalida de la tabla Concursos admite 10 como "
                    "mucho"},
        // What a terminal or a broken encoding puts in a text: refused
        // before anything is opened, never stored.
        CasoRechazo{"referencia_con_tabulador",
                    {QStringLiteral("--reference"), QStringLiteral("A\tB")},
                    QString(),
                    "un carácter de control"},
        CasoRechazo{"referencia_con_salto_de_linea",
                    {QStringLiteral("--reference"), QStringLiteral("A\nB")},
                    QString(),
                    "un carácter de control"},
        CasoRechazo{"referencia_con_escape",
                    {QStringLiteral("--reference"), QStringLiteral("\x1b[2J")},
                    QString(),
                    "un carácter de control"},
        CasoRechazo{"referencia_con_caracter_de_sustitucion",
                    {QStringLiteral("--reference"), QStringLiteral("A\uFFFDB")},
                    QString(),
                    "U+FFFD"},
        CasoRechazo{"distrito_con_tabulador",
                    {QStringLiteral("--location"), QStringLiteral("other-district"),
                     QStringLiteral("--district"), QStringLiteral("ea\t3")},
                    QString(),
                    "un carácter de control"},
        // Within the box as the user counts, beyond the field as the
        // database counts.
        CasoRechazo{"referencia_que_no_cabe_en_el_campo",
                    {QStringLiteral("--reference"),
                     QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(5)},
                    QString(),
                    "ocupa 40 posiciones del campo MiReferencia"},
        CasoRechazo{"distrito_que_no_cabe_en_el_campo",
                    {QStringLiteral("--location"), QStringLiteral("other-district"),
                     QStringLiteral("--district"),
                     QStringLiteral("ea1\U0001F468\u200D\U0001F469\u200D\U0001F467")},
                    QString(),
                    "ocupa 11 posiciones del campo DistritoSalida"}),
    [](const ::testing::TestParamInfo<CasoRechazo>& caso) {
      // Names the test after its case, so that a single refusal can be run with a filter.
      return std::string(caso.param.nombre);
    });

// The length of the reference has to be checked before the databases are opened for work. If the
// order were reversed, the start-up would already have upgraded the old layout when the refusal
// came.
TEST_F(ModoLote, UnaReferenciaDemasiadoLargaNoTocaNingunFichero) {
  // The old layout, which the start-up would upgrade.
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("old")});
  // Covers the files of the whole folder and not just the contest database, because the upgrade
  // could touch more than one of them.
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = lote({QStringLiteral("--reference"), QStringLiteral("ABCDEF")});

  EXPECT_EQ(e.salida, 1) << e;
  EXPECT_EQ(huellas(demo()), antes);
}

// The contest is built from the base station in the book. When that table is empty the run must
// stop before it takes a number, so the counter stays at 61 and no contest row appears.
TEST_F(ModoLote, SinEstacionBaseAvisaYSaleConUno) {
  creaMuestra();
  // Only the rows go; the table stays. The run therefore meets a book that is readable but has no
  // station, which is exit 1 and not a database error.
  sql(libro(), QStringLiteral("DELETE FROM EstacionBase"));

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 1) << e;
  EXPECT_EQ(e.cajas(), SinEstacionBase);
  // The message gives the absolute path of the book, so the user can see which one lacks the
  // station even when the folder was given as a relative path.
  EXPECT_EQ(e.errores, QStringLiteral("zelandra-cli: no hay estación base en el libro '%1': "
                                      "defínala en el Módulo Estación Base de Tesmora\n")
                           .arg(QDir(demo()).absoluteFilePath(QStringLiteral("RadioLog.Mdb"))));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM Concursos")),
            QStringLiteral("0"));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT UltimoConcurso FROM ControlConcursos")),
            QStringLiteral("61"));
}

// The contest database of a named book is called after it, with the space kept: book "Club 2008"
// leads to "ConcursosDeClub 2008.Mdb". A path cut at the space would miss the file.
TEST_F(ModoLote, UnLibroConEspacioEnElNombreUsaSusBases) {
  creaMuestra({QStringLiteral("--book"), QStringLiteral("Club 2008")});
  const QString base = demo() + QStringLiteral("/ConcursosDeClub 2008.Mdb");
  // Checked before the run, so a sample that lacks the file is not mistaken for a fault of the
  // command.
  ASSERT_TRUE(QFile::exists(base));

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 0) << e;
  EXPECT_EQ(e.cajas(), Configurado);
  EXPECT_EQ(sql(base, QStringLiteral("SELECT NumeroOrden, Edicion FROM Concursos")),
            QStringLiteral("62|2025"));
}

// Before anything else, configure says which files it works on.
TEST_F(ModoLote, DiceEnQueFicherosTrabajaAntesQueNada) {
  // A named book is used because its file names differ from the default ones, so the output proves
  // that the names were worked out from the book.
  creaMuestra({QStringLiteral("--book"), QStringLiteral("Club 2008")});

  const Ejecucion e = lote();

  ASSERT_EQ(e.salida, 0) << e;
  const QString carpeta = QDir(demo()).absolutePath();
  // Compares the complete output, so the order counts: the contest database, then the book, then
  // the result. The other tests compare cajas(), which leaves these two heading lines out.
  EXPECT_EQ(e.estandar, QStringLiteral("Base de datos de concursos: %1/ConcursosDeClub 2008.Mdb\n"
                                       "Libro: %1/LibroDeClub 2008.Mdb\n")
                                .arg(carpeta) +
                            Configurado);
}

// What stands in the folder under a database's name but is no regular file is
// refused at once, whichever of the three databases it is; nothing is changed.
TEST_F(ModoLote, LoQueNoEsUnFicheroNormalSeRechazaEnseguida) {
  // The registry of books, the contest database and the book are read at different moments of the
  // start-up, so each has to be tried in turn.
  for (const char* nombre : {"LibrosGuardia.mdb", "Concurso.Mdb", "RadioLog.Mdb"}) {
    SCOPED_TRACE(nombre);
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    const QString ruta = demo() + u'/' + QString::fromLatin1(nombre);
    // The file has to go first, because mkfifo fails when the name is already taken.
    ASSERT_TRUE(QFile::remove(ruta));
    // A named pipe is the hardest case: opening one for reading blocks until somebody writes to
    // it. A program that opened the path without looking at its type would hang here instead of
    // answering.
    ASSERT_EQ(::mkfifo(ruta.toLocal8Bit().constData(), 0600), 0);

    const Ejecucion e = lote();

    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("no es un archivo normal"))) << e;
    EXPECT_FALSE(e.cajas().contains(Configurado)) << e;
    // Clears the folder so that the next round starts from a fresh sample and not from one with a
    // pipe in it. It is asserted because a leftover would spoil the rounds that follow.
    ASSERT_TRUE(QDir(demo()).removeRecursively());
  }
}

// What stands under the contest database's name and is no database file is named
// as what it is, not as something missing or as a pipe.
TEST_F(ModoLote, LoQueNoEsUnaBaseSeNombraComoLoQueEs) {
  struct Caso {
    const char* nombre;
    // Puts the odd object at the given path and reports whether it managed to. The path must be
    // free when it is called.
    std::function<bool(const QString& ruta)> pon;
    // Part of the message that tells this object from the others in the table.
    const char* dice;
  };
  const Caso casos[] = {
      {"carpeta", [](const QString& ruta) { return QDir().mkpath(ruta); }, "es una carpeta"},
      {"enlace_roto",
       [](const QString& ruta) {
         // The first argument is the target and the second the link. The target is a name in the
         // same folder where no file was put, so the link exists but leads nowhere. In the next
         // case the link's target is its own name, read relative to its folder, so following it
         // goes round in a loop.
         return QFile::link(QFileInfo(ruta).absolutePath() + QStringLiteral("/Otra.Mdb"), ruta);
       },
       "es un enlace a"},
      {"bucle_de_enlaces",
       [](const QString& ruta) { return QFile::link(QStringLiteral("Concurso.Mdb"), ruta); },
       "bucle"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    ASSERT_TRUE(QFile::remove(concursos()));
    ASSERT_TRUE(caso.pon(concursos()));

    const Ejecucion e = lote();

    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(caso.dice))) << e;
    // This check and the next one rule out the two easy wrong answers: treating whatever is not a
    // regular file as a pipe, and reporting a broken link as a missing file although the name is
    // there.
    EXPECT_FALSE(e.errores.contains(QStringLiteral("tubería"))) << e;
    EXPECT_FALSE(e.errores.contains(QStringLiteral("No se encuentra el archivo"))) << e;
    ASSERT_TRUE(QDir(demo()).removeRecursively());
  }
}

// --folder naming a file, or nothing: every command that takes a folder says
// what is wrong with it.
TEST_F(ModoLote, CadaOrdenDiceQueLaCarpetaNoLoEs) {
  // The folder itself is sound; the tests only need its contest database, as an existing path that
  // is a file.
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  // restore is given a copy's name because it takes one; the complaint must be about the folder
  // even though no such copy was made.
  const QStringList ordenes[] = {
      {QStringLiteral("configure")}, {QStringLiteral("preview")},
      {QStringLiteral("check")},     {QStringLiteral("repair")},
      {QStringLiteral("backups")},   {QStringLiteral("restore"), QStringLiteral("X.Mdb")},
  };
  // The two paths fail for different reasons, so each carries its own message: something is there
  // but it is a file, or there is nothing at all.
  const std::pair<QString, const char*> carpetas[] = {
      {concursos(), "no es una carpeta"},
      {demo() + QStringLiteral("/no-existe"), "No se encuentra la carpeta"},
  };
  for (const QStringList& orden : ordenes) {
    for (const auto& [carpeta, dice] : carpetas) {
      // Names the command and the path in a failure, since twelve combinations go through the same
      // checks.
      SCOPED_TRACE(orden.join(u' ').toStdString() + " " + carpeta.toStdString());
      // Calls the program directly and not through lote(), because the folder is what varies here.
      // A wrong folder is an error of the run, exit 2, and not a command line that could not be
      // understood, which would be 64.
      const Ejecucion e =
          zelandraCli(orden + QStringList{QStringLiteral("--folder"), carpeta}, carpeta_.ruta());
      EXPECT_EQ(e.salida, 2) << e;
      EXPECT_TRUE(e.errores.contains(QString::fromUtf8(dice))) << e;
    }
  }
}

// A folder where Tesmora never worked is named, whichever command is given it.
TEST_F(ModoLote, UnaCarpetaSinBasesDeTesmoraSeNombra) {
  // The name has an accented letter, so finding it in the message below also shows that the path
  // survives the trip through the command line and back.
  const QString vacia = carpeta_.fichero(QStringLiteral("vacía"));
  ASSERT_TRUE(QDir().mkpath(vacia));
  for (const QString& orden : {QStringLiteral("configure"), QStringLiteral("preview"),
                               QStringLiteral("check"), QStringLiteral("repair")}) {
    SCOPED_TRACE(orden.toStdString());
    const Ejecucion e = zelandraCli({orden, QStringLiteral("--folder"), vacia}, carpeta_.ruta());
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.startsWith(QStringLiteral("zelandra-cli: "))) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("'%1'").arg(vacia))) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("Tesmora"))) << e;
    EXPECT_EQ(e.errores.count(u'\n'), 1) << e;
    // SQLite by default creates a database file that is missing when it is opened. An empty folder
    // afterwards shows that the program looked for the files before opening them.
    EXPECT_TRUE(QDir(vacia).isEmpty()) << e;
  }
}

// A book name written into the registry by another program may hold anything:
// what reaches the terminal is shown escaped, never raw.
TEST_F(ModoLote, UnNombreDeLibroConCaracteresDeControlSeMuestraEscapado) {
  creaMuestra();
  // Builds the name inside SQL with char(27) for the escape and char(10) for the line break, so
  // the raw bytes get into the registry without passing through the command line of the tool.
  sql(demo() + QStringLiteral("/LibrosGuardia.mdb"),
      QStringLiteral("INSERT INTO LibroActual (LibroActual) VALUES ('Club' || char(27) || "
                     "'[2J' || char(10) || 'x')"));

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("'Club\\u{1b}[2J\\nx'"))) << e;
  // The check above proves that the escaped form is present; this one proves that the raw byte was
  // not printed somewhere else as well.
  EXPECT_FALSE(e.errores.contains(QChar(0x1b))) << e;
}

// A registry that is there but cannot be read stops the run: the contest must not
// go into the default databases of a user whose book is another.
TEST_F(ModoLote, UnRegistroIlegibleNoConfiguraEnLasBasesPorDefecto) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  QFile registro(demo() + QStringLiteral("/LibrosGuardia.mdb"));
  // SQLite accepts a file of zero length as an empty database, so opening it succeeds and the
  // fault only shows when the table is read. That must not be taken for a registry without a
  // chosen book.
  ASSERT_TRUE(registro.resize(0));
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("No se puede leer el registro de libros"))) << e;
  // Not even the heading with the file names is printed: until the registry has been read, the
  // program cannot know which databases to name.
  EXPECT_EQ(e.estandar, QString());
  EXPECT_EQ(huellas(demo()), antes);
}

// Layouts that only a damaged or foreign database has, made by hand.
struct CasoAveria {
  const char* nombre;
  QString averia;  // SQL run on the contest database after the sample is made
  // Stores a contest before the damage, so that the failing run has something to replace.
  bool configuradoAntes;
  // Decides what is compared: when true, the structure may change and copies may remain, and only
  // the rows have to stay the same.
  bool mejoraAlArrancar;       // the start-up adds the fields it lacks, and they stay
  // Defaults to none, so a case that only cares about the exit code can leave it out.
  const char* dice = nullptr;  // what the error must name, when it matters
};

void PrintTo(const CasoAveria& caso, std::ostream* os) {
  *os << caso.nombre;
}

class AveriasLote : public ModoLote, public ::testing::WithParamInterface<CasoAveria> {};

// Works as a check on undoing: the damage is done first, the state recorded next, and the failing
// run must end in that same state. --replace is passed in each case, because it allows the run to
// go furthest before it fails.
TEST_P(AveriasLote, SalenConDosYLasBasesQuedanComoEstaban) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  if (GetParam().configuradoAntes) {
    // Without --no-backup this preparing run could leave a copy of its own, and the check below
    // that no copies exist could not be trusted.
    ASSERT_EQ(lote({QStringLiteral("--no-backup")}).salida, 0);
  }
  sql(concursos(), GetParam().averia);
  // Three snapshots are taken after the damage: the contest database as a whole, its rows alone,
  // and the book. Taken earlier, they would differ because of the damage itself.
  const QString antesConcursos = volcado(concursos());
  const QString antesFilas = filas(concursos());
  const QString antesLibro = volcado(libro());

  const Ejecucion e = lote({QStringLiteral("--replace")});

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_FALSE(e.errores.trimmed().isEmpty()) << e;
  EXPECT_FALSE(e.estandar.contains(Configurado)) << e;
  // Holds in each case. Where a contest was already stored, it also shows that the old one
  // survives when its replacement fails halfway.
  EXPECT_EQ(filas(concursos()), antesFilas);
  if (!GetParam().mejoraAlArrancar) {
    // Fields added at the start-up would alter the full dump without altering a row, so the strict
    // comparison is left to the cases that expect no such upgrade.
    EXPECT_EQ(volcado(concursos()), antesConcursos);
  }
  EXPECT_EQ(volcado(libro()), antesLibro);
  if (!GetParam().mejoraAlArrancar) {
    // Nothing was changed, so no copy is kept either.
    EXPECT_EQ(QDir(copias()).entryList(QDir::Files), QStringList());
  }
  if (GetParam().dice) {
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(GetParam().dice))) << e;
  }
}

// The same damage is tried without and with a stored contest where the failure could come after
// rows have been removed. The short Concursos table is recreated empty with three fields; it is
// the one case the start-up upgrades before the run fails. An emptied ControlConcursos leaves no
// last number to count from.
INSTANTIATE_TEST_SUITE_P(
    Casos, AveriasLote,
    ::testing::Values(
        CasoAveria{"resumen_sin_campo",
                   QStringLiteral("ALTER TABLE ResumenCabrillo DROP COLUMN MiRst"), false, false},
        CasoAveria{"resumen_sin_campo_al_sustituir",
                   QStringLiteral("ALTER TABLE ResumenCabrillo DROP COLUMN MiRst"), true, false},
        CasoAveria{"concursos_corta",
                   QStringLiteral("DROP TABLE Concursos; CREATE TABLE Concursos "
                                  "(NumeroOrden INTEGER, Concurso TEXT(50), Edicion TEXT(10))"),
                   false, true},
        CasoAveria{"control_vacio", QStringLiteral("DELETE FROM ControlConcursos"), false, false},
        // Found at the start-up, before anything is copied or changed.
        CasoAveria{"falta_una_tabla", QStringLiteral("DROP TABLE ListaCq"), false, false,
                   "No se encuentra la tabla 'ListaCq'"},
        CasoAveria{"falta_una_tabla_al_sustituir", QStringLiteral("DROP TABLE ListaCq"), true,
                   false, "No se encuentra la tabla 'ListaCq'"}),
    [](const ::testing::TestParamInfo<CasoAveria>& caso) {
      return std::string(caso.param.nombre);
    });

// The field and the table must both be named, because either alone would not tell the user where
// the database differs from what the program needs. A general message with exit 2 would pass the
// suite above but not this test.
TEST_F(ModoLote, ElErrorDeLaBaseSaleEnteroPorLaSalidaDeErrores) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  sql(concursos(), QStringLiteral("ALTER TABLE ResumenCabrillo DROP COLUMN MiRst"));

  const Ejecucion e = lote();

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("MiRst"))) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("ResumenCabrillo"))) << e;
}

// The same flow through the SQLite ODBC driver, which the project's setup installs.
TEST_F(ModoLote, PorOdbcConfiguraYLuegoRechazaLaSegunda) {
  creaMuestra();
  // Kept in one list so that both runs differ only in what is added to it.
  const QStringList odbc{QStringLiteral("--engine"), QStringLiteral("odbc"),
                         QStringLiteral("--odbc-driver"), QStringLiteral("SQLite3")};

  // The station's category contains an accented letter, so the row read back below also checks
  // that text passes through the driver unharmed.
  const Ejecucion primera =
      lote(odbc + QStringList{QStringLiteral("--participant"), QStringLiteral("station")});
  ASSERT_EQ(primera.salida, 0) << primera;
  EXPECT_EQ(primera.cajas(), Configurado);
  EXPECT_EQ(sql(concursos(),
                QStringLiteral("SELECT NumeroOrden, Edicion, CategoriaConcurso FROM Concursos")),
            QStringLiteral("62|2025|ESTACIÓN EH7KZU"));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT UltimoConcurso FROM ControlConcursos")),
            QStringLiteral("62"));

  const QMap<QString, QByteArray> antes = huellas(demo());
  // The participant is left out this time, yet the run is refused: contest and edition decide
  // whether it is already configured, not the choices made for it.
  const Ejecucion segunda = lote(odbc);
  EXPECT_EQ(segunda.salida, 3) << segunda;
  EXPECT_EQ(huellas(demo()), antes);
}

// Through the SQLite ODBC driver a first configuration and its replacement store the
// same rows, row for row, as the SQLite engine does on a copy of the same databases.
TEST_F(ModoLote, PorOdbcGuardaLasMismasFilasQueElMotorSqlite) {
  creaMuestra();
  const QString copia = carpeta_.fichero(QStringLiteral("odbc"));
  ASSERT_TRUE(QDir().mkpath(copia));
  // Copied before either engine has run, so both start from the same bytes. Copying later would
  // compare the second engine with the work of the first.
  for (const QString& nombre : QDir(demo()).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(demo() + u'/' + nombre, copia + u'/' + nombre));
  }
  const QStringList odbc{QStringLiteral("--folder"),      QStringLiteral("odbc"),
                         QStringLiteral("--engine"),      QStringLiteral("odbc"),
                         QStringLiteral("--odbc-driver"), QStringLiteral("SQLite3")};
  // lote() works on the demo folder, so the copy needs its own call. Its --folder is relative and
  // depends on the working folder passed as the last argument.
  const auto porOdbc = [&](const QStringList& opciones) {
    return zelandraCli(QStringList{QStringLiteral("configure")} + odbc + opciones, carpeta_.ruta());
  };

  // The order matters: the first round configures and the second replaces what the first stored.
  // Both engines go through the same steps, so their databases should match after each round.
  for (const QStringList& opciones :
       {QStringList{QStringLiteral("--participant"), QStringLiteral("club")},
        QStringList{QStringLiteral("--replace"), QStringLiteral("--reference"),
                    QStringLiteral("EA1")}}) {
    SCOPED_TRACE(opciones.join(u' ').toStdString());
    const Ejecucion conSqlite = lote(opciones);
    const Ejecucion conOdbc = porOdbc(opciones);
    ASSERT_EQ(conSqlite.salida, 0) << conSqlite;
    ASSERT_EQ(conOdbc.salida, 0) << conOdbc;
    EXPECT_EQ(conOdbc.cajas(), conSqlite.cajas());
    const QString esperadas = filas(concursos());
    // Guards the comparison that follows, which would also succeed if both sides came back without
    // the contest.
    EXPECT_TRUE(esperadas.contains(QStringLiteral("ZELANDRA")));
    EXPECT_EQ(filas(copia + QStringLiteral("/Concurso.Mdb")), esperadas);
  }
}

// A driver that is not installed is an error of the database, exit 2, since the option itself was
// well formed. The message must name the driver asked for, and the folder must stay untouched.
TEST_F(ModoLote, UnControladorQueNoAbreLaBaseEsUnErrorDeLaBase) {
  creaMuestra();
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = lote({QStringLiteral("--engine"), QStringLiteral("odbc"),
                            QStringLiteral("--odbc-driver"), QStringLiteral("NoInstalado")});

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_EQ(e.estandar, QString());
  // What is missing is the driver, not a kind of file.
  EXPECT_TRUE(e.errores.contains(QStringLiteral("'NoInstalado' no está instalado"))) << e;
  EXPECT_FALSE(e.errores.contains(QStringLiteral("Access"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
}

// Command lines that cannot be understood: exit 64, the short usage, nothing done.
struct CasoUso {
  // Also the name of the test, so the same rule holds: unique in the table, ASCII letters, digits
  // and underscores only.
  const char* nombre;
  bool ventana;  // the window program; else zelandra-cli
  QStringList argumentos;
  // Cases that include the program's name and the final line break pin down the line from start to
  // end; the others only look for the telling words.
  QString dice;  // part of the one-line complaint
};

void PrintTo(const CasoUso& caso, std::ostream* os) {
  *os << caso.nombre;
}

class UsoIncorrecto : public ModoLote, public ::testing::WithParamInterface<CasoUso> {};

// Exit 64 is the conventional code for wrong usage. The output stays empty so that a script
// reading it gets no help text, and the short usage goes to standard error instead.
TEST_P(UsoIncorrecto, SaleConSesentaYCuatro) {
  creaMuestra();
  const QMap<QString, QByteArray> antes = huellas(demo());

  const CasoUso& caso = GetParam();
  // Both programs run from the temporary folder, so a relative name such as "demo" or "otra" in
  // the arguments does not depend on where the tests were started.
  const Ejecucion e = caso.ventana ? zelandra(caso.argumentos, carpeta_.ruta())
                                   : zelandraCli(caso.argumentos, carpeta_.ruta());

  EXPECT_EQ(e.salida, 64) << e;
  EXPECT_EQ(e.estandar, QString());
  EXPECT_TRUE(e.errores.contains(caso.dice)) << e;
  // "Uso: zelandra" begins both texts, so the next character has to be part of the search: a
  // bracket for the window program, "-cli" for the other.
  EXPECT_TRUE(e.errores.contains(caso.ventana ? QStringLiteral("Uso: zelandra [")
                                              : QStringLiteral("Uso: zelandra-cli ")))
      << e;
  EXPECT_EQ(huellas(demo()), antes);
}

// These short names keep the table below readable; the help test further down uses this one too.
const QString Configure = QStringLiteral("configure");
const QString Folder = QStringLiteral("--folder");
const QString Demo = QStringLiteral("demo");

// Options belong to a command: --replace is known to configure but unknown to create-sample, and
// --folder likewise. A district is refused both with same-district and with no location at all,
// since neither asks for one. Near misses get a suggestion: "configre" leads to "configure" and
// "-replace" to "--replace". The folder has to come through --folder, so a bare "demo" is an
// unexpected argument.
INSTANTIATE_TEST_SUITE_P(
    Casos, UsoIncorrecto,
    ::testing::Values(
        CasoUso{"sin_orden", false, {}, QStringLiteral("falta la orden")},
        CasoUso{"orden_desconocida",
                false,
                {QStringLiteral("batch"), Folder, Demo},
                QStringLiteral("orden desconocida: 'batch'")},
        CasoUso{"opcion_desconocida",
                false,
                {Configure, Folder, Demo, QStringLiteral("--replce")},
                QStringLiteral("opción desconocida: '--replce'")},
        CasoUso{
            "participante_desconocido",
            false,
            {Configure, Folder, Demo, QStringLiteral("--participant"), QStringLiteral("member")},
            QStringLiteral("--participant: 'member'")},
        CasoUso{"ubicacion_desconocida",
                false,
                {Configure, Folder, Demo, QStringLiteral("--location=mobile")},
                QStringLiteral("--location: 'mobile'")},
        CasoUso{
            "replace_en_la_muestra",
            false,
            {QStringLiteral("create-sample"), QStringLiteral("otra"), QStringLiteral("--replace")},
            QStringLiteral("opción desconocida: '--replace'")},
        CasoUso{"folder_con_muestra",
                false,
                {QStringLiteral("create-sample"), QStringLiteral("otra"), Folder, Demo},
                QStringLiteral("opción desconocida: '--folder'")},
        CasoUso{"folder_sin_valor",
                false,
                {Configure, Folder},
                QStringLiteral("falta el valor de --folder")},
        CasoUso{"motor_desconocido",
                false,
                {Configure, Folder, Demo, QStringLiteral("--engine"), QStringLiteral("mysql")},
                QStringLiteral("--engine: 'mysql'")},
        // A district typed for a location that does not ask for one would go nowhere.
        CasoUso{
            "distrito_sin_otro_distrito",
            false,
            {Configure, Folder, Demo, QStringLiteral("--location"), QStringLiteral("same-district"),
             QStringLiteral("--district"), QStringLiteral("ea2")},
            QStringLiteral("--district solo vale con --location other-district")},
        CasoUso{"distrito_con_la_ubicacion_por_omision",
                false,
                {Configure, Folder, Demo, QStringLiteral("--district=ea2")},
                QStringLiteral("--district solo vale con --location other-district")},
        // One dash is for one letter: no guessing what "-replace" meant.
        CasoUso{"opcion_larga_con_un_guion",
                false,
                {Configure, Folder, Demo, QStringLiteral("-replace")},
                QStringLiteral("zelandra-cli: opción no válida: '-replace' (las opciones de una "
                               "palabra llevan dos guiones); ¿quería decir '--replace'?\n")},
        CasoUso{"orden_mal_escrita",
                false,
                {QStringLiteral("configre"), Folder, Demo},
                QStringLiteral("zelandra-cli: orden desconocida: 'configre'; ¿quería decir "
                               "'configure'?\n")},
        CasoUso{"ventana_con_opcion_larga_de_un_guion",
                true,
                {QStringLiteral("-ask-folder")},
                QStringLiteral("¿quería decir '--ask-folder'?")},
        CasoUso{"argumento_suelto",
                false,
                {Configure, Demo},
                QStringLiteral("argumento inesperado: 'demo'")},
        CasoUso{"muestra_sin_carpeta",
                false,
                {QStringLiteral("create-sample")},
                QStringLiteral("falta la carpeta")},
        // The window program takes no command: configuring without it is zelandra-cli's.
        CasoUso{"ventana_con_batch",
                true,
                {QStringLiteral("--batch"), Folder, Demo},
                QStringLiteral("opción desconocida: '--batch'")},
        CasoUso{"ventana_con_argumento",
                true,
                {Configure},
                QStringLiteral("argumento inesperado: 'configure'")}),
    [](const ::testing::TestParamInfo<CasoUso>& caso) { return std::string(caso.param.nombre); });

// The help of each program and command, in Spanish, names what it offers.
TEST(AyudaZelandra, ListaLasOrdenesYLasOpcionesEnCastellano) {
  // Plain tests have no fixture, so each makes its own temporary folder to serve as working
  // folder. No sample is needed, because help must work without databases.
  CarpetaTemporal carpeta;
  struct Caso {
    bool ventana;
    QStringList argumentos;
    // Each text has to appear somewhere in the output; their order is not checked.
    std::vector<const char*> dice;
  };
  // The help can be asked for in two ways, as the help command followed by a name and as --help
  // after a command, and both are tried. In the last case Qt's options stand before and after
  // --help, so they have to be set aside together with their values.
  const Caso casos[] = {
      {false,
       {QStringLiteral("--help")},
       {"Órdenes:", "configure", "create-sample CARPETA", "help [ORDEN]", "--version"}},
      {false,
       {QStringLiteral("help"), Configure},
       {"Uso: zelandra-cli configure", "--folder CARPETA", "--participant contestant|club|station",
        "--location fixed|same-district|other-district", "--district TEXTO", "--reference TEXTO",
        "--replace", "--engine sqlite|odbc", "--odbc-driver NOMBRE", "Salida: 0"}},
      {false, {QStringLiteral("help"), QStringLiteral("help")}, {"Uso: zelandra-cli help [ORDEN]"}},
      {false,
       {QStringLiteral("create-sample"), QStringLiteral("--help")},
       {"create-sample CARPETA", "--callsign INDICATIVO", "--book NOMBRE", "--layout old|current",
        "--logbook old|new"}},
      {true,
       {QStringLiteral("--help")},
       {"Uso: zelandra [opciones]", "--folder CARPETA", "zelandra-cli"}},
      // Qt's own options are no concern of the program's command line.
      {true,
       {QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-reverse"),
        QStringLiteral("--help"), QStringLiteral("-qwindowgeometry"), QStringLiteral("800x600")},
       {"Uso: zelandra [opciones]"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.argumentos.join(u' ').toStdString());
    const Ejecucion e = caso.ventana ? zelandra(caso.argumentos, carpeta.ruta())
                                     : zelandraCli(caso.argumentos, carpeta.ruta());
    // If the help itself fails, the checks of its text would only add noise, so the test stops
    // here.
    ASSERT_EQ(e.salida, 0) << e;
    for (const char* texto : caso.dice) {
      EXPECT_TRUE(e.estandar.contains(QString::fromUtf8(texto))) << texto << "\n" << e;
    }
    for (const QString& linea : e.estandar.split(u'\n')) {
      // Lines of up to 80 are allowed, so the help fits a standard terminal without wrapping. The
      // size is counted in UTF-16 units, so an accented letter stored as one unit counts once.
      EXPECT_LE(linea.size(), 80) << linea.toStdString();
    }
  }
}

// The output must be just the name, a space, the version and a line break, so that a script can
// split it.
TEST(VersionZelandra, AmbosProgramasDicenSuNombreYVersion) {
  CarpetaTemporal carpeta;
  // The macro is joined to the neighbouring texts by the compiler, which requires it to be a
  // string literal and not a number or a variable.
  EXPECT_EQ(zelandraCli({QStringLiteral("--version")}, carpeta.ruta()).estandar,
            QStringLiteral("zelandra-cli " ZELANDRA_VERSION "\n"));
  EXPECT_EQ(zelandra({QStringLiteral("--version")}, carpeta.ruta()).estandar,
            QStringLiteral("zelandra " ZELANDRA_VERSION "\n"));
}

// Qt's options reach Qt: a platform that does not exist stops the program in
// Qt, which names it, not in the program's command line.
TEST(OpcionesDeQtZelandra, LleganAQt) {
  CarpetaTemporal carpeta;
  // Both options are written with one dash, the form that the program's own parser rejects with 64
  // for its long options. They have to be recognised as Qt's and passed on.
  const Ejecucion e = zelandra({QStringLiteral("-platform"), QStringLiteral("no-existe"),
                                QStringLiteral("-style"), QStringLiteral("Fusion")},
                               carpeta.ruta());
  // The exact code is left open, because it is Qt that ends the program. The next check only rules
  // out 64, which would mean that the command line had been refused first.
  EXPECT_NE(e.salida, 0) << e;
  EXPECT_NE(e.salida, 64) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("\"no-existe\""))) << e;
  EXPECT_FALSE(e.errores.contains(QStringLiteral("Uso: zelandra"))) << e;
}

// The command line links Qt's core and SQL modules, none of the desktop's.
TEST(ZelandraCli, NoEnlazaNingunaBibliotecaDeLaInterfazGrafica) {
  // ldd also lists the libraries that other libraries bring in, so a desktop module linked
  // indirectly would be found as well.
  const Ejecucion e =
      ejecutaPrograma(QStringLiteral("ldd"), {QStringLiteral(ZELANDRA_CLI)}, QDir::tempPath());
  ASSERT_EQ(e.salida, 0) << e;
  // Shows that the list is a real one and that Qt is linked dynamically. Without it, the absences
  // checked below would prove nothing.
  EXPECT_TRUE(e.estandar.contains(QStringLiteral("libQt6Core"))) << e;
  for (const char* grafica : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6DBus"}) {
    EXPECT_FALSE(e.estandar.contains(QString::fromLatin1(grafica))) << grafica << "\n" << e;
  }
}

}  // namespace
}  // namespace zelandra
