// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/copias_seguridad.h"

#include "engine/engine_error.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::tesmora {
namespace {

using testing::BasesPrueba;
using testing::Motor;

const QDateTime kMomento(QDate(2025, 12, 31), QTime(23, 30, 0));
const QByteArray kSqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(84, 0);

void creaFichero(const QString& ruta, const QByteArray& contenido = "x") {
  QFile fichero(ruta);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(contenido);
}

TEST(NombreDeCopia, LlevaElMomentoYElNumeroAntesDeLaExtension) {
  const struct {
    const char* base;
    int numero;
    const char* nombre;
  } casos[] = {
      {"Concurso.Mdb", 1, "Concurso-20251231-233000-1.Mdb"},
      {"Concurso.Mdb", 12, "Concurso-20251231-233000-12.Mdb"},
      {"ConcursosDeClub 2008.Mdb", 3, "ConcursosDeClub 2008-20251231-233000-3.Mdb"},
      {"v1.2.mdb", 1, "v1.2-20251231-233000-1.mdb"},
      {"LibrosGuardia", 2, "LibrosGuardia-20251231-233000-2"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(nombreDeCopia(QString::fromUtf8(caso.base), kMomento, caso.numero),
              QString::fromUtf8(caso.nombre));
  }
}

// A copy is a regular file named as one whose content is a database; they come
// database by database, the one made last (highest number) first, whatever the
// moments in their names say.
TEST(CopiasDe, SoloLasCopiasDeCadaBaseDeLaUltimaALaPrimera) {
  testing::CarpetaTemporal carpeta;
  const QString copias = carpeta.fichero(CarpetaCopias);
  ASSERT_TRUE(QDir().mkpath(copias));
  for (const char* nombre : {"Concurso-20251231-233000-1.Mdb", "Concurso-20190101-000000-2.Mdb",
                             "Concurso-20240101-000000.Mdb",  // an older version's name: number 0
                             "ConcursosDeClub 2008-20250601-101010-1.Mdb"}) {
    creaFichero(copias + u'/' + QString::fromUtf8(nombre), kSqlite);
  }
  // Not copies: a copy being written, a text named as a copy, another name, a
  // date that is none, a link and a folder named as copies.
  creaFichero(copias + QStringLiteral("/Concurso-20251231-233001-3.Mdb.parcial"), kSqlite);
  creaFichero(copias + QStringLiteral("/Concurso-20251231-233002-4.Mdb"), "notas\n");
  creaFichero(copias + QStringLiteral("/notas.txt"), kSqlite);
  creaFichero(copias + QStringLiteral("/Concurso-20251399-999999-5.Mdb"), kSqlite);
  creaFichero(carpeta.fichero(QStringLiteral("fuera.Mdb")), kSqlite);
  ASSERT_TRUE(QFile::link(carpeta.fichero(QStringLiteral("fuera.Mdb")),
                          copias + QStringLiteral("/Concurso-20251231-233003-6.Mdb")));
  ASSERT_TRUE(QDir().mkpath(copias + QStringLiteral("/Concurso-20251231-233004-7.Mdb")));

  QStringList vistas;
  for (const Copia& copia : copiasDe(carpeta.ruta())) {
    vistas.append(copia.fichero + QLatin1Char('>') + copia.base);
  }
  EXPECT_EQ(vistas, (QStringList{"Concurso-20190101-000000-2.Mdb>Concurso.Mdb",
                                 "Concurso-20251231-233000-1.Mdb>Concurso.Mdb",
                                 "Concurso-20240101-000000.Mdb>Concurso.Mdb",
                                 "ConcursosDeClub 2008-20250601-101010-1.Mdb>ConcursosDeClub "
                                 "2008.Mdb"}));
  EXPECT_TRUE(copiasDe(carpeta.fichero(QStringLiteral("no-existe"))).empty());
}

class CopiasEnCarpetaTest : public ::testing::Test {
 protected:
  // One run's copy of the contest database taken at `momento`; its changes
  // committed when `guardada`.
  void copiaA(const QDateTime& momento, bool guardada = true) {
    CopiasEnCarpeta copias(bases_.ruta(), [momento] { return momento; });
    std::unique_ptr<engine::Database> base = bases_.abre(bases_.ficheros().FicheroConcursos);
    copias.antesDeCambiar(*base);
    copias.antesDeCambiar(*base);  // once a run, however often it is asked
    EXPECT_EQ(copias.hechas().size(), 1u);
    if (guardada) copias.cambiosGuardados();
  }

  QStringList ficheros() const {
    QStringList lista;
    for (const Copia& copia : copiasDe(bases_.ruta())) lista.append(copia.fichero);
    return lista;
  }

  QString enCopias(const QString& nombre) const {
    return bases_.ruta() + u'/' + CarpetaCopias + u'/' + nombre;
  }

  BasesPrueba bases_{Motor::Sqlite, OpcionesMuestra{}};
};

TEST_F(CopiasEnCarpetaTest, GuardaLasDiezUltimasDeCadaBase) {
  // Another database's copy is none of this one's ten.
  ASSERT_TRUE(QDir().mkpath(bases_.ruta() + u'/' + CarpetaCopias));
  creaFichero(enCopias(QStringLiteral("Otra-20200101-000000-1.Mdb")), kSqlite);
  for (int minuto = 0; minuto < 12; ++minuto) copiaA(kMomento.addSecs(60 * minuto));

  QStringList esperadas;
  for (int n = 12; n >= 3; --n) {
    esperadas.append(
        nombreDeCopia(QStringLiteral("Concurso.Mdb"), kMomento.addSecs(60 * (n - 1)), n));
  }
  esperadas.append(QStringLiteral("Otra-20200101-000000-1.Mdb"));
  EXPECT_EQ(ficheros(), esperadas);
}

// The clock says nothing about which copy is the newest: one made in the same
// second as others, or under a clock set back, is the last made, and the rotation
// keeps it.
TEST_F(CopiasEnCarpetaTest, LaUltimaCopiaSeGuardaDigaLoQueDigaElReloj) {
  for (int vez = 0; vez < 11; ++vez) copiaA(kMomento);
  copiaA(QDateTime(QDate(2019, 6, 1), QTime(8, 0, 0)));
  const QStringList vistas = ficheros();
  ASSERT_EQ(vistas.size(), 10);
  EXPECT_EQ(vistas.first(), QStringLiteral("Concurso-20190601-080000-12.Mdb"));
  EXPECT_EQ(vistas.last(), QStringLiteral("Concurso-20251231-233000-3.Mdb"));
}

// A run whose changes were never committed changed nothing: its copy goes when
// the run ends, and no older copy went for it.
TEST_F(CopiasEnCarpetaTest, LaCopiaDeUnaEjecucionQueNoCambioNadaNoQueda) {
  for (int vez = 0; vez < 10; ++vez) copiaA(kMomento);
  const QStringList antes = ficheros();
  copiaA(kMomento, false);
  EXPECT_EQ(ficheros(), antes);
}

TEST_F(CopiasEnCarpetaTest, SinCarpetaDeCopiasDiceQueNoSeHaCambiadoNada) {
  creaFichero(bases_.ruta() + u'/' + CarpetaCopias);  // a file where the folder should be
  CopiasEnCarpeta copias(bases_.ruta(), [] { return kMomento; });
  EXPECT_TRUE(testing::lanza(
      [&] { copias.antesDeCambiar(*bases_.abre(bases_.ficheros().FicheroConcursos)); },
      engine::ErrorCode::EngineFailure,
      {"Concurso.Mdb", "no se ha cambiado nada", CarpetaCopias, "En su lugar hay un archivo"}));
}

// Copy numbers past what 32 bits hold go on counting; a name whose number fits in
// nothing is not taken for a copy: neither listed, nor counted, nor removed.
TEST_F(CopiasEnCarpetaTest, LosNumerosGrandesSiguenContandoYLosQueNoCabenNoSonCopias) {
  ASSERT_TRUE(QDir().mkpath(bases_.ruta() + u'/' + CarpetaCopias));
  const QString grande = QStringLiteral("Concurso-20200101-000000-2147483647.Mdb");
  const QString enorme = QStringLiteral("Concurso-20200101-000000-99999999999999999999.Mdb");
  creaFichero(enCopias(grande), kSqlite);
  creaFichero(enCopias(enorme), kSqlite);
  for (int vez = 0; vez < 11; ++vez) copiaA(kMomento);

  const QStringList vistas = ficheros();
  ASSERT_EQ(vistas.size(), 10);
  EXPECT_EQ(vistas.first(), QStringLiteral("Concurso-20251231-233000-2147483658.Mdb"));
  EXPECT_EQ(vistas.last(), QStringLiteral("Concurso-20251231-233000-2147483649.Mdb"));
  EXPECT_FALSE(QFile::exists(enCopias(grande)));  // rotated out, as the oldest
  EXPECT_TRUE(QFile::exists(enCopias(enorme)));
}

// What interrupted runs left goes once no run is at work on the folder, and not
// while one is: its copy may be the one being written.
TEST_F(CopiasEnCarpetaTest, LosRestosSeQuitanCuandoNadieTrabajaEnLaCarpeta) {
  copiaA(kMomento);
  const QStringList restos = {enCopias(QStringLiteral("Concurso-20251231-233000-9.Mdb.parcial")),
                              enCopias(QStringLiteral("Concurso-20251231-233000-9.Mdb.parcial-"
                                                      "journal")),
                              bases_.ruta() + QStringLiteral("/Concurso.Mdb.restaurando")};
  const QString ajeno = enCopias(QStringLiteral("notas.parcial.txt"));
  creaFichero(ajeno);
  {
    CopiasEnCarpeta enCurso(bases_.ruta(), [] { return kMomento; });
    enCurso.antesDeCambiar(*bases_.abre(bases_.ficheros().FicheroConcursos));
    for (const QString& resto : restos) creaFichero(resto);
    limpiaRestos(bases_.ruta());
    for (const QString& resto : restos) EXPECT_TRUE(QFile::exists(resto)) << resto.toStdString();
    enCurso.cambiosGuardados();
  }
  limpiaRestos(bases_.ruta());
  for (const QString& resto : restos) EXPECT_FALSE(QFile::exists(resto)) << resto.toStdString();
  EXPECT_TRUE(QFile::exists(ajeno));
  EXPECT_EQ(ficheros().size(), 2);
}

}  // namespace
}  // namespace zelandra::tesmora
