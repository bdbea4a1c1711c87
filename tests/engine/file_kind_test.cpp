// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_kind.h"

#include "engine/engine_error.h"
#include "sql/sqlite_engine.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zelandra::engine {
namespace {

using testing::CarpetaTemporal;

// Checks how fileKind classifies what sits at a path, using real files, folders, pipes and links
// built in a temporary folder. A table pairs a builder function with the expected kind; each case
// gets its own folder, and the builder leaves its subject there under the name Concurso.Mdb. Kinds
// are compared through their names, so a failure prints words rather than numbers. Two more tests
// cover a file without read permission and a pipe handed to the SQLite engine.
void escribe(const QString& ruta, const QByteArray& contenido) {
  QFile fichero(ruta);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(contenido);
}

// With no default label, a compiler that warns about unhandled enumerators can point here when
// FileKind grows. The return after the switch covers values outside the list.
const char* nombre(FileKind kind) {
  switch (kind) {
    case FileKind::Sqlite:
      return "Sqlite";
    case FileKind::Access:
      return "Access";
    case FileKind::Other:
      return "Other";
    case FileKind::Folder:
      return "Folder";
    case FileKind::Special:
      return "Special";
    case FileKind::DanglingLink:
      return "DanglingLink";
    case FileKind::LinkLoop:
      return "LinkLoop";
    case FileKind::Unreadable:
      return "Unreadable";
  }
  return "?";
}

TEST(FileKind, LoQueHayEnLaRutaSeSabeSinQueNadieEspere) {
  struct Caso {
    const char* nombre;
    // Puts the subject of the case at ruta; carpeta is the folder around it, for cases that need a
    // second file or link.
    std::function<void(const QString& ruta, const QString& carpeta)> pon;
    FileKind esperado;
  };
  // The explicit length 4 keeps the zero bytes, the first of which would otherwise end the string
  // at once. The signature text therefore starts at offset 4.
  const QByteArray jet = QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(64, 0);
  const QByteArray ace = QByteArray("\x00\x01\x00\x00", 4) + "Standard ACE DB" + QByteArray(64, 0);
  const Caso casos[] = {
      {"SQLite",
       [](const QString& ruta, const QString&) {
         // The text has 15 characters plus the zero written after it; the length 16 keeps that
         // zero, and 84 more make a file of 100 bytes.
         escribe(ruta, QByteArray("SQLite format 3\0", 16) + QByteArray(84, 0));
       },
       FileKind::Sqlite},
      {"Jet", [&](const QString& ruta, const QString&) { escribe(ruta, jet); }, FileKind::Access},
      {"ACE", [&](const QString& ruta, const QString&) { escribe(ruta, ace); }, FileKind::Access},
      {"texto", [](const QString& ruta, const QString&) { escribe(ruta, "hola\n"); },
       FileKind::Other},
      {"vacío", [](const QString& ruta, const QString&) { escribe(ruta, {}); }, FileKind::Other},
      {"enlace a Jet",
       [&](const QString& ruta, const QString& carpeta) {
         escribe(carpeta + QStringLiteral("/real.mdb"), jet);
         ASSERT_TRUE(QFile::link(carpeta + QStringLiteral("/real.mdb"), ruta));
       },
       FileKind::Access},
      {"tubería",
       [](const QString& ruta, const QString&) {
         // Nobody opens the other end, so a plain blocking open for reading would not return.
         ASSERT_EQ(::mkfifo(ruta.toLocal8Bit().constData(), 0600), 0);
       },
       FileKind::Special},
      {"carpeta", [](const QString& ruta, const QString&) { ASSERT_TRUE(QDir().mkpath(ruta)); },
       FileKind::Folder},
      {"enlace a nada",
       [](const QString& ruta, const QString& carpeta) {
         ASSERT_TRUE(QFile::link(carpeta + QStringLiteral("/no-existe.mdb"), ruta));
       },
       FileKind::DanglingLink},
      {"enlace a sí mismo",
       [](const QString& ruta, const QString&) {
         // The target is relative, so it is resolved from the link's own folder and leads back to
         // the link itself.
         ASSERT_TRUE(QFile::link(QStringLiteral("Concurso.Mdb"), ruta));
       },
       FileKind::LinkLoop},
      {"dos enlaces en bucle",
       [](const QString& ruta, const QString& carpeta) {
         ASSERT_TRUE(QFile::link(QStringLiteral("otro.mdb"), ruta));
         ASSERT_TRUE(
             QFile::link(QStringLiteral("Concurso.Mdb"), carpeta + QStringLiteral("/otro.mdb")));
       },
       FileKind::LinkLoop},
      {"enlace a un enlace a nada",
       [](const QString& ruta, const QString& carpeta) {
         // The first target exists, but as a link to falta.mdb, which does not: the gap shows only
         // when the whole chain is followed.
         ASSERT_TRUE(QFile::link(QStringLiteral("otro.mdb"), ruta));
         ASSERT_TRUE(
             QFile::link(QStringLiteral("falta.mdb"), carpeta + QStringLiteral("/otro.mdb")));
       },
       FileKind::DanglingLink},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.fichero(QStringLiteral("Concurso.Mdb"));
    // A failed ASSERT inside pon ends only that function; the comparison still runs, and the trace
    // names the case.
    caso.pon(ruta, carpeta.ruta());
    EXPECT_STREQ(nombre(fileKind(ruta)), nombre(caso.esperado));
  }
}

TEST(FileKind, UnFicheroSinPermisoDeLecturaNoSePuedeLeer) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lee cualquier fichero";
  CarpetaTemporal carpeta;
  const QString ruta = carpeta.fichero(QStringLiteral("Concurso.Mdb"));
  escribe(ruta, QByteArray("SQLite format 3\0", 16));
  // Only the owner's write bit stays: the header on disk is a SQLite one, but this user cannot
  // read it.
  ASSERT_TRUE(QFile::setPermissions(ruta, QFileDevice::WriteOwner));
  EXPECT_STREQ(nombre(fileKind(ruta)), nombre(FileKind::Unreadable));
}

// A pipe named as the contest database would make any reader wait forever: the
// engine says what it is, at once.
TEST(FileKind, UnaTuberiaConNombreDeBaseSeRechazaEnseguida) {
  CarpetaTemporal carpeta;
  ASSERT_EQ(
      ::mkfifo(carpeta.fichero(QStringLiteral("Concurso.Mdb")).toLocal8Bit().constData(), 0600), 0);
  const std::unique_ptr<Engine> motor = sql::makeSqliteEngine(carpeta.ruta());
  EXPECT_TRUE(testing::lanza(
      [&] { motor->OpenDatabase(QStringLiteral("Concurso.Mdb")); }, ErrorCode::NotADatabase,
      {QStringLiteral("Concurso.Mdb"), QStringLiteral("no es un archivo normal")}));
}

}  // namespace
}  // namespace zelandra::engine
