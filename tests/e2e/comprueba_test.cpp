// SPDX-License-Identifier: GPL-3.0-or-later
// check and repair run through the real zelandra-cli on sample databases damaged by
// hand: each kind of problem planted alone, then all together.
#include "cli/claves_json.h"
#include "e2e/carpeta_demo.h"
#include "e2e/programas.h"
#include "support/claves_json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelandra {
namespace {

using namespace e2e;

// A configured sample (contest 62, UltimoConcurso 62) with `averia` planted.
struct CasoAveria {
  const char* nombre;
  QString averia;                   // SQL run on the contest database
  // One entry per problem, so a kind can appear twice. An empty list also means that check must
  // exit with 0 instead of 1.
  std::vector<const char*> kinds;   // what check reports, in its order
  // Has to be a part of `kinds`, since the test takes the difference of the two sizes as the
  // number of repairable problems.
  std::vector<const char*> quedan;  // what remains after repair
};

// GoogleTest finds this overload by the type's namespace and prints the name of the case; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const CasoAveria& caso, std::ostream* os) {
  *os << caso.nombre;
}

// Problems are grouped by table and contest number: the two rows under 500 make one orphan_rows
// and the row under 501 in ListaCq makes the other.
const QString kHuerfanas = QStringLiteral(
    "INSERT INTO ListaProv (NumeroOrden, CodigoProv) VALUES (500, 'BU'), (500, 'VA');"
    "INSERT INTO ListaCq (NumeroOrden, CqExcluido) VALUES (501, 14);");
const QString kUltimo = QStringLiteral("UPDATE ControlConcursos SET UltimoConcurso = 10;");
// A number no Long holds: Jet could not store it, and neither can UltimoConcurso.
const QString kNoCabe = QStringLiteral(
    "INSERT INTO Concursos (NumeroOrden, Concurso, Edicion) VALUES (3000000000, 'OTRO', '2020');");
const QString kActivo = QStringLiteral("UPDATE ControlConcursos SET ConcursoActivo = 999;");
// The second row repeats the values of a healthy one, so the number of rows is the only thing
// wrong.
const QString kControl = QStringLiteral(
    "INSERT INTO ControlConcursos (UltimoConcurso, ConcursoActivo) VALUES (62, 62);");
// Reuses number 62 under another contest name, so the number is repeated but ZELANDRA is not.
const QString kRepetido = QStringLiteral(
    "INSERT INTO Concursos (NumeroOrden, Concurso, Edicion) VALUES (62, 'OTRO', '2020');");
const QString kIncompleto = QStringLiteral("DELETE FROM ResumenCabrillo WHERE NumeroOrden = 62;");
// A second ZELANDRA of the edition, complete with its lists.
const QString kZelandraRepetido = QStringLiteral(
    "INSERT INTO Concursos (NumeroOrden, Concurso, Edicion) VALUES (70, 'ZELANDRA', '2025');"
    "INSERT INTO ListaEspeciales (NumeroOrden, Estacion, Prefijo, Distrito, Provincia, Puntos, "
    "Banda, PuntosRef) SELECT 70, Estacion, Prefijo, Distrito, Provincia, Puntos, Banda, "
    "PuntosRef FROM ListaEspeciales WHERE NumeroOrden = 62;"
    "INSERT INTO ResumenCabrillo (NumeroOrden, Concurso, Categoria) VALUES (70, 'OTRO', 'X');"
    "UPDATE ControlConcursos SET UltimoConcurso = 70;");
const QString kDiseno = QStringLiteral("ALTER TABLE ListaEspeciales DROP COLUMN PuntosRef;");

// Kinds are compared as ordered lists, so a change in the order in which check reports breaks the
// last case. That case plants seven problems and three remain, which leaves four repairable.
const CasoAveria kCasos[] = {
    {"ninguna", {}, {}, {}},
    {"filas_huerfanas", kHuerfanas, {"orphan_rows", "orphan_rows"}, {}},
    {"ultimo_atrasado", kUltimo, {"ultimo_behind"}, {}},
    {"numero_que_no_cabe", kNoCabe, {"ultimo_behind"}, {"ultimo_behind"}},
    {"activo_inexistente", kActivo, {"active_missing"}, {"active_missing"}},
    {"dos_filas_de_control", kControl, {"control_rows"}, {"control_rows"}},
    {"numero_repetido", kRepetido, {"duplicate_number"}, {"duplicate_number"}},
    {"zelandra_incompleto", kIncompleto, {"zelandra_incomplete"}, {"zelandra_incomplete"}},
    {"zelandra_repetido", kZelandraRepetido, {"zelandra_duplicate"}, {"zelandra_duplicate"}},
    {"diseno_antiguo", kDiseno, {"layout_outdated"}, {}},
    {"todas",
     kDiseno + kHuerfanas + kUltimo + kActivo + kRepetido + kIncompleto,
     {"layout_outdated", "orphan_rows", "orphan_rows", "ultimo_behind", "active_missing",
      "duplicate_number", "zelandra_incomplete"},
     {"active_missing", "duplicate_number", "zelandra_incomplete"}},
};

// Keeps order and repetitions. A report without "problems" also gives an empty list, so the tests
// compare the exit code as well.
QStringList kinds(const QJsonObject& informe) {
  QStringList lista;
  for (const QJsonValue& p : informe[QStringLiteral("problems")].toArray()) {
    lista.append(p[QStringLiteral("kind")].toString());
  }
  return lista;
}

QStringList esperados(const std::vector<const char*>& nombres) {
  QStringList lista;
  for (const char* n : nombres) lista.append(QString::fromLatin1(n));
  return lista;
}

class CompruebaYRepara : public ::testing::TestWithParam<CasoAveria>, public CarpetaDemo {
 protected:
  // Leaves a current-layout sample with the contest configured, the healthy state that each damage
  // starts from. A fatal failure inside creaMuestra returns only from that function; the macro
  // around it stops SetUp too. Configuring with --no-backup matters because a later test expects
  // the copies folder to hold exactly one file, the one repair makes.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")}));
    ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  }

  // The document `orden` printed; every key of it is one its manual page documents.
  QJsonObject json(const Ejecucion& e, const char* orden) {
    // Text that does not parse yields an empty object, so the checks below fail one by one instead
    // of crashing. `orden` must name the command that produced `e`, because it selects the
    // documented keys that the output is held against.
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(e.estandar.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << e;
    EXPECT_EQ(o[QStringLiteral("format")], QJsonValue(1)) << e;
    QStringList documentadas;
    for (const cli::ClaveJson& clave : cli::clavesDe(QString::fromLatin1(orden))) {
      documentadas.append(clave.ruta);
    }
    EXPECT_EQ(testing::sinDocumentar(o, documentadas), QStringList()) << e;
    return o;
  }
};

TEST_P(CompruebaYRepara, EncuentraLoPlantadoYReparaLoQuePuede) {
  const CasoAveria& caso = GetParam();
  if (!caso.averia.isEmpty()) sql(concursos(), caso.averia);
  // Taken after the damage is planted, so the comparison further down covers only what check
  // itself does.
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion check = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(check.salida, caso.kinds.empty() ? 0 : 1) << check;
  const QJsonObject informe = json(check, "check");
  EXPECT_EQ(kinds(informe), esperados(caso.kinds)) << check;
  EXPECT_EQ(informe[QStringLiteral("unrepairable")].toInt(), static_cast<int>(caso.quedan.size()));
  // For "todas" this is 7 - 3 = 4; for a problem that repair cannot mend, such as active_missing
  // alone, it is 1 - 1 = 0.
  EXPECT_EQ(informe[QStringLiteral("repairable")].toInt(),
            static_cast<int>(caso.kinds.size() - caso.quedan.size()));
  EXPECT_EQ(huellas(demo()), antes) << "check cambió algo";

  const Ejecucion repara = cli(QStringLiteral("repair"), {QStringLiteral("--json")});
  // Repair exits with 1 as long as something remains, even when it mended other problems in the
  // same run.
  EXPECT_EQ(repara.salida, caso.quedan.empty() ? 0 : 1) << repara;
  EXPECT_EQ(kinds(json(repara, "repair")), esperados(caso.quedan)) << repara;
  // What repair says remains is what a check finds right after it.
  const Ejecucion despues = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(kinds(json(despues, "check")), esperados(caso.quedan)) << despues;
  // Compares whole entries, not just their kinds, so the figures and names inside each problem
  // must agree too.
  EXPECT_EQ(json(despues, "check")[QStringLiteral("problems")],
            json(repara, "repair")[QStringLiteral("problems")]);
  // Baseline for the second repair. The list of copies below is also read after the first repair,
  // which may already have made one, so only an extra copy would show.
  const QString reparada = volcado(concursos());

  // A second repair has nothing to change: not the database, not a copy of it.
  const QStringList copiasAntes = QDir(copias()).entryList(QDir::Files);
  const Ejecucion otra = cli(QStringLiteral("repair"), {QStringLiteral("--json")});
  EXPECT_EQ(otra.salida, repara.salida) << otra;
  EXPECT_TRUE(json(otra, "repair")[QStringLiteral("repaired")].toArray().isEmpty()) << otra;
  EXPECT_EQ(volcado(concursos()), reparada);
  EXPECT_EQ(QDir(copias()).entryList(QDir::Files), copiasAntes);
}

INSTANTIATE_TEST_SUITE_P(Casos, CompruebaYRepara, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoAveria>& caso) {
                           // GoogleTest builds the test name from this, so each `nombre` must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(caso.param.nombre);
                         });

// Being a TEST_F, this runs once and without a parameter, as do the two tests below: neither they
// nor the shared SetUp may call GetParam().
TEST_F(CompruebaYRepara, LasHuerfanasSeDicenEnCastellanoYRepararLasBorra) {
  sql(concursos(), kHuerfanas);

  const Ejecucion check = cli(QStringLiteral("check"));
  EXPECT_EQ(check.salida, 1) << check;
  EXPECT_TRUE(check.estandar.contains(QStringLiteral(
      "La tabla ListaProv tiene 2 filas del concurso 500, que no existe. Reparar: se borran.")))
      << check;
  const QJsonObject informe =
      json(cli(QStringLiteral("check"), {QStringLiteral("--json")}), "check");
  const QJsonObject primera = informe[QStringLiteral("problems")].toArray()[0].toObject();
  EXPECT_EQ(primera[QStringLiteral("table")].toString(), QStringLiteral("ListaProv"));
  EXPECT_EQ(primera[QStringLiteral("number")].toInt(), 500);
  EXPECT_EQ(primera[QStringLiteral("rows")].toInt(), 2);

  const Ejecucion repara = cli(QStringLiteral("repair"));
  EXPECT_EQ(repara.salida, 0) << repara;
  // The counts take in the whole table, so they also rely on the configured sample having no rows
  // of its own in ListaProv and ListaCq.
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM ListaProv")),
            QStringLiteral("0"));
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM ListaCq")), QStringLiteral("0"));
  // Before changing anything, repair kept a copy of the database as it was.
  EXPECT_EQ(QDir(copias()).entryList(QDir::Files).size(), 1);
}

// Orphans of many contest numbers: one line per table in the report, and in the
// JSON one entry per number up to the cap, then one that counts the rest.
TEST_F(CompruebaYRepara, MuchasHuerfanasSeCuentanPorTablaConUnTope) {
  // The recursion gives i from 1 to 250, hence one row under each number from 1001 to 1250. The
  // extra row under 1001 makes 251 rows of 250 contests, so that rows and numbers cannot be
  // confused in the report.
  sql(concursos(),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "250) INSERT INTO ListaProv (NumeroOrden, CodigoProv) SELECT 1000 + i, 'BU' "
                     "FROM n;"
                     "INSERT INTO ListaProv (NumeroOrden, CodigoProv) VALUES (1001, 'VA');"
                     "INSERT INTO ListaCq (NumeroOrden, CqExcluido) VALUES (501, 14);"));
  // The entries of `tabla` in a list of problems or of mended ones.
  const auto deLaTabla = [](const QJsonArray& lista, const char* tabla) {
    std::vector<QJsonObject> entradas;
    for (const QJsonValue& p : lista) {
      if (p[QStringLiteral("table")].toString() == QLatin1String(tabla)) {
        entradas.push_back(p.toObject());
      }
    }
    return entradas;
  };
  // Serves for both "problems" of check and "repaired" of repair, which list orphans in the same
  // shape. The ASSERT leaves only this lambda, but it does so before prov[100] could be read out
  // of range.
  const auto compruebaLista = [&](const QJsonArray& lista) {
    const std::vector<QJsonObject> prov = deLaTabla(lista, "ListaProv");
    // 100 entries for single numbers plus the one that counts the rest.
    ASSERT_EQ(prov.size(), 101u);
    for (std::size_t i = 0; i < 100; ++i) {
      EXPECT_EQ(prov[i][QStringLiteral("kind")].toString(), QStringLiteral("orphan_rows"));
      // Entries come in ascending order of number, so entry i belongs to 1001 + i; the first has
      // two rows because of the added 'VA'.
      EXPECT_EQ(prov[i][QStringLiteral("number")].toInt(), static_cast<int>(1001 + i));
      EXPECT_EQ(prov[i][QStringLiteral("rows")].toInt(), i == 0 ? 2 : 1);
    }
    const QJsonObject resto = prov[100];
    EXPECT_EQ(resto[QStringLiteral("kind")].toString(), QStringLiteral("orphan_rows_more"));
    // 250 - 100 = 150 numbers are left, 1101 to 1250, with one row each, so the count of rows is
    // 150 as well.
    EXPECT_EQ(resto[QStringLiteral("other_numbers")].toInt(), 150);
    EXPECT_EQ(resto[QStringLiteral("rows")].toInt(), 150);
    EXPECT_EQ(resto[QStringLiteral("last")].toInt(), 1250);
    EXPECT_EQ(deLaTabla(lista, "ListaCq").size(), 1u);
  };

  const Ejecucion check = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(check.salida, 1) << check;
  const QJsonObject informe = json(check, "check");
  compruebaLista(informe[QStringLiteral("problems")].toArray());
  // Counts entries of the list, not rows: 101 of ListaProv and 1 of ListaCq.
  EXPECT_EQ(informe[QStringLiteral("repairable")].toInt(), 102);

  const Ejecucion texto = cli(QStringLiteral("check"));
  const QStringList lineas = texto.estandar.split(u'\n').filter(QStringLiteral("ListaProv"));
  // Stops the test unless there is exactly one such line, which also makes lineas[0] valid.
  ASSERT_EQ(lineas.size(), 1) << texto;
  EXPECT_TRUE(lineas[0].contains(QStringLiteral("251 filas de 250 concursos"))) << texto;

  const Ejecucion repara = cli(QStringLiteral("repair"), {QStringLiteral("--json")});
  EXPECT_EQ(repara.salida, 0) << repara;
  compruebaLista(json(repara, "repair")[QStringLiteral("repaired")].toArray());
  // The cap limits only what is listed: the rows of the 150 numbers without an entry of their own
  // must be gone too.
  EXPECT_EQ(sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM ListaProv")),
            QStringLiteral("0"));
}

// A file SQLite's own check finds damaged is reported, and nothing is done to it.
TEST_F(CompruebaYRepara, UnArchivoDanadoSeDiceYNoSeToca) {
  const QString base = concursos();
  QFile fichero(base);
  ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
  // The offsets count in pages of 4096 bytes. The write covers bytes 16392 to 16591, inside the
  // fifth page and past the first eight bytes of its header. Asking for more than six pages, 24576
  // bytes, makes sure that it overwrites existing content and does not lengthen the file.
  const qint64 pagina = 4096;
  ASSERT_GT(fichero.size(), 6 * pagina);
  // A b-tree page of a table, not the first: the file still opens.
  ASSERT_TRUE(fichero.seek(4 * pagina + 8));
  fichero.write(QByteArray(200, '\xff'));
  // Closing flushes the bytes before zelandra-cli opens the database, and before the state that
  // must stay unchanged is recorded.
  fichero.close();
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion check = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(check.salida, 1) << check;
  const QJsonArray problemas = json(check, "check")[QStringLiteral("problems")].toArray();
  // Damage of this sort has to be the only problem reported, with no others derived from tables
  // that cannot be relied on.
  ASSERT_EQ(problemas.size(), 1) << check;
  EXPECT_EQ(problemas[0][QStringLiteral("kind")].toString(), QStringLiteral("not_sound"));
  EXPECT_FALSE(problemas[0][QStringLiteral("detail")].toString().isEmpty());

  // The line says it in Spanish, on one line, without SQLite's own words.
  const Ejecucion texto = cli(QStringLiteral("check"));
  const QStringList lineas = texto.estandar.split(u'\n').filter(QStringLiteral("dañado"));
  ASSERT_EQ(lineas.size(), 1) << texto;
  EXPECT_TRUE(lineas[0].contains(QStringLiteral("defectos"))) << texto;
  // The first entry is a backslash followed by an n, a line break shown in escaped form; real ones
  // were already removed by the split.
  for (const char* ajeno : {"\\n", "tree page", "malformed", "database"}) {
    EXPECT_FALSE(lineas[0].contains(QLatin1String(ajeno))) << ajeno << "\n" << texto;
  }

  const Ejecucion repara = cli(QStringLiteral("repair"));
  EXPECT_EQ(repara.salida, 1) << repara;
  EXPECT_TRUE(repara.estandar.contains(QStringLiteral("restaure una copia"))) << repara;
  EXPECT_EQ(huellas(demo()), antes);
}

// A sample as create-sample makes it is a sound database: check finds nothing in
// one of the current layout, and in one of the older layout only the layouts that
// repair (or the start-up) brings up to date, after which nothing remains.
struct CasoMuestra {
  const char* nombre;
  QStringList opciones;            // of create-sample
  std::vector<const char*> kinds;  // what check reports on the fresh sample
  QString concursos;               // the contest database, in the sample's folder
};

void PrintTo(const CasoMuestra& caso, std::ostream* os) {
  *os << caso.nombre;
}

// An old contest layout is expected to give two layout_outdated problems, while an old logbook
// beside a current layout gives none. With --book the contest database takes the book's name, so
// "Club 2008" leads to "ConcursosDeClub 2008.Mdb".
const CasoMuestra kMuestras[] = {
    {"por_omision", {}, {}, QStringLiteral("Concurso.Mdb")},
    {"diseno_antiguo",
     {QStringLiteral("--layout"), QStringLiteral("old")},
     {"layout_outdated", "layout_outdated"},
     QStringLiteral("Concurso.Mdb")},
    {"libro_con_nombre_y_libro_antiguo",
     {QStringLiteral("--layout"), QStringLiteral("current"), QStringLiteral("--book"),
      QStringLiteral("Club 2008"), QStringLiteral("--logbook"), QStringLiteral("old")},
     {},
     QStringLiteral("ConcursosDeClub 2008.Mdb")},
};

// Has no SetUp: the options of the sample come from the parameter, and the sample is checked as
// created, without configuring a contest first.
class MuestraNueva : public ::testing::TestWithParam<CasoMuestra>, public CarpetaDemo {};

TEST_P(MuestraNueva, PasaLaComprobacion) {
  const CasoMuestra& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(creaMuestra(caso.opciones));
  ASSERT_TRUE(QFile::exists(demo() + u'/' + caso.concursos));

  const Ejecucion check = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(check.salida, caso.kinds.empty() ? 0 : 1) << check;
  const QJsonObject informe = QJsonDocument::fromJson(check.estandar.toUtf8()).object();
  EXPECT_EQ(kinds(informe), esperados(caso.kinds)) << check;
  // Holds for the old layout too: whatever is reported there must be repairable, which is why the
  // repair below has to exit with 0.
  EXPECT_EQ(informe[QStringLiteral("unrepairable")].toInt(), 0) << check;
  if (caso.kinds.empty()) {
    const Ejecucion texto = cli(QStringLiteral("check"));
    EXPECT_EQ(texto.salida, 0) << texto;
    // These words belong to messages about a missing contest, such as the one for orphan rows, so
    // a clean sample must not print them.
    EXPECT_FALSE(texto.estandar.contains(QStringLiteral("no existe"))) << texto;
    // Nothing to mend in this case; the steps below apply only to samples that start with
    // problems.
    return;
  }
  ASSERT_EQ(cli(QStringLiteral("repair"), {QStringLiteral("--no-backup")}).salida, 0);
  const Ejecucion despues = cli(QStringLiteral("check"), {QStringLiteral("--json")});
  EXPECT_EQ(despues.salida, 0) << despues;
  EXPECT_TRUE(kinds(QJsonDocument::fromJson(despues.estandar.toUtf8()).object()).isEmpty())
      << despues;
}

INSTANTIATE_TEST_SUITE_P(Casos, MuestraNueva, ::testing::ValuesIn(kMuestras),
                         [](const ::testing::TestParamInfo<CasoMuestra>& caso) {
                           return std::string(caso.param.nombre);
                         });

}  // namespace
}  // namespace zelandra
