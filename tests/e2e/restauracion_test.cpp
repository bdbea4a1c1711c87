// SPDX-License-Identifier: GPL-3.0-or-later
// Restoring a copy while other programs work on the same database, run through the
// real zelandra-cli beside real writers: no commit that a writer was told of is
// lost, two restores at once each say what is so, and a damaged copy or a full
// disk changes nothing.
#include "e2e/carpeta_demo.h"
#include "e2e/programas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <array>

namespace zelandra {
namespace {

using namespace e2e;

// The copy the first configuration of a folder makes, with the clock fixed.
const QString PrimeraCopia = QStringLiteral("Concurso-20251231-120000-1.Mdb");

class Restauracion : public ::testing::Test, public CarpetaDemo {
 protected:
  // A sample whose contest database is some 30 MB: restoring it takes long enough
  // for other programs to act in the middle.
  void creaMuestraGrande() {
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    sql(concursos(), QStringLiteral("CREATE TABLE Relleno (x BLOB); "
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < 30000) "
                                    "INSERT INTO Relleno SELECT randomblob(1000) FROM n"));
  }

  QString copia(const QString& nombre) const { return copias() + u'/' + nombre; }

  // Every file of the folder of copies that is a database.
  QStringList rutasDeCopias() const {
    QStringList rutas;
    for (const QString& nombre : QDir(copias()).entryList({QStringLiteral("*.Mdb")}, QDir::Files))
      rutas.append(copia(nombre));
    return rutas;
  }

  // The copy of the current contest database put in the folder of copies by hand,
  // under the name the first configuration gives its copy.
  void copiaAMano(const QString& nombre) const {
    ASSERT_TRUE(QDir().mkpath(copias()));
    ASSERT_TRUE(QFile::copy(concursos(), copia(nombre)));
  }

  // zelandra-cli as a process of its own, started now.
  void lanza(QProcess& proceso, const QString& orden, const QStringList& opciones) const {
    proceso.setWorkingDirectory(carpeta_.ruta());
    proceso.setProcessEnvironment(entornoDePrueba());
    proceso.start(QStringLiteral("faketime"),
                  QStringList{QStringLiteral("-f"), Reloj, QStringLiteral(ZELANDRA_CLI), orden,
                              QStringLiteral("--folder"), QStringLiteral("demo")} +
                      opciones);
    ASSERT_TRUE(proceso.waitForStarted(10000));
  }
};

Ejecucion espera(QProcess& proceso) {
  Ejecucion e;
  EXPECT_TRUE(proceso.waitForFinished(120000));
  e.salida = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
  e.estandar = QString::fromUtf8(proceso.readAllStandardOutput());
  e.errores = QString::fromUtf8(proceso.readAllStandardError());
  return e;
}

// The copy a restore says it kept of the database it replaced.
QString guardadaEn(const Ejecucion& e) {
  static const QRegularExpression patron(
      QStringLiteral("La base de datos que había se ha guardado en '([^']+)'"));
  return patron.match(e.estandar).captured(1);
}

// Another program that commits one row per connection to ListaCq, each under a
// number of its own, as fast as it can, and prints the number once SQLite has
// told it the commit is done; it waits up to ten seconds for a lock, as Tesmora
// would. It stops when the file `alto` appears.
void lanzaEscritor(QProcess& escritor, const QString& base, const QString& alto) {
  escritor.start(
      QStringLiteral("timeout"),
      {QStringLiteral("120"), QStringLiteral("bash"), QStringLiteral("-c"),
       QStringLiteral("i=0; while [ ! -e \"$2\" ]; do i=$((i + 1)); "
                      "if sqlite3 -cmd '.timeout 10000' \"$1\" "
                      "\"INSERT INTO ListaCq (NumeroOrden, CqExcluido) VALUES (777, $i)\" "
                      "2>/dev/null; then echo $i; fi; done"),
       QStringLiteral("escritor"), base, alto});
  ASSERT_TRUE(escritor.waitForStarted(10000));
}

// Every row a writer was told was committed is in the restored database or in a
// copy: the one a restore kept of what it replaced.
TEST_F(Restauracion, NingunaConfirmacionDeOtroProgramaSePierde) {
  creaMuestraGrande();
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const QString alto = carpeta_.fichero(QStringLiteral("alto"));
  QProcess escritor;
  lanzaEscritor(escritor, concursos(), alto);
  // The writer is at work before the first restore.
  ASSERT_TRUE(escritor.waitForReadyRead(20000));

  int restauradas = 0;
  for (int intento = 0; intento < 4; ++intento) {
    const Ejecucion e = cli(QStringLiteral("restore"), {PrimeraCopia});
    EXPECT_TRUE(e.salida == 0 || e.salida == 2) << e;
    if (e.salida == 0) ++restauradas;
    QThread::msleep(100);
  }
  QFile(alto).open(QIODevice::WriteOnly);
  ASSERT_TRUE(escritor.waitForFinished(60000));
  QSet<QString> confirmadas;
  for (const QString& numero : QString::fromUtf8(escritor.readAllStandardOutput()).split(u'\n'))
    if (!numero.isEmpty()) confirmadas.insert(numero);

  QSet<QString> guardadas;
  for (const QString& base : QStringList{concursos()} + rutasDeCopias()) {
    const QString filas =
        sql(base, QStringLiteral("SELECT CqExcluido FROM ListaCq WHERE NumeroOrden = 777"));
    for (const QString& numero : filas.split(u'\n'))
      if (!numero.isEmpty()) guardadas.insert(numero);
  }
  // A run in which nothing was restored would prove nothing.
  EXPECT_GT(restauradas, 0);
  EXPECT_GT(confirmadas.size(), 0);
  const QSet<QString> perdidas = confirmadas - guardadas;
  EXPECT_TRUE(perdidas.isEmpty()) << "confirmadas y perdidas: "
                                  << QStringList(perdidas.values()).join(u' ').toStdString();
}

// configure started at moments spread over a restore's whole run: when it says the
// contest is configured, the contest is in the database or in a copy.
TEST_F(Restauracion, UnaConfiguracionDuranteUnaRestauracionQuedaEnLaBaseOEnUnaCopia) {
  // How long a restore of this size takes here.
  creaMuestraGrande();
  copiaAMano(PrimeraCopia);
  QElapsedTimer reloj;
  reloj.start();
  ASSERT_EQ(cli(QStringLiteral("restore"), {PrimeraCopia}).salida, 0);
  const qint64 duracion = reloj.elapsed();

  struct Caso {
    const char* nombre;
    QStringList opciones;
  };
  const Caso casos[] = {{"con copia", {}}, {"sin copia", {QStringLiteral("--no-backup")}}};
  constexpr int Momentos = 8;
  for (const Caso& caso : casos) {
    for (int momento = 0; momento < Momentos; ++momento) {
      const qint64 retraso = duracion * momento * 5 / (Momentos * 4);
      SCOPED_TRACE(std::string(caso.nombre) + ", a los " + std::to_string(retraso) + " ms");
      ASSERT_TRUE(QDir(demo()).removeRecursively());
      creaMuestraGrande();
      copiaAMano(PrimeraCopia);

      QProcess restaura;
      lanza(restaura, QStringLiteral("restore"), {PrimeraCopia});
      QThread::msleep(static_cast<unsigned long>(retraso));
      const Ejecucion configura = cli(QStringLiteral("configure"), caso.opciones);
      const Ejecucion restaurada = espera(restaura);

      EXPECT_TRUE(restaurada.salida == 0 || restaurada.salida == 2) << restaurada;
      EXPECT_TRUE(configura.salida == 0 || configura.salida == 2) << configura;
      if (configura.salida != 0) continue;
      int conElConcurso = 0;
      for (const QString& base : QStringList{concursos()} + rutasDeCopias()) {
        if (sql(base, QStringLiteral("SELECT COUNT(*) FROM Concursos")) != QStringLiteral("0"))
          ++conElConcurso;
      }
      EXPECT_GT(conElConcurso, 0) << configura << restaurada;
    }
  }
}

// Two restores of different copies at once: the second waits for the first (or
// says that it cannot), and what each says it kept is what it replaced.
TEST_F(Restauracion, DosALaVezDicenCadaUnaLaVerdad) {
  const QString Otra = QStringLiteral("Concurso-20251231-120000-9.Mdb");
  for (int intento = 0; intento < 5; ++intento) {
    SCOPED_TRACE(intento);
    ASSERT_TRUE(QDir(demo()).removeRecursively());
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
    const QString inicial = filas(concursos());
    sql(concursos(),
        QStringLiteral("INSERT INTO ListaCq (NumeroOrden, CqExcluido) VALUES (888, 1)"));
    copiaAMano(Otra);
    sql(concursos(), QStringLiteral("DELETE FROM ListaCq WHERE NumeroOrden = 888"));
    ASSERT_EQ(filas(concursos()), inicial);
    const QStringList elegidas = {PrimeraCopia, Otra};
    const QStringList contenidos = {filas(copia(PrimeraCopia)), filas(copia(Otra))};
    ASSERT_NE(contenidos[0], contenidos[1]);

    std::array<QProcess, 2> procesos;
    for (int i = 0; i < 2; ++i) lanza(procesos[i], QStringLiteral("restore"), {elegidas[i]});
    std::array<Ejecucion, 2> fines = {espera(procesos[0]), espera(procesos[1])};

    const QString final = filas(concursos());
    const int ultima = final == contenidos[0] ? 0 : 1;
    const int otra = 1 - ultima;
    ASSERT_EQ(fines[ultima].salida, 0) << fines[ultima];
    ASSERT_EQ(final, contenidos[ultima]);
    if (fines[otra].salida == 0) {
      // The other went first: it kept the initial state, and this one what the
      // other had put in place.
      EXPECT_EQ(filas(guardadaEn(fines[otra])), inicial) << fines[otra];
      EXPECT_EQ(filas(guardadaEn(fines[ultima])), contenidos[otra]) << fines[ultima];
    } else {
      EXPECT_EQ(fines[otra].salida, 2) << fines[otra];
      EXPECT_EQ(filas(guardadaEn(fines[ultima])), inicial) << fines[ultima];
    }
  }
}

// A copy with a page of garbage is refused, named, with another one suggested,
// and nothing changes.
TEST_F(Restauracion, UnaCopiaDanadaNoSeRestaura) {
  creaMuestraGrande();
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const qint64 paginas = QFileInfo(copia(PrimeraCopia)).size() / 4096;
  {
    QFile danada(copia(PrimeraCopia));
    ASSERT_TRUE(danada.open(QIODevice::ReadWrite));
    ASSERT_TRUE(danada.seek(paginas / 2 * 4096));
    ASSERT_EQ(danada.write(QByteArray(4096, '\x5a')), 4096);
  }
  const QMap<QString, QByteArray> antes = huellas(demo());
  const QMap<QString, QByteArray> copiasAntes = huellas(copias());

  const Ejecucion e = cli(QStringLiteral("restore"), {PrimeraCopia});

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("La copia '%1' está dañada").arg(PrimeraCopia)))
      << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("zelandra-cli backups"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
  EXPECT_EQ(huellas(copias()).keys(), copiasAntes.keys());
}

// A disk that fills: the copy before a configuration, or the file a restore puts
// in place, is not made; the message says the disk is full, in Spanish, and
// nothing is changed. A small file system of its own (tmpfs, mounted in a mount
// namespace of the test's) is the full disk.
TEST_F(Restauracion, ConElDiscoLlenoLoDiceYNoCambiaNada) {
  if (!montajesPropios()) GTEST_SKIP() << "unshare no puede crear un espacio de montajes aquí";
  creaMuestraGrande();
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const qint64 kib = QFileInfo(concursos()).size() / 1024;

  struct Caso {
    const char* nombre;
    QString montaje;  // what the small file system holds, as the shell runs it
    QString orden;
  };
  const Caso casos[] = {
      {"la copia de configure",
       QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"demo/Copias de seguridad\""),
       QStringLiteral("configure --replace")},
      // Room for restore's own copy of the database it replaces, not for the file
      // it would put in its place.
      {"el archivo de restore",
       QStringLiteral("cp -a demo antes; mount -t tmpfs -o size=$(( $(du -sk antes | cut -f1) + "
                      "%1 ))k tmpfs demo; cp -a antes/. demo/")
           .arg(kib * 3 / 2),
       QStringLiteral("restore ") + PrimeraCopia},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    QDir(carpeta_.fichero(QStringLiteral("antes"))).removeRecursively();
    // Inside the namespace the mount is gone with the shell: what changed is read
    // there, and printed.
    const Ejecucion e = ejecutaPrograma(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("bash"), QStringLiteral("-c"),
         QStringLiteral("set -e; %1; sha256sum demo/Concurso.Mdb > suma; "
                        "set +e; faketime -f '%2' '%3' %4 --folder demo; echo \"salida $?\"; "
                        "sha256sum -c --quiet suma && echo igual; ls demo")
             .arg(caso.montaje, Reloj, QStringLiteral(ZELANDRA_CLI), caso.orden)},
        carpeta_.ruta());
    EXPECT_TRUE(e.estandar.contains(QStringLiteral("salida 2"))) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("No hay espacio suficiente en disco"))) << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("no se ha cambiado nada"), Qt::CaseInsensitive))
        << e;
    EXPECT_TRUE(e.estandar.contains(QStringLiteral("\nigual\n"))) << e;
    EXPECT_FALSE(e.estandar.contains(QStringLiteral(".restaurando"))) << e;
  }
}

}  // namespace
}  // namespace zelandra
