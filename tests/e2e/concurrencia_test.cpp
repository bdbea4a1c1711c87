// Two runs of zelandra-cli started together on the same folder, many times: the
// second waits for the first's transaction or is refused as locked, and the
// databases end with exactly one configuration of the contest and no list row
// filed under a number that no contest has.
#include "configuration/impresion_qstring.h"
#include "support/carpeta_temporal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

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

class DosALaVez : public ::testing::TestWithParam<bool> {};

TEST_P(DosALaVez, QuedaUnaSolaConfiguracionYNingunaFilaHuerfana) {
  const bool sustituye = GetParam();
  CarpetaTemporal carpeta;
  const QString modelo = carpeta.fichero(QStringLiteral("modelo"));
  {
    QProcess crea;
    crea.start(QStringLiteral(ZELANDRA_CLI),
               {QStringLiteral("create-sample"), modelo, QStringLiteral("--layout"),
                QStringLiteral("current")});
    ASSERT_TRUE(crea.waitForFinished(60000));
    ASSERT_EQ(crea.exitCode(), 0);
  }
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

}  // namespace
}  // namespace zelandra
