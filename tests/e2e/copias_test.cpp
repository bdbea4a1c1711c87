// SPDX-License-Identifier: GPL-3.0-or-later
// Backups before every change, their list and their restoring, and the preview of
// a configuration, run through the real zelandra-cli as a user runs it.
#include "cli/claves_json.h"
#include "e2e/carpeta_demo.h"
#include "e2e/programas.h"
#include "support/claves_json.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zelandra {
namespace {

using namespace e2e;

// The clock is fixed: the copies' names are known.
const QString CopiaDelReloj = QStringLiteral("Concurso-20251231-120000-1.Mdb");

// The tables counted by NumeroOrden, both for the rows a new contest adds and for the rows of the
// one it replaces. The counts become JSON objects compared whole with the preview's, so a table
// present on one side and absent on the other makes VistaPrevia fail, even when its count is zero.
const QStringList kTablasDelConcurso = {
    QStringLiteral("Concursos"),      QStringLiteral("ListaProv"),
    QStringLiteral("ListaDistritos"), QStringLiteral("ListaPaises"),
    QStringLiteral("ListaPrefijos"),  QStringLiteral("ListaEspeciales"),
    QStringLiteral("ListaCq"),        QStringLiteral("ResumenCabrillo"),
    QStringLiteral("ConfiguracionCw")};

// Every file of a folder with its content and its modification time.
QMap<QString, QString> estado(const QString& carpeta) {
  // The modification time, to the millisecond, is joined to what huellas gives for the content, so
  // a file rewritten with the same bytes still counts as touched. That is stricter than comparing
  // huellas alone, and the preview tests need it because a preview must not write at all.
  QMap<QString, QString> resultado;
  const QMap<QString, QByteArray> contenido = huellas(carpeta);
  for (auto it = contenido.begin(); it != contenido.end(); ++it) {
    resultado.insert(
        it.key(),
        QString::fromLatin1(it.value().toHex()) + QLatin1Char(' ') +
            QFileInfo(QDir(carpeta).filePath(it.key())).lastModified().toString(Qt::ISODateWithMs));
  }
  return resultado;
}

// The keys the manual page documents for `orden`'s JSON.
QStringList documentadas(const char* orden) {
  // The list goes to testing::sinDocumentar together with a real answer of the program, and the
  // tests want an empty list back.
  QStringList rutas;
  for (const cli::ClaveJson& clave : cli::clavesDe(QString::fromLatin1(orden))) {
    rutas.append(clave.ruta);
  }
  return rutas;
}

// GoogleTest builds a new object of this class for each test, so nothing a test keeps in its
// members reaches the next one. VistaPrevia derives from it to run the same helpers with
// parameters.
class Copias : public ::testing::Test, public CarpetaDemo {
 protected:
  // The order is QDir's default, by name and not by age: "-10.Mdb" comes before "-2.Mdb", and a
  // copy made under an earlier clock comes first. A folder that does not exist gives an empty
  // list, the same as an empty folder.
  QStringList listaDeCopias() const { return QDir(copias()).entryList(QDir::Files); }

  // The states of the contest database that the copies of the folder hold.
  QStringList estadosEnCopias() const {
    // The dumps come in the name order of listaDeCopias, so a caller that compares them with the
    // order of the runs has to sort both lists first.
    QStringList estados;
    for (const QString& copia : listaDeCopias()) estados.append(volcado(copias() + u'/' + copia));
    return estados;
  }

  // Writes `contenido` to the file `ruta`.
  static void escribe(const QString& ruta, const QByteArray& contenido) {
    // Opening with WriteOnly empties a file that was there. The QFile closes on return, so the
    // bytes are on disk before the program under test starts. A failed ASSERT leaves this helper
    // alone and not the test that called it, and it needs the function to return void.
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly)) << ruta.toStdString();
    fichero.write(contenido);
  }
};

// The dump taken before the run has to equal that of the copy and differ from that of the database
// afterwards. Together they prove that the copy was made before the upgrades of the layout, and
// not between these and the configuration.
TEST_F(Copias, UnaConfiguracionDejaUnaCopiaQueSeAbreYTieneElEstadoDeAntes) {
  // The older layout: the start-up's upgrades are the first change.
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("old")});
  const QString antes = volcado(concursos());

  const Ejecucion e = cli(QStringLiteral("configure"));

  ASSERT_EQ(e.salida, 0) << e;
  ASSERT_EQ(listaDeCopias(), QStringList{CopiaDelReloj});
  EXPECT_EQ(volcado(copias() + u'/' + CopiaDelReloj), antes);
  EXPECT_NE(volcado(concursos()), antes);
  EXPECT_EQ(sql(copias() + u'/' + CopiaDelReloj, QStringLiteral("PRAGMA quick_check")),
            QStringLiteral("ok"));
}

// What configure --json and backups --json tell a script: numbers as numbers, the
// moment in ISO 8601, every key one the manual page documents.
TEST_F(Copias, ConfigureYBackupsEnJsonDanLoQueHicieron) {
  creaMuestra();
  // The checks every JSON answer shares: it parses, its format is 1 and its keys are documented.
  // They are EXPECT and not ASSERT because the lambda returns a value; text that does not parse
  // gives an empty object, whose later comparisons then fail too.
  const auto documento = [](const Ejecucion& e, const char* orden) {
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(e.estandar.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << e;
    EXPECT_EQ(o[QStringLiteral("format")], QJsonValue(1)) << e;
    EXPECT_EQ(testing::sinDocumentar(o, documentadas(orden)), QStringList()) << e;
    return o;
  };

  // Three runs on one folder, in an order that matters: the first creates contest 62, the second
  // finds it and is refused with 3, and the third, with --replace, puts 63 in its place.
  const Ejecucion primera = cli(QStringLiteral("configure"), {QStringLiteral("--json")});
  ASSERT_EQ(primera.salida, 0) << primera;
  const QJsonObject hecha = documento(primera, "configure");
  EXPECT_EQ(hecha[QStringLiteral("number")], QJsonValue(62));
  // Null has to be there in so many words: reading an absent key of a const QJsonObject gives
  // Undefined, which is not equal to Null. The same holds for "number" in the refused run.
  EXPECT_EQ(hecha[QStringLiteral("replaced")], QJsonValue(QJsonValue::Null));
  EXPECT_EQ(hecha[QStringLiteral("configured")], QJsonValue(true));
  EXPECT_EQ(hecha[QStringLiteral("status")], QJsonValue(0));
  EXPECT_EQ(hecha[QStringLiteral("messages")],
            QJsonArray{QStringLiteral("El concurso ha sido configurado")});
  EXPECT_EQ(hecha[QStringLiteral("files")][QStringLiteral("contest")].toString(),
            QDir(demo()).absoluteFilePath(QStringLiteral("Concurso.Mdb")));

  // A refusal still prints a whole JSON document on the standard output, with configured false and
  // the status equal to the exit code, while the message for people goes to the error output. A
  // script can thus parse the answer without looking at the exit code first.
  const Ejecucion rechazada = cli(QStringLiteral("configure"), {QStringLiteral("--json")});
  EXPECT_EQ(rechazada.salida, 3) << rechazada;
  const QJsonObject noHecha = documento(rechazada, "configure");
  EXPECT_EQ(noHecha[QStringLiteral("configured")], QJsonValue(false));
  EXPECT_EQ(noHecha[QStringLiteral("number")], QJsonValue(QJsonValue::Null));
  EXPECT_EQ(noHecha[QStringLiteral("status")], QJsonValue(3));
  EXPECT_TRUE(rechazada.errores.startsWith(QStringLiteral("zelandra-cli: el concurso ZELANDRA")))
      << rechazada;

  const Ejecucion sustituida =
      cli(QStringLiteral("configure"), {QStringLiteral("--json"), QStringLiteral("--replace")});
  ASSERT_EQ(sustituida.salida, 0) << sustituida;
  const QJsonObject otra = documento(sustituida, "configure");
  EXPECT_EQ(otra[QStringLiteral("number")], QJsonValue(63));
  EXPECT_EQ(otra[QStringLiteral("replaced")], QJsonValue(62));

  const Ejecucion lista = cli(QStringLiteral("backups"), {QStringLiteral("--json")});
  ASSERT_EQ(lista.salida, 0) << lista;
  const QJsonArray copiasJson = documento(lista, "backups")[QStringLiteral("backups")].toArray();
  // The size is asserted before last() is used, and it is compared with the folder itself, so a
  // copy that the list leaves out or makes up is noticed.
  ASSERT_EQ(copiasJson.size(), listaDeCopias().size()) << lista;
  const QJsonObject primeraCopia = copiasJson.last().toObject();  // the oldest
  EXPECT_EQ(primeraCopia[QStringLiteral("file")].toString(), CopiaDelReloj);
  EXPECT_EQ(primeraCopia[QStringLiteral("time")].toString(), QStringLiteral("2025-12-31T12:00:00"));
  EXPECT_EQ(primeraCopia[QStringLiteral("size")],
            QJsonValue(QFileInfo(copias() + u'/' + CopiaDelReloj).size()));
  EXPECT_EQ(primeraCopia[QStringLiteral("database")].toString(), QStringLiteral("Concurso.Mdb"));
}

// A folder whose name has a line break: JSON carries the real path (escaped by
// JSON itself), the text the escaped one a terminal can show.
TEST_F(Copias, ElJsonLlevaLaRutaDeVerdad) {
  // The folder is given by its relative name, with the parent as working directory, while the JSON
  // is expected to hold the absolute path. Both the resolving of the path and the line break are
  // checked in one go.
  const QString rara = QStringLiteral("con\nsalto");
  ASSERT_EQ(zelandraCli({QStringLiteral("create-sample"), rara}, carpeta_.ruta()).salida, 0);
  const QString real = QDir(carpeta_.fichero(rara)).absolutePath();
  const auto json = [&](const QString& orden) {
    const Ejecucion e = zelandraCli(
        {orden, QStringLiteral("--folder"), rara, QStringLiteral("--json")}, carpeta_.ruta());
    EXPECT_EQ(e.salida, 0) << e;
    return QJsonDocument::fromJson(e.estandar.toUtf8()).object();
  };
  EXPECT_EQ(json(QStringLiteral("configure"))[QStringLiteral("files")][QStringLiteral("contest")]
                .toString(),
            real + QStringLiteral("/Concurso.Mdb"));
  EXPECT_EQ(json(QStringLiteral("backups"))[QStringLiteral("folder")].toString(),
            real + QStringLiteral("/Copias de seguridad"));
  // In the text output the break has to appear as two characters, a backslash and an n, which is
  // what the doubled backslash in this literal stands for; a real line break would split the path
  // over two lines.
  const Ejecucion texto =
      zelandraCli({QStringLiteral("check"), QStringLiteral("--folder"), rara}, carpeta_.ruta());
  EXPECT_TRUE(texto.estandar.contains(QStringLiteral("con\\nsalto/Concurso.Mdb"))) << texto;
}

// The cases start from the current layout because the older one is upgraded at start-up, and that
// upgrade is itself a change that leaves a copy.
TEST_F(Copias, UnaEjecucionQueNoCambiaNadaNoDejaCopia) {
  struct Caso {
    const char* nombre;
    QStringList opciones;
    int salida;
  };
  // An empty reference ends the run with 1 before anything is copied. With --no-backup the run
  // succeeds, so the absence of the folder there shows that the option was obeyed and not that the
  // run failed.
  const Caso casos[] = {
      {"sin referencia", {QStringLiteral("--reference=")}, 1},
      {"sin copia", {QStringLiteral("--no-backup")}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case needs a folder without a configured contest and without copies. A contest left by
    // an earlier case would turn a success into exit code 3.
    ASSERT_TRUE(QDir(demo()).removeRecursively());
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    EXPECT_EQ(cli(QStringLiteral("configure"), caso.opciones).salida, caso.salida);
    EXPECT_FALSE(QFileInfo::exists(copias()));
  }
  // Configured before and no --replace: the run changes nothing, and the one copy
  // is the first run's.
  ASSERT_TRUE(QDir(demo()).removeRecursively());
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  ASSERT_EQ(listaDeCopias().size(), 1);
  // The same command again, now with the contest in place: it ends with 3 and the count stays at
  // one.
  EXPECT_EQ(cli(QStringLiteral("configure")).salida, 3);
  EXPECT_EQ(listaDeCopias().size(), 1);
}

// A disk that fills during the copy: the copy is not made, and then nothing else
// is done either.
TEST_F(Copias, SiLaCopiaNoCabeNoSeCambiaNada) {
  creaMuestra();
  const QMap<QString, QByteArray> antes = huellas(demo());
  // The limit is worked out from the size in KiB, the unit of bash's ulimit -f: a database of 100
  // KiB gives a limit of 96, so a full copy cannot fit. The guard below keeps the limit positive,
  // at 5 or more. With XFSZ ignored, a write past the limit returns an error to the program
  // instead of killing it, and exec makes the exit code seen here the program's own.
  const qint64 kib = QFileInfo(concursos()).size() / 1024;
  ASSERT_GT(kib, 8);

  // The shell limits the size of any file the program writes below that of the
  // database, and ignores the signal that would otherwise end it.
  const Ejecucion e = ejecutaPrograma(
      QStringLiteral("bash"),
      {QStringLiteral("-c"),
       QStringLiteral(
           "trap '' XFSZ; ulimit -f %1; exec faketime -f '%2' '%3' configure --folder demo")
           .arg(kib - 4)
           .arg(Reloj, QStringLiteral(ZELANDRA_CLI))},
      carpeta_.ruta());

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(
      e.errores.contains(QStringLiteral("No se pudo hacer la copia de seguridad de "
                                        "'Concurso.Mdb'")))
      << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("no se ha cambiado nada"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
  // A copy that was cut short must not stay in the folder under any name, since listaDeCopias
  // takes in every ordinary file and not just those that end in .Mdb.
  EXPECT_EQ(listaDeCopias(), QStringList());
}

// The obstacle is a plain file with the name of the folder of copies, which makes creating the
// folder fail even for root, unlike a folder without write permission.
TEST_F(Copias, NoSePuedeCrearLaCarpetaDeCopiasYNoSeCambiaNada) {
  creaMuestra();
  {
    QFile estorbo(copias());
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
  }
  // Taken after the obstacle is in place and closed, so the comparison at the end also notices
  // whether the program removed or replaced it.
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = cli(QStringLiteral("configure"));

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("No se puede crear la carpeta"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
}

// Restoring is a change like any other and keeps a copy of what it replaces. The test follows the
// circle: state before, configured, restored to the first, and then back to the configured one by
// restoring the copy that the first restore made.
TEST_F(Copias, RestaurarDevuelveElEstadoDeAntesYSePuedeDeshacer) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  const QString antes = volcado(concursos());
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const QString configurada = volcado(concursos());
  ASSERT_EQ(listaDeCopias(), QStringList{CopiaDelReloj});

  const Ejecucion restaura = cli(QStringLiteral("restore"), {CopiaDelReloj});

  ASSERT_EQ(restaura.salida, 0) << restaura;
  EXPECT_EQ(volcado(concursos()), antes);
  // The database it replaced was kept: a copy of the same second, the second one.
  const QString deshacer = QStringLiteral("Concurso-20251231-120000-2.Mdb");
  ASSERT_TRUE(listaDeCopias().contains(deshacer)) << listaDeCopias().join(u' ').toStdString();
  EXPECT_TRUE(restaura.estandar.contains(deshacer)) << restaura;

  const Ejecucion listado = cli(QStringLiteral("backups"));
  ASSERT_EQ(listado.salida, 0) << listado;
  // trimmed() takes off the last line break; without it split would give a third, empty line and
  // the size check would fail.
  const QStringList lineas = listado.estandar.trimmed().split(u'\n');
  ASSERT_EQ(lineas.size(), 2) << listado;
  EXPECT_TRUE(lineas[0].startsWith(deshacer)) << listado;  // newest first
  EXPECT_TRUE(lineas[0].contains(QStringLiteral("31/12/2025 12:00:00"))) << listado;
  EXPECT_TRUE(lineas[0].endsWith(QStringLiteral("copia de Concurso.Mdb"))) << listado;

  // The undo: the second copy was made by the restore itself, so it has to bring back the
  // configured database and not the one from before the configuration.
  ASSERT_EQ(cli(QStringLiteral("restore"), {deshacer}).salida, 0);
  EXPECT_EQ(volcado(concursos()), configurada);
}

// Jet's lock file beside the contest database: Tesmora has it open. Every command
// that would change it stops before the first change, and makes no copy either.
TEST_F(Copias, ConLaBaseAbiertaEnTesmoraNadaLaCambia) {
  creaMuestra();
  // A contest has to exist already, so that configure --replace has something to change and would
  // go ahead if the lock file were not there.
  ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  {
    // An empty file is enough: its presence beside the database is what has to stop the commands.
    // It is created before the state is recorded, so a command that deleted it would be noticed
    // too.
    QFile bloqueo(demo() + QStringLiteral("/Concurso.ldb"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
  }
  const QMap<QString, QByteArray> antes = huellas(demo());
  const QStringList ordenes[] = {
      {QStringLiteral("configure"), QStringLiteral("--replace")},
      {QStringLiteral("repair")},
  };
  // The first element is the command and mid(1) its options, an empty list for repair. Both run on
  // the same folder, which is sound because each iteration checks that the folder is as it was.
  for (const QStringList& orden : ordenes) {
    SCOPED_TRACE(orden.join(u' ').toStdString());
    const Ejecucion e = cli(orden[0], orden.mid(1));
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(
        e.errores.contains(QStringLiteral("Tesmora u otro programa tiene abierta la base "
                                          "de datos 'Concurso.Mdb'")))
        << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("'Concurso.ldb'"))) << e;
    EXPECT_EQ(huellas(demo()), antes);
  }
  // Read-only commands go on: they change nothing Tesmora could be writing.
  EXPECT_EQ(cli(QStringLiteral("check")).salida, 0);
}

// Three ways of naming something that is not a copy, each refused with 2 and leaving the folder as
// it was: a name without a date, a path to a database outside the folder of copies, and a file
// that has the right name and place but holds text.
TEST_F(Copias, RestaurarRechazaLoQueNoEsUnaCopiaDeLaCarpeta) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  // A file of the copies' folder that is not a database, named as a copy.
  const QString falsa = QStringLiteral("Concurso-20240101-000000.Mdb");
  {
    QFile texto(copias() + u'/' + falsa);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una base de datos\n");
  }
  const QMap<QString, QByteArray> antes = huellas(demo());
  struct Caso {
    QString copia;
    const char* dice;
  };
  const Caso casos[] = {
      {QStringLiteral("Concurso.Mdb"), "no es ninguna de las copias"},
      {demo() + QStringLiteral("/RadioLog.Mdb"), "no es ninguna de las copias"},
      {falsa, "no es una base de datos"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.copia.toStdString());
    const Ejecucion e = cli(QStringLiteral("restore"), {caso.copia});
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(caso.dice))) << e;
    EXPECT_EQ(huellas(demo()), antes);
  }
  // Without a copy to restore the command line itself is incomplete, and the exit code is 64, not
  // the 2 of a copy that was refused.
  EXPECT_EQ(cli(QStringLiteral("restore")).salida, 64);
}

// Every run keeps the copy it made, whatever the clock says: twelve runs in the
// same second, then one under a clock set back years. After each run a copy
// holds the state that run started from, and the ten kept are those of the last
// ten runs.
TEST_F(Copias, CadaEjecucionGuardaSuCopiaAunqueElRelojNoAvanceOVuelvaAtras) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  // This first run leaves no copy, so the count starts at zero, and it gives each of the thirteen
  // runs below a contest to replace.
  ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  QStringList relojes(12, Reloj);
  relojes.append(QStringLiteral("2019-06-01 08:00:00"));
  QStringList estados;  // the state each run started from, in the order of the runs
  for (const QString& reloj : relojes) {
    SCOPED_TRACE(estados.size() + 1);
    // Read before the run, since afterwards the only place where this state can still be found is
    // the copy.
    estados.append(volcado(concursos()));
    const Ejecucion e = cliA(reloj, QStringLiteral("configure"), {QStringLiteral("--replace")});
    ASSERT_EQ(e.salida, 0) << e;
    const QStringList guardados = estadosEnCopias();
    // The count grows by one with each run and then stays: three copies after the third run, ten
    // after the tenth and still ten after the thirteenth.
    EXPECT_EQ(guardados.size(), std::min<qsizetype>(estados.size(), 10));
    // Checked after each run and not just at the end. The last one is the hard case: its copy
    // bears a name from 2019, the lowest of all, and a rotation that went by name would delete it
    // as soon as it was made.
    EXPECT_TRUE(guardados.contains(estados.last())) << listaDeCopias().join(u' ').toStdString();
  }
  // With thirteen runs this is mid(3), the states of runs 4 to 13. Both lists are sorted because
  // the copies come by name, with the one from 2019 first, and the states by run; a state that
  // appears twice has to appear twice in both.
  QStringList ultimos = estados.mid(estados.size() - 10);
  QStringList guardados = estadosEnCopias();
  ultimos.sort();
  guardados.sort();
  EXPECT_EQ(guardados, ultimos);
}

// A restore under a clock set back: the copy of the database it replaced is the
// newest copy, whatever its name says, and stays where the message says it is.
TEST_F(Copias, RestaurarConElRelojAtrasadoGuardaLaBaseQueSustituye) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  // The first run and these nine leave ten copies, the most that are kept. The copy made by the
  // restore is therefore one too many, and an older one has to make room for it.
  for (int vez = 0; vez < 9; ++vez) {
    ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--replace")}).salida, 0);
  }
  ASSERT_EQ(listaDeCopias().size(), 10);
  const QString configurada = volcado(concursos());

  // All ten names share the same second, so the first by name is the one that ends in -1, which is
  // also the oldest and the next to go. The restore has to read it before any rotation takes it
  // away.
  const Ejecucion e = cliA(QStringLiteral("2019-06-01 08:00:00"), QStringLiteral("restore"),
                           {listaDeCopias().first()});

  ASSERT_EQ(e.salida, 0) << e;
  // The path is taken from the message exactly as the user reads it, and that very path has to
  // open and hold the replaced database. Looking for the copy in the folder instead would miss a
  // message that names the wrong file.
  const QRegularExpressionMatch nombrada =
      QRegularExpression(QStringLiteral("se ha guardado en '([^']*)'")).match(e.estandar);
  ASSERT_TRUE(nombrada.hasMatch()) << e;
  ASSERT_TRUE(QFileInfo::exists(nombrada.captured(1))) << e;
  EXPECT_EQ(volcado(nombrada.captured(1)), configurada);
  EXPECT_EQ(listaDeCopias().size(), 10);
}

// Files of the user's named like copies, in the folder of copies: neither their
// name alone nor a link makes them the program's, and the rotation leaves them.
TEST_F(Copias, LaRotacionSoloBorraLasCopiasQueHizoElPrograma) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_TRUE(QDir().mkpath(copias()));
  // Twelve text files, more than the ten the rotation keeps, with dates older than those of the
  // program's copies. The day is padded to two digits: 3 gives Concurso-20190103-120000.Mdb, the
  // exact shape of a copy's name.
  for (int dia = 1; dia <= 12; ++dia) {
    escribe(copias() +
                QStringLiteral("/Concurso-201901%1-120000.Mdb").arg(dia, 2, 10, QLatin1Char('0')),
            QByteArray("notas del día ") + QByteArray::number(dia) + '\n');
  }
  // The hardest file to tell apart: a real contest database under a copy's name, but reached
  // through a link to a file outside the folder. Its date is the oldest of all, so a rotation by
  // name would begin with it.
  const QString ajena = carpeta_.fichero(QStringLiteral("ajena.Mdb"));
  ASSERT_TRUE(QFile::copy(concursos(), ajena));
  ASSERT_TRUE(QFile::link(ajena, copias() + QStringLiteral("/Concurso-20180101-000000.Mdb")));
  const QMap<QString, QByteArray> suyos = huellas(copias());

  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  // With the run before the loop these make eleven copies, one above the limit, so the rotation
  // has to delete at least once. With fewer runs the test would pass without trying it.
  for (int vez = 0; vez < 10; ++vez) {
    ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--replace")}).salida, 0);
  }

  const QMap<QString, QByteArray> ahora = huellas(copias());
  // value() gives an empty array for a file that is gone, so a deleted file fails here just as a
  // changed one does.
  for (auto it = suyos.begin(); it != suyos.end(); ++it) {
    EXPECT_EQ(ahora.value(it.key()), it.value()) << it.key().toStdString();
  }
  // Ten more files than the user had: the program's eleven copies less the one rotated out. The
  // user's files take no place among the ten.
  EXPECT_EQ(ahora.size() - suyos.size(), 10);
  EXPECT_TRUE(QFileInfo::exists(ajena));
}

// An old copy that cannot be removed (a file another mount holds: unlink says
// EBUSY, even to root) is told once, as a warning, and the run still succeeds.
TEST_F(Copias, LaRotacionQueNoPuedeBorrarLoAvisaUnaVez) {
  if (!montajesPropios()) GTEST_SKIP() << "unshare no puede crear un espacio de montajes aquí";
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_TRUE(QDir().mkpath(copias()));
  // These ten are whole contest databases, so they count as copies for the rotation. The run makes
  // the eleventh, which leaves exactly one to remove: the one that ends in -1, the file that is
  // mounted below.
  for (int numero = 1; numero <= 10; ++numero) {
    ASSERT_TRUE(QFile::copy(
        concursos(), copias() + QStringLiteral("/Concurso-20200101-000000-%1.Mdb").arg(numero)));
  }
  // Binding the file onto itself makes it a mount point, which unlink refuses. The mount lives in
  // a namespace of its own and goes away with the process, so there is nothing to undo. With set
  // -e a failed mount ends the script before the program runs, and exec hands on the program's
  // exit code.
  const Ejecucion e = ejecutaPrograma(
      QStringLiteral("unshare"),
      {QStringLiteral("-rm"), QStringLiteral("bash"), QStringLiteral("-c"),
       QStringLiteral("set -e; vieja='demo/Copias de seguridad/Concurso-20200101-000000-1.Mdb'; "
                      "mount --bind \"$vieja\" \"$vieja\"; "
                      "exec faketime -f '%1' '%2' configure --folder demo")
           .arg(Reloj, QStringLiteral(ZELANDRA_CLI))},
      carpeta_.ruta());

  EXPECT_EQ(e.salida, 0) << e;
  EXPECT_EQ(e.estandar.count(QStringLiteral("Aviso: no se pudo borrar 1 de las copias de "
                                            "seguridad más viejas de 'Concurso.Mdb' (otro "
                                            "programa está usando el archivo)")),
            1)
      << e;
  EXPECT_TRUE(e.estandar.contains(Configurado)) << e;
  // The ten there were and the new one: the copy that could not be removed stays, and no younger
  // one is deleted in its place.
  EXPECT_EQ(listaDeCopias().size(), 11);
}

// "Copias de seguridad" as a link to another folder of the user's: the program
// neither writes nor deletes anything there; it says so and changes nothing.
TEST_F(Copias, UnaCarpetaDeCopiasQueEsUnEnlaceSeRechaza) {
  // The older layout: the start-up's upgrades would change it.
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("old")});
  const QString suya = carpeta_.fichero(QStringLiteral("Documentos"));
  ASSERT_TRUE(QDir().mkpath(suya));
  // Twelve names shaped like copies, more than the rotation keeps, so a program that followed the
  // link would have something to delete.
  for (int dia = 1; dia <= 12; ++dia) {
    escribe(
        suya + QStringLiteral("/Concurso-201901%1-120000.Mdb").arg(dia, 2, 10, QLatin1Char('0')),
        "notas\n");
  }
  ASSERT_TRUE(QFile::link(suya, copias()));
  const QMap<QString, QByteArray> suyos = huellas(suya);
  const QMap<QString, QByteArray> antes = huellas(demo());

  // Even backups, which has nothing to write, refuses a folder that is a link. The user's folder
  // and the demo folder are compared after each command, so a failure names the command that
  // caused it.
  for (const QString& orden :
       {QStringLiteral("configure"), QStringLiteral("repair"), QStringLiteral("backups")}) {
    SCOPED_TRACE(orden.toStdString());
    const Ejecucion e = cli(orden);
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("es un enlace"))) << e;
    EXPECT_EQ(huellas(demo()), antes);
    EXPECT_EQ(huellas(suya), suyos);
  }
}

// What a file of the folder of copies holds decides whether it goes back, not its
// name: each of these is refused, saying what it is, and nothing changes.
TEST_F(Copias, RestaurarMiraLoQueLaCopiaTieneDeVerdad) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const QString fuera = carpeta_.fichero(QStringLiteral("fuera.Mdb"));
  ASSERT_TRUE(QFile::copy(concursos(), fuera));
  struct Caso {
    const char* nombre;
    QString copia;
    // Puts the case's file at the path it is given and says whether it could. A function and not a
    // source path, because one case makes a link and the others copy different databases.
    std::function<bool(const QString& ruta)> pon;
    const char* dice;
  };
  // The first two swap the two kinds of database, so that name and content contradict each other.
  // The third holds a good database, but its name without the date gives Nuevo.txt, which is not
  // one of the program's databases. The last has the right name and content but is a link to a
  // file outside.
  const Caso casos[] = {
      {"concursos_con_nombre_de_libro", QStringLiteral("RadioLog-20200101-000000.Mdb"),
       [&](const QString& ruta) { return QFile::copy(concursos(), ruta); },
       "base de datos de concursos"},
      {"libro_con_nombre_de_concursos", QStringLiteral("Concurso-20200101-000000.Mdb"),
       [&](const QString& ruta) { return QFile::copy(libro(), ruta); }, "un libro de Tesmora"},
      {"nombre_de_otro_archivo", QStringLiteral("Nuevo-20200101-000000.txt"),
       [&](const QString& ruta) { return QFile::copy(concursos(), ruta); }, "'Nuevo.txt'"},
      {"enlace_a_una_base_de_fuera", QStringLiteral("Concurso-20200102-000000.Mdb"),
       [&](const QString& ruta) { return QFile::link(fuera, ruta); }, "es un enlace"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const QString ruta = copias() + u'/' + caso.copia;
    ASSERT_TRUE(caso.pon(ruta));
    // The names are recorded as well because a restore of the third case would create a new file,
    // Nuevo.txt, in the demo folder instead of changing one that exists.
    const QStringList ficheros = QDir(demo()).entryList(QDir::Files);
    const QMap<QString, QByteArray> antes = huellas(demo());

    const Ejecucion e = cli(QStringLiteral("restore"), {caso.copia});

    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(caso.dice))) << e;
    EXPECT_EQ(QDir(demo()).entryList(QDir::Files), ficheros);
    EXPECT_EQ(huellas(demo()), antes);
    // The next case has to start without this file. For the link, QFile::remove deletes the link
    // and leaves the database it points to.
    ASSERT_TRUE(QFile::remove(ruta));
  }
}

// A run killed while it worked left a copy half written (and SQLite's journal of
// it) in the folder of copies, and a restore half put in place beside the
// database: the next run of a command that works on the folder removes them.
TEST_F(Copias, LaSiguienteEjecucionQuitaLoQueDejoUnaInterrumpida) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  QFile base(concursos());
  ASSERT_TRUE(base.open(QIODevice::ReadOnly));
  // The first half of the real database: it begins as a SQLite file does but is cut short, as an
  // interrupted write would leave it.
  const QByteArray mitad = base.read(base.size() / 2);
  base.close();
  // The names carry the second before the fixed clock, 11:59:59, so they cannot be those of a copy
  // the runs below make, and their disappearance is not the result of being overwritten or
  // finished.
  const QStringList restos = {
      copias() + QStringLiteral("/Concurso-20251231-115959-7.Mdb.parcial"),
      copias() + QStringLiteral("/Concurso-20251231-115959-7.Mdb.parcial-journal"),
      demo() + QStringLiteral("/Concurso.Mdb.restaurando")};
  const QStringList ordenes[] = {
      {QStringLiteral("configure"), QStringLiteral("--replace")},
      {QStringLiteral("repair")},
      {QStringLiteral("restore")},
      {QStringLiteral("backups")},
  };
  // Taken by value because the restore case adds its argument to the list. The leftovers are
  // written again for each command, since the one before has removed them.
  for (QStringList orden : ordenes) {
    SCOPED_TRACE(orden.join(u' ').toStdString());
    for (const QString& resto : restos) escribe(resto, mitad);
    if (orden.first() == QStringLiteral("restore")) {
      // The filter leaves out the unfinished files, which end in .parcial. Without it the first by
      // name would be the half copy of 11:59:59 and not a whole one.
      orden.append(QDir(copias()).entryList({QStringLiteral("*.Mdb")}, QDir::Files).first());
    }

    const Ejecucion e = cli(orden.first(), orden.mid(1));

    EXPECT_EQ(e.salida, 0) << e;
    for (const QString& resto : restos) {
      EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
    }
  }
}

// Another program in the middle of reading the contest database (SQLite: it holds
// a shared lock): restore refuses, changes nothing, and that program goes on
// with its database and can write to it.
TEST_F(Copias, RestaurarNoSustituyeUnaBaseQueOtroProgramaEstaLeyendo) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const QString copia = listaDeCopias().first();
  QProcess lector;
  lector.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), concursos()});
  ASSERT_TRUE(lector.waitForStarted());
  // BEGIN alone takes no lock in SQLite; it is the SELECT that takes the shared one, and the open
  // transaction holds it until COMMIT. The word in the answer tells the test that the lock is
  // already held, so the restore cannot get in before it.
  lector.write("BEGIN;\nSELECT 'leyendo', COUNT(*) FROM Concursos;\n");
  while (!lector.readAllStandardOutput().contains("leyendo")) {
    ASSERT_TRUE(lector.waitForReadyRead(10000));
  }
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = cli(QStringLiteral("restore"), {copia});

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("otro programa"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
  // The write comes from the connection that was open all along. Had the restore put another file
  // in place, this row would have gone to the old file, and the count below, made through a new
  // connection, would be 0 and not 1.
  lector.write("COMMIT;\nINSERT INTO ListaCq (NumeroOrden, CqExcluido) VALUES (62, 33);\n.quit\n");
  lector.closeWriteChannel();
  ASSERT_TRUE(lector.waitForFinished(10000));
  // Nothing on the error output means that neither COMMIT nor INSERT met a lock or a damaged
  // database after the refused restore.
  EXPECT_EQ(QString::fromUtf8(lector.readAllStandardError()), QString());
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM ListaCq WHERE CqExcluido = 33")),
            QStringLiteral("1"));
}

// ---- preview

// What configure did, read from the databases as the preview reports it.
QJsonObject loQueHizo(const QString& base, const QMap<QString, QStringList>& disenoAntes) {
  QJsonObject r;
  // An empty answer, as for a NULL column, becomes Null and not 0, so that "no active contest" and
  // a number stay apart in the comparison.
  const auto numero = [&base](const QString& consulta) {
    const QString texto = sql(base, consulta);
    return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto.toInt());
  };
  QJsonArray cambios;
  // The tables come in the order of the QMap, by name, and QJsonArray compares in order, so the
  // preview has to list its changes the same way. A table that did not exist before is not
  // reported, as the loop runs over the earlier layout.
  for (auto it = disenoAntes.begin(); it != disenoAntes.end(); ++it) {
    const QStringList despues =
        sql(base, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(it.key()))
            .split(u'\n');
    QJsonArray anadidos;
    QJsonArray quitados;
    // Added fields keep the order of the new table and removed ones that of the old. With A, B
    // before and B, C after, added is [C] and removed is [A]; a field that merely moved appears in
    // neither.
    for (const QString& campo : despues) {
      if (!it.value().contains(campo)) anadidos.append(campo);
    }
    for (const QString& campo : it.value()) {
      if (!despues.contains(campo)) quitados.append(campo);
    }
    if (anadidos.isEmpty() && quitados.isEmpty()) continue;
    cambios.append(QJsonObject{{QStringLiteral("table"), it.key()},
                               {QStringLiteral("added"), anadidos},
                               {QStringLiteral("removed"), quitados}});
  }
  r[QStringLiteral("layout_changes")] = cambios;
  // Read after configure, so it is the number of the contest just created. The counts and the row
  // below are looked up with it, which makes it the base of the whole object.
  const QJsonValue nuevo = numero(QStringLiteral("SELECT UltimoConcurso FROM ControlConcursos"));
  QJsonObject filas;
  for (const QString& tabla : kTablasDelConcurso) {
    filas[tabla] = numero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumeroOrden = %2")
                              .arg(tabla)
                              .arg(nuevo.toInt()));
  }
  r[QStringLiteral("rows_added")] = filas;
  // The columns come back joined by '|' and are read by position below, so the order of the SELECT
  // and the indexes 0 to 8 have to change together. value() gives an empty string for a missing
  // column instead of failing.
  const QStringList fila =
      sql(base, QStringLiteral("SELECT Concurso, Edicion, FechaInicio, FechaFin, "
                               "TipoParticipante, CategoriaConcurso, MiReferencia, "
                               "LocatorConcurso, DistritoSalida FROM Concursos WHERE "
                               "NumeroOrden = %1")
                    .arg(nuevo.toInt()))
          .split(u'|');
  // Numbers as numbers and dates in ISO 8601, as a script wants them.
  const auto iso = [](const QString& dia) {
    // The database keeps dates as text, day first: 07/06/2025 becomes 2025-06-07. A text that is
    // not such a date gives an empty string, which then differs from the preview's.
    return QDate::fromString(dia, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
  };
  r[QStringLiteral("new_contest")] =
      QJsonObject{{QStringLiteral("number"), nuevo},
                  {QStringLiteral("Concurso"), fila.value(0)},
                  {QStringLiteral("Edicion"), fila.value(1).toInt()},
                  {QStringLiteral("FechaInicio"), iso(fila.value(2))},
                  {QStringLiteral("FechaFin"), iso(fila.value(3))},
                  {QStringLiteral("TipoParticipante"), fila.value(4).toInt()},
                  {QStringLiteral("CategoriaConcurso"), fila.value(5)},
                  {QStringLiteral("MiReferencia"), fila.value(6)},
                  {QStringLiteral("LocatorConcurso"), fila.value(7)},
                  {QStringLiteral("DistritoSalida"), fila.value(8)}};
  r[QStringLiteral("active_after")] =
      numero(QStringLiteral("SELECT ConcursoActivo FROM ControlConcursos"));
  return r;
}

// One scenario: how the sample is made, whether it is configured beforehand, and the options that
// preview and configure both receive. The location is written by hand because the result built
// from the database has no such key.
struct CasoVista {
  const char* nombre;
  QStringList muestra;
  bool configuradoAntes;
  QStringList opciones;
  const char* ubicacion;  // what new_contest.location says
};

// GoogleTest finds this by the type's namespace and uses it to print the parameter; without it a
// failure would show the raw bytes of the structure.
void PrintTo(const CasoVista& caso, std::ostream* os) {
  *os << caso.nombre;
}

class VistaPrevia : public Copias, public ::testing::WithParamInterface<CasoVista> {};

// The preview runs first and its answer is kept; then configure runs with the same options on the
// same folder, and what it did is read from the database. The expected values are thus not written
// down but come from the real change, so the two commands cannot drift apart unnoticed.
TEST_P(VistaPrevia, NoTocaNadaYDiceLoQueConfigureHaceLuego) {
  const CasoVista& caso = GetParam();
  creaMuestra(caso.muestra);
  if (caso.configuradoAntes) {
    // Without a copy, because the test later asks that the folder of copies does not exist after
    // the preview.
    ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  }
  const QMap<QString, QString> antes = estado(demo());

  const Ejecucion vista =
      cli(QStringLiteral("preview"), caso.opciones + QStringList{QStringLiteral("--json")});

  ASSERT_EQ(vista.salida, 0) << vista;
  EXPECT_EQ(estado(demo()), antes);
  EXPECT_FALSE(QFileInfo::exists(copias()));
  QJsonParseError error;
  const QJsonObject previsto = QJsonDocument::fromJson(vista.estandar.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << vista;
  EXPECT_EQ(previsto[QStringLiteral("files")][QStringLiteral("contest")].toString(),
            QDir(demo()).absoluteFilePath(QStringLiteral("Concurso.Mdb")));

  // What configure then finds and does, read from the real databases.
  QMap<QString, QStringList> disenoAntes;
  // The layout, the contest to be replaced and the active contest all have to be read here, before
  // configure runs, since it overwrites them.
  for (const QString& tabla : sql(concursos(), QStringLiteral("SELECT name FROM sqlite_master "
                                                              "WHERE type = 'table'"))
                                  .split(u'\n')) {
    disenoAntes[tabla] =
        sql(concursos(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla))
            .split(u'\n');
  }
  // Empty when the sample has no ZELANDRA contest of 2025 yet. The expected "replaces" then stays
  // Null, and the preview has to give the key with Null, not leave it out.
  const QString anterior = sql(concursos(), QStringLiteral("SELECT NumeroOrden FROM Concursos "
                                                           "WHERE Concurso = 'ZELANDRA' AND "
                                                           "Edicion = '2025' LIMIT 1"));
  QJsonValue sustituye = QJsonValue::Null;
  if (!anterior.isEmpty()) {
    QJsonObject filas;
    // How many rows of each table belong to the contest that is about to be replaced, counted
    // while they are still there.
    for (const QString& tabla : kTablasDelConcurso) {
      filas[tabla] = sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumeroOrden "
                                                     "= %2")
                                          .arg(tabla, anterior))
                         .toInt();
    }
    sustituye = QJsonObject{{QStringLiteral("number"), anterior.toInt()},
                            {QStringLiteral("rows"), filas},
                            {QStringLiteral("replaced"), true}};
  }
  // A fresh sample names no active contest: Null.
  const QString activo =
      sql(concursos(), QStringLiteral("SELECT ConcursoActivo FROM ControlConcursos"));
  const QJsonValue activoAntes = activo.isEmpty() ? QJsonValue() : QJsonValue(activo.toInt());

  const Ejecucion configura = cli(QStringLiteral("configure"), caso.opciones);
  ASSERT_EQ(configura.salida, 0) << configura;
  const QJsonObject hecho = loQueHizo(concursos(), disenoAntes);

  EXPECT_EQ(previsto[QStringLiteral("status")].toInt(), configura.salida);
  EXPECT_EQ(previsto[QStringLiteral("replaces")], sustituye);
  EXPECT_EQ(previsto[QStringLiteral("layout_changes")], hecho[QStringLiteral("layout_changes")])
      << vista.estandar.toStdString();
  EXPECT_EQ(previsto[QStringLiteral("rows_added")], hecho[QStringLiteral("rows_added")]);
  EXPECT_EQ(previsto[QStringLiteral("format")], QJsonValue(1));
  EXPECT_EQ(testing::sinDocumentar(previsto, documentadas("preview")), QStringList()) << vista;
  // A copy that can be changed: take() removes the location and checks it against the case, and
  // what is left has to equal, key by key, the row that configure wrote.
  QJsonObject nuevo = previsto[QStringLiteral("new_contest")].toObject();
  EXPECT_EQ(nuevo.take(QStringLiteral("location")), QJsonValue(caso.ubicacion)) << vista;
  EXPECT_EQ(nuevo, hecho[QStringLiteral("new_contest")].toObject()) << vista.estandar.toStdString();
  EXPECT_EQ(previsto[QStringLiteral("active")][QStringLiteral("before")], activoAntes);
  EXPECT_EQ(previsto[QStringLiteral("active")][QStringLiteral("after")],
            hecho[QStringLiteral("active_after")]);
}

// A first configuration, a replacement that also moves to another district, and a sample made
// without a --layout option. GoogleTest builds the tests' names from nombre, so each has to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, VistaPrevia,
    ::testing::Values(CasoVista{"primera_configuracion",
                                {QStringLiteral("--layout"), QStringLiteral("current")},
                                false,
                                {QStringLiteral("--participant"), QStringLiteral("club")},
                                "fixed"},
                      CasoVista{"sustitucion",
                                {QStringLiteral("--layout"), QStringLiteral("current")},
                                true,
                                {QStringLiteral("--replace"), QStringLiteral("--location"),
                                 QStringLiteral("other-district"), QStringLiteral("--district"),
                                 QStringLiteral("ea3")},
                                "other-district"},
                      CasoVista{"diseno_antiguo",
                                {},
                                false,
                                {QStringLiteral("--reference"), QStringLiteral("zz"),
                                 QStringLiteral("--location"), QStringLiteral("same-district")},
                                "same-district"}),
    [](const ::testing::TestParamInfo<CasoVista>& caso) { return std::string(caso.param.nombre); });

// The text output and the exit code of the preview, on a folder where contest 62 exists. Without
// --replace it ends with 3, the code configure gives for the same refusal, and with it the preview
// announces 63.
TEST_F(Copias, LaVistaPreviaDaElEstadoQueDariaConfigure) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  const QMap<QString, QString> antes = estado(demo());

  const Ejecucion sinReplace = cli(QStringLiteral("preview"));
  EXPECT_EQ(sinReplace.salida, 3) << sinReplace;
  EXPECT_TRUE(
      sinReplace.estandar.contains(QStringLiteral("no se sustituiría porque falta --replace")))
      << sinReplace;
  EXPECT_TRUE(sinReplace.estandar.contains(QStringLiteral("Concurso nuevo: ninguno")))
      << sinReplace;

  const Ejecucion conReplace = cli(QStringLiteral("preview"), {QStringLiteral("--replace")});
  EXPECT_EQ(conReplace.salida, 0) << conReplace;
  EXPECT_TRUE(conReplace.estandar.contains(QStringLiteral("Concurso nuevo: número 63")))
      << conReplace;
  EXPECT_TRUE(conReplace.estandar.contains(QStringLiteral("Concurso activo: 62 -> 63")))
      << conReplace;
  // Compared once after both previews, modification times included: had the first one written
  // anything, it would show here as well.
  EXPECT_EQ(estado(demo()), antes);
}

}  // namespace
}  // namespace zelandra
