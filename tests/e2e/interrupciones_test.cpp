// SPDX-License-Identifier: GPL-3.0-or-later
// zelandra-cli killed (SIGKILL) at moments spread over its run, for each command
// that changes or copies the databases: afterwards the contest database is as it
// was or as a whole run leaves it, never in between, and the next run leaves
// nothing of the killed one behind: no copy half written, no restore half put in
// place, no private folder of a preview.
#include "e2e/programas.h"
#include "support/carpeta_temporal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zelandra {
namespace {

using namespace e2e;
using testing::CarpetaTemporal;

// Contests enough that the copy of the database takes a while.
const QString kConcursos = QStringLiteral(
    "BEGIN;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
    "INSERT INTO Concursos (NumeroOrden, Concurso, Edicion) SELECT i, 'OTRO ' || i, '2000' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
    "INSERT INTO ListaProv (NumeroOrden, CodigoProv, ProvExcluida) SELECT (i + 1) / 2, 'P', 0 FROM "
    "n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
    "INSERT INTO ListaPaises (NumeroOrden, DxccExcluido) SELECT (i + 1) / 2, 'D' || i FROM n;"
    "UPDATE ControlConcursos SET UltimoConcurso = 20000;"
    "COMMIT;");
// What repair mends: rows of contests that do not exist, a number behind.
const QString kAverias = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO ListaCq (NumeroOrden, CqExcluido) SELECT 30000 + i, 1 FROM n;"
    "UPDATE ControlConcursos SET UltimoConcurso = 19000;");

struct CasoInterrupcion {
  const char* nombre;
  QStringList orden;  // the command, then its options; restore gets the model's copy
  bool cambia;        // a whole run changes the contest database
};

void PrintTo(const CasoInterrupcion& caso, std::ostream* os) {
  *os << caso.nombre;
}

class Interrupciones : public ::testing::TestWithParam<CasoInterrupcion> {
 protected:
  QString modelo() const { return carpeta_.fichero(QStringLiteral("modelo")); }
  QString demo() const { return carpeta_.fichero(QStringLiteral("demo")); }
  QString temporal() const { return carpeta_.fichero(QStringLiteral("tmp")); }
  QString concursos() const { return demo() + QStringLiteral("/Concurso.Mdb"); }
  QString copias() const { return demo() + QStringLiteral("/Copias de seguridad"); }

  // The sample with many contests, configured once (so that a copy exists to be
  // restored), then damaged for repair.
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(temporal()));
    ASSERT_EQ(cli({QStringLiteral("create-sample"), modelo(), QStringLiteral("--layout"),
                   QStringLiteral("current")})
                  .salida,
              0);
    sql(modelo() + QStringLiteral("/Concurso.Mdb"), kConcursos);
    ASSERT_EQ(cli({QStringLiteral("configure"), QStringLiteral("--folder"), modelo()}).salida, 0);
    const QStringList hechas =
        QDir(modelo() + QStringLiteral("/Copias de seguridad")).entryList(QDir::Files);
    ASSERT_EQ(hechas.size(), 1);
    copiaDelModelo_ = hechas.first();
    sql(modelo() + QStringLiteral("/Concurso.Mdb"), kAverias);
  }

  Ejecucion cli(const QStringList& argumentos) const {
    return ejecutaPrograma(QStringLiteral(ZELANDRA_CLI), argumentos, carpeta_.ruta(),
                           {{QStringLiteral("TMPDIR"), temporal()}});
  }

  QStringList argumentos() const {
    QStringList a{GetParam().orden.first(), QStringLiteral("--folder"), demo()};
    if (GetParam().orden.first() == QStringLiteral("restore")) a.append(copiaDelModelo_);
    return a + GetParam().orden.mid(1);
  }

  void copiaModelo() {
    ASSERT_TRUE(QDir(demo()).removeRecursively() || !QFileInfo::exists(demo()));
    ASSERT_EQ(ejecutaPrograma(QStringLiteral("cp"), {QStringLiteral("-a"), modelo(), demo()},
                              carpeta_.ruta())
                  .salida,
              0);
  }

  // The run, killed after `espera` milliseconds unless it ended before.
  void interrumpe(int espera) {
    QProcess proceso;
    proceso.setProcessEnvironment(entornoDePrueba({{QStringLiteral("TMPDIR"), temporal()}}));
    proceso.start(QStringLiteral(ZELANDRA_CLI), argumentos());
    ASSERT_TRUE(proceso.waitForStarted());
    if (!proceso.waitForFinished(espera)) {
      proceso.kill();
      ASSERT_TRUE(proceso.waitForFinished(10000));
    }
  }

  // What an interrupted run may leave, and a whole run must not: anything in the
  // folder of copies that is not a whole copy, anything beside the databases that
  // is not one of the folder's files, anything in the temporary folder but the
  // lock the previews share.
  QStringList restos() const {
    QStringList vistos;
    for (const QString& nombre :
         QDir(demo()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (!inicial_.contains(nombre)) vistos.append(nombre);
    }
    for (const QFileInfo& f : QDir(copias()).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
      if (f.fileName().startsWith(u'.')) continue;  // the program's own lock
      if (!f.isFile() || !f.fileName().endsWith(QStringLiteral(".Mdb")) ||
          sql(f.filePath(), QStringLiteral("PRAGMA quick_check")) != QStringLiteral("ok")) {
        vistos.append(QStringLiteral("Copias de seguridad/") + f.fileName());
      }
    }
    for (const QFileInfo& f : QDir(temporal())
                                  .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot)) {
      if (!f.isFile() || !f.fileName().endsWith(QStringLiteral(".bloqueo"))) {
        vistos.append(QStringLiteral("tmp/") + f.fileName());
      }
    }
    return vistos;
  }

  CarpetaTemporal carpeta_;
  QString copiaDelModelo_;  // the copy the model's configuration made
  QStringList inicial_;     // the files of the working folder before any run
};

TEST_P(Interrupciones, DejanLaBaseDeAntesODeDespuesYNingunResto) {
  const CasoInterrupcion& caso = GetParam();
  // What a whole run leaves, and how long it takes.
  copiaModelo();
  inicial_ = QDir(demo()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  const QString antes = volcado(concursos());
  QElapsedTimer reloj;
  reloj.start();
  const Ejecucion entera = cli(argumentos());
  const qint64 duracion = reloj.elapsed();
  ASSERT_TRUE(entera.salida == 0 || entera.salida == 1) << entera;
  const QString despues = volcado(concursos());
  ASSERT_EQ(despues != antes, caso.cambia);

  constexpr int kVeces = 12;
  std::mt19937 azar(22);
  std::uniform_int_distribution<qint64> desvio(0, duracion / kVeces);
  for (int vez = 0; vez < kVeces; ++vez) {
    const int espera = static_cast<int>(duracion * vez / kVeces + desvio(azar));
    SCOPED_TRACE("muerto a los " + std::to_string(espera) + " ms de " + std::to_string(duracion));
    copiaModelo();

    interrumpe(espera);

    const QString queda = volcado(concursos());
    EXPECT_TRUE(queda == antes || queda == despues);
    const Ejecucion siguiente = cli(argumentos());
    EXPECT_TRUE(siguiente.salida == 0 || siguiente.salida == 1) << siguiente;
    EXPECT_EQ(restos(), QStringList());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ordenes, Interrupciones,
    ::testing::Values(CasoInterrupcion{"configure",
                                       {QStringLiteral("configure"), QStringLiteral("--replace")},
                                       true},
                      CasoInterrupcion{"repair", {QStringLiteral("repair")}, true},
                      CasoInterrupcion{"restore", {QStringLiteral("restore")}, true},
                      CasoInterrupcion{"preview",
                                       {QStringLiteral("preview"), QStringLiteral("--replace")},
                                       false}),
    [](const ::testing::TestParamInfo<CasoInterrupcion>& caso) {
      return std::string(caso.param.nombre);
    });

}  // namespace
}  // namespace zelandra
