// SPDX-License-Identifier: GPL-3.0-or-later
// Two runs of zelandra-cli started together on the same folder, many times: the
// second waits for the first's transaction or is refused as locked, and the
// databases end with exactly one configuration of the contest and no list row
// filed under a number that no contest has; a repair beside a configuration
// leaves nothing of what either mended or wrote half done.
#include "configuration/impresion_qstring.h"
#include "support/carpeta_temporal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zelandra {
namespace {

using testing::CarpetaTemporal;

const QStringList kTablasDelConcurso = {
    QStringLiteral("ListaProv"),       QStringLiteral("ListaDistritos"),
    QStringLiteral("ListaPaises"),     QStringLiteral("ListaPrefijos"),
    QStringLiteral("ListaEspeciales"), QStringLiteral("ListaCq"),
    QStringLiteral("ResumenCabrillo"), QStringLiteral("ConfiguracionCw")};

QString sqlite3(const QString& base, const QString& consulta) {
  QProcess proceso;
  proceso.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), base, consulta});
  EXPECT_TRUE(proceso.waitForFinished(30000));
  EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
  return QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
}

struct Fin {
  int salida = -1;
  QString errores;
};

// Both runs start before either is waited for.
std::array<Fin, 2> ejecutaALaVez(const QStringList& argumentos) {
  std::array<QProcess, 2> procesos;
  for (QProcess& p : procesos) p.start(QStringLiteral(ZELANDRA_CLI), argumentos);
  std::array<Fin, 2> fines;
  for (std::size_t i = 0; i < procesos.size(); ++i) {
    EXPECT_TRUE(procesos[i].waitForFinished(60000));
    fines[i].salida =
        procesos[i].exitStatus() == QProcess::NormalExit ? procesos[i].exitCode() : -1;
    fines[i].errores = QString::fromUtf8(procesos[i].readAllStandardError());
  }
  return fines;
}

void copiaCarpeta(const QString& desde, const QString& hasta) {
  ASSERT_TRUE(QDir().mkpath(hasta));
  for (const QString& nombre : QDir(desde).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(desde + u'/' + nombre, hasta + u'/' + nombre));
  }
}

// A sample folder with the current layout, made by the command line.
void creaMuestra(const QString& carpeta) {
  QProcess crea;
  crea.start(QStringLiteral(ZELANDRA_CLI), {QStringLiteral("create-sample"), carpeta,
                                            QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_TRUE(crea.waitForFinished(60000));
  ASSERT_EQ(crea.exitCode(), 0);
}

class DosALaVez : public ::testing::TestWithParam<bool> {};

TEST_P(DosALaVez, QuedaUnaSolaConfiguracionYNingunaFilaHuerfana) {
  const bool sustituye = GetParam();
  CarpetaTemporal carpeta;
  const QString modelo = carpeta.fichero(QStringLiteral("modelo"));
  ASSERT_NO_FATAL_FAILURE(creaMuestra(modelo));
  if (sustituye) {
    // An earlier configuration that both runs want to replace.
    QProcess primera;
    primera.start(QStringLiteral(ZELANDRA_CLI),
                  {QStringLiteral("configure"), QStringLiteral("--folder"), modelo});
    ASSERT_TRUE(primera.waitForFinished(60000));
    ASSERT_EQ(primera.exitCode(), 0);
  }
  const QString edicion = QString::number(QDate::currentDate().year());

  constexpr int kPares = 12;
  for (int par = 0; par < kPares; ++par) {
    SCOPED_TRACE(par);
    const QString dir = carpeta.fichero(QStringLiteral("par%1").arg(par));
    copiaCarpeta(modelo, dir);
    QStringList argumentos{QStringLiteral("configure"), QStringLiteral("--folder"), dir};
    if (sustituye) argumentos.append(QStringLiteral("--replace"));

    const std::array<Fin, 2> fines = ejecutaALaVez(argumentos);

    int configurados = 0;
    for (const Fin& fin : fines) {
      if (fin.salida == 0) {
        ++configurados;
      } else if (fin.salida == 2) {
        EXPECT_TRUE(fin.errores.contains(QStringLiteral("bloqueada por otro programa")))
            << fin.errores.toStdString();
      } else {
        // Without --replace, the one that came second finds the other's contest.
        EXPECT_TRUE(!sustituye && fin.salida == 3) << fin.salida << fin.errores.toStdString();
      }
    }
    EXPECT_GE(configurados, 1);
    const QString base = dir + QStringLiteral("/Concurso.Mdb");
    EXPECT_EQ(sqlite3(base, QStringLiteral("SELECT COUNT(*) FROM Concursos WHERE Concurso = "
                                           "'ZELANDRA' AND Edicion = '%1'")
                                .arg(edicion)),
              QStringLiteral("1"));
    for (const QString& tabla : kTablasDelConcurso) {
      EXPECT_EQ(sqlite3(base, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumeroOrden NOT IN "
                                             "(SELECT NumeroOrden FROM Concursos)")
                                  .arg(tabla)),
                QStringLiteral("0"))
          << tabla.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Configure, DosALaVez, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& caso) {
                           return std::string(caso.param ? "ConReplace" : "SinReplace");
                         });

// A large contest database (`kConcursos` contests with their lists), with what an
// interrupted installer leaves: rows under numbers no contest has, and an
// UltimoConcurso behind the numbers in use. Large enough that repair spends a
// while looking before it changes anything.
constexpr int kConcursos = 50000;
const QString kGrande = QStringLiteral(
    "BEGIN;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
    "INSERT INTO Concursos (NumeroOrden, Concurso, Edicion) SELECT i, 'OTRO ' || i, '2000' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * 2) "
    "INSERT INTO ListaProv (NumeroOrden, CodigoProv, ProvExcluida) SELECT (i + 1) / 2, 'P', 0 FROM "
    "n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * 2) "
    "INSERT INTO ListaCq (NumeroOrden, CqExcluido) SELECT (i + 1) / 2, i % 40 FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
    "INSERT INTO ListaPaises (NumeroOrden, DxccExcluido) SELECT i, 'D' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
    "INSERT INTO ListaCq (NumeroOrden, CqExcluido) SELECT %1 + 1000 + i, 1 FROM n;"
    "UPDATE ControlConcursos SET UltimoConcurso = %1 - 10, ConcursoActivo = 1;"
    "COMMIT;");

// What check reports, by kind.
QStringList tiposQueVeCheck(const QString& carpeta) {
  QProcess check;
  check.start(QStringLiteral(ZELANDRA_CLI), {QStringLiteral("check"), QStringLiteral("--json"),
                                             QStringLiteral("--folder"), carpeta});
  EXPECT_TRUE(check.waitForFinished(60000));
  const QJsonObject informe = QJsonDocument::fromJson(check.readAllStandardOutput()).object();
  QStringList tipos;
  for (const QJsonValue& p : informe[QStringLiteral("problems")].toArray()) {
    tipos.append(p[QStringLiteral("kind")].toString());
  }
  return tipos;
}

// repair and configure on the same database, the second started a moment after
// the first, in both orders: each decides what it writes from what it reads while
// it holds the database, so that neither writes the other's stale figures. After
// both, check finds neither the orphans and the lagging number repair mended nor
// a number behind the contest configure wrote.
TEST(ReparaYConfigura, CadaUnoDecideDentroDeSuTransaccion) {
  CarpetaTemporal carpeta;
  const QString modelo = carpeta.fichero(QStringLiteral("modelo"));
  ASSERT_NO_FATAL_FAILURE(creaMuestra(modelo));
  sqlite3(modelo + QStringLiteral("/Concurso.Mdb"), kGrande.arg(kConcursos));
  ASSERT_TRUE(tiposQueVeCheck(modelo).contains(QStringLiteral("ultimo_behind")));

  const QStringList repara{QStringLiteral("repair"), QStringLiteral("--no-backup"),
                           QStringLiteral("--folder")};
  const QStringList configura{QStringLiteral("configure"), QStringLiteral("--no-backup"),
                              QStringLiteral("--folder")};
  // How long repair takes alone: configure is started at moments spread over it,
  // so that one of them falls between what repair reads and what it writes.
  qint64 duracion = 0;
  {
    const QString dir = carpeta.fichero(QStringLiteral("sola"));
    copiaCarpeta(modelo, dir);
    QProcess sola;
    QElapsedTimer reloj;
    reloj.start();
    sola.start(QStringLiteral(ZELANDRA_CLI), repara + QStringList{dir});
    ASSERT_TRUE(sola.waitForFinished(60000));
    duracion = reloj.elapsed();
    ASSERT_EQ(sola.exitCode(), 0);
  }
  struct Vez {
    QStringList primero;
    QStringList segundo;
    qint64 retraso;  // ms between the two starts
  };
  std::vector<Vez> veces;
  constexpr int kMomentos = 16;
  for (int k = 0; k < kMomentos; ++k)
    veces.push_back({repara, configura, duracion * k / kMomentos});
  // The other way round: repair comes while configure holds the database.
  for (const qint64 retraso : {0, 20, 40}) veces.push_back({configura, repara, retraso});

  for (std::size_t vez = 0; vez < veces.size(); ++vez) {
    const Vez& orden = veces[vez];
    {
      SCOPED_TRACE(orden.primero.first().toStdString() + " y " +
                   orden.segundo.first().toStdString() + " a los " + std::to_string(orden.retraso) +
                   " ms (de " + std::to_string(duracion) + ")");
      const QString dir = carpeta.fichero(QStringLiteral("vez%1").arg(vez));
      copiaCarpeta(modelo, dir);

      std::array<QProcess, 2> procesos;
      procesos[0].start(QStringLiteral(ZELANDRA_CLI), orden.primero + QStringList{dir});
      ASSERT_TRUE(procesos[0].waitForStarted());
      QThread::msleep(static_cast<unsigned long>(orden.retraso));
      procesos[1].start(QStringLiteral(ZELANDRA_CLI), orden.segundo + QStringList{dir});
      for (QProcess& p : procesos) {
        ASSERT_TRUE(p.waitForFinished(60000));
        const int salida = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        // One waits for the other, or is refused as locked when the wait is long.
        EXPECT_TRUE(
            salida == 0 ||
            (salida == 2 && errores.contains(QStringLiteral("bloqueada por otro programa"))))
            << salida << " " << errores.toStdString();
      }
      const QStringList tipos = tiposQueVeCheck(dir);
      EXPECT_FALSE(tipos.contains(QStringLiteral("ultimo_behind")))
          << tipos.join(u' ').toStdString();
      EXPECT_FALSE(tipos.contains(QStringLiteral("orphan_rows"))) << tipos.join(u' ').toStdString();
      ASSERT_TRUE(QDir(dir).removeRecursively());
    }
  }
}

}  // namespace
}  // namespace zelandra
