// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include "support/carpeta_temporal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace zelandra::platform {
namespace {

using testing::CarpetaTemporal;

QByteArray lee(const QString& ruta) {
  QFile fichero(ruta);
  return fichero.open(QIODevice::ReadOnly) ? fichero.readAll() : QByteArray();
}

TEST(ReplaceFile, ElNuevoOcupaElLugarDelViejoYDejaDeEstarDondeEstaba) {
  CarpetaTemporal carpeta;
  carpeta.escribe("Concurso.Mdb", "viejo");
  carpeta.escribe("Concurso.Mdb.restaurando", "nuevo");
  EXPECT_EQ(
      replaceFile(carpeta.fichero("Concurso.Mdb.restaurando"), carpeta.fichero("Concurso.Mdb")),
      Failure());
  EXPECT_EQ(lee(carpeta.fichero("Concurso.Mdb")), "nuevo");
  EXPECT_FALSE(QFile::exists(carpeta.fichero("Concurso.Mdb.restaurando")));
}

// A failure leaves both files as they were and says why in Spanish.
TEST(ReplaceFile, UnFalloLoDiceYNoTocaNada) {
  CarpetaTemporal carpeta;
  carpeta.escribe("Concurso.Mdb", "viejo");
  const Failure sinOrigen =
      replaceFile(carpeta.fichero("no-existe"), carpeta.fichero("Concurso.Mdb"));
  EXPECT_EQ(sinOrigen, QStringLiteral("el archivo no existe"));
  EXPECT_EQ(lee(carpeta.fichero("Concurso.Mdb")), "viejo");

  // A folder with something in it where the file should go.
  ASSERT_TRUE(QDir(carpeta.ruta()).mkpath(QStringLiteral("Ocupada/dentro")));
  const Failure sobreCarpeta =
      replaceFile(carpeta.fichero("Concurso.Mdb"), carpeta.fichero("Ocupada"));
  EXPECT_FALSE(sobreCarpeta.isEmpty());
  EXPECT_EQ(lee(carpeta.fichero("Concurso.Mdb")), "viejo");

  EXPECT_EQ(flushFile(carpeta.fichero("no-existe")), QStringLiteral("el archivo no existe"));
  EXPECT_EQ(flushFile(carpeta.fichero("Concurso.Mdb")), Failure());
}

// Shared holds coexist, an exclusive one excludes them, and the lock goes with
// its holder: let go of, or with the process that held it, however it ended.
TEST(TryLockFile, CompartidoConCompartidosExclusivoSoloYLiberadoAlMorir) {
  CarpetaTemporal carpeta;
  const QString bloqueo = carpeta.fichero(QStringLiteral("en-uso.bloqueo"));
  {
    const LockAttempt uno = tryLockFile(bloqueo, LockKind::Shared);
    const LockAttempt otro = tryLockFile(bloqueo, LockKind::Shared);
    ASSERT_TRUE(uno.lock);
    EXPECT_TRUE(otro.lock);
    const LockAttempt excluido = tryLockFile(bloqueo, LockKind::Exclusive);
    EXPECT_FALSE(excluido.lock);
    // Held by another: worth waiting for, so no failure.
    EXPECT_EQ(excluido.failure, Failure());
  }
  {
    const LockAttempt solo = tryLockFile(bloqueo, LockKind::Exclusive);
    ASSERT_TRUE(solo.lock);
    EXPECT_FALSE(tryLockFile(bloqueo, LockKind::Shared).lock);
  }
  EXPECT_TRUE(QFile::exists(bloqueo));

  // Another process holds it (flock(1), the same lock; the command it runs, which
  // ends with its standard input, does not), then is killed.
  QProcess otro;
  otro.start(QStringLiteral("flock"),
             {QStringLiteral("--shared"), QStringLiteral("--close"), bloqueo, QStringLiteral("sh"),
              QStringLiteral("-c"), QStringLiteral("echo dentro; exec cat")});
  ASSERT_TRUE(otro.waitForReadyRead(10000));
  EXPECT_FALSE(tryLockFile(bloqueo, LockKind::Exclusive).lock);
  otro.kill();
  ASSERT_TRUE(otro.waitForFinished(10000));
  EXPECT_TRUE(tryLockFile(bloqueo, LockKind::Exclusive).lock);
}

// A lock file that cannot be had at all is a failure with its reason, in Spanish,
// at once: nobody is going to let go of it.
TEST(TryLockFile, SinArchivoPosibleDiceElPorQue) {
  CarpetaTemporal carpeta;
  ASSERT_TRUE(QDir(carpeta.ruta()).mkdir(QStringLiteral("carpeta.bloqueo")));
  struct Caso {
    const char* fichero;
    const char* razon;
  };
  const Caso casos[] = {
      {"no-existe/en-uso.bloqueo", "el archivo no existe"},
      {"carpeta.bloqueo", "en su lugar hay una carpeta"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.fichero);
    const LockAttempt intento =
        tryLockFile(carpeta.fichero(QString::fromUtf8(caso.fichero)), LockKind::Shared);
    EXPECT_FALSE(intento.lock);
    EXPECT_EQ(intento.failure, QString::fromUtf8(caso.razon));
  }
}

TEST(JetLock, ElArchivoDeBloqueoEsElDeLaBaseEnCualquierCaja) {
  struct Caso {
    const char* fichero;  // made beside Concurso.Mdb
    bool esSuyo;
  };
  const Caso casos[] = {
      {"Concurso.ldb", true},  {"concurso.LDB", true},      {"Concurso.laccdb", true},
      {"RadioLog.ldb", false}, {"Concurso.ldb.bak", false}, {"Concurso", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.fichero);
    CarpetaTemporal carpeta;
    carpeta.escribe("Concurso.Mdb");
    carpeta.escribe(QString::fromUtf8(caso.fichero));
    const QString base = carpeta.fichero("Concurso.Mdb");
    EXPECT_EQ(jetLockFile(base),
              caso.esSuyo ? carpeta.fichero(QString::fromUtf8(caso.fichero)) : QString());
    // Here no system call tells whether another program holds it: any lock file
    // counts as held.
    EXPECT_EQ(jetLock(base), caso.esSuyo ? JetLock::Held : JetLock::None);
  }
}

TEST(OdbcinstDrivers, SeLeenLasSeccionesMenosLaDelGestor) {
  const QString texto = QStringLiteral(
      "[ODBC]\nTrace=No\n\n"
      "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n"
      "  [ Microsoft Access Driver (*.mdb, *.accdb) ]  \nDriver=x\n"
      "; [Comentado]\n[SQLite3]\n[]\n");
  EXPECT_EQ(odbcinstDrivers(texto),
            (QStringList{"SQLite3", "Microsoft Access Driver (*.mdb, *.accdb)"}));
}

// Long work shows its progress only to a user who watches: standard error on a
// terminal counts, the same stream sent to a pipe (a script reading it) does not.
TEST(StandardErrorIsTerminal, UnTerminalSiUnaTuberiaNo) {
  const int guardado = ::dup(STDERR_FILENO);
  ASSERT_GE(guardado, 0);
  const auto restaura = qScopeGuard([guardado] {
    ::dup2(guardado, STDERR_FILENO);
    ::close(guardado);
  });

  const int maestro = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(maestro, 0);
  const auto cierraMaestro = qScopeGuard([maestro] { ::close(maestro); });
  ASSERT_EQ(::grantpt(maestro), 0);
  ASSERT_EQ(::unlockpt(maestro), 0);
  const int esclavo = ::open(::ptsname(maestro), O_RDWR | O_NOCTTY);
  ASSERT_GE(esclavo, 0);
  ::dup2(esclavo, STDERR_FILENO);
  ::close(esclavo);
  EXPECT_TRUE(standardErrorIsTerminal());

  int tuberia[2];
  ASSERT_EQ(::pipe(tuberia), 0);
  ::dup2(tuberia[1], STDERR_FILENO);
  ::close(tuberia[0]);
  ::close(tuberia[1]);
  EXPECT_FALSE(standardErrorIsTerminal());
}

}  // namespace
}  // namespace zelandra::platform
