/*
 * Checks how backup copies of a database are named, listed, made and pruned. Naming and listing
 * work on plain files whose content is irrelevant; the fixture makes copies of a SQLite sample
 * database, with the clock passed in so that each timestamp is known beforehand. Its results are
 * read back through copiasDe, so those tests also rely on the parsing and newest-first order
 * checked before them.
 */
#include "database/copias_seguridad.h"

#include "database/engine_error.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::database {
namespace {

using testing::BasesPrueba;
using testing::Motor;

const QDateTime kMomento(QDate(2025, 12, 31), QTime(23, 30, 0));

// A failed ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling
// test goes on.
void creaFichero(const QString& ruta, const QByteArray& contenido = "x") {
  QFile fichero(ruta);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(contenido);
}

TEST(NombreDeCopia, LleveElMomentoAntesDeLaExtension) {
  EXPECT_EQ(nombreDeCopia(QStringLiteral("Concurso.Mdb"), kMomento),
            QStringLiteral("Concurso-20251231-233000.Mdb"));
  EXPECT_EQ(nombreDeCopia(QStringLiteral("Concurso.Mdb"), kMomento, 2),
            QStringLiteral("Concurso-20251231-233000-2.Mdb"));
  EXPECT_EQ(nombreDeCopia(QStringLiteral("ConcursosDeClub 2008.Mdb"), kMomento),
            QStringLiteral("ConcursosDeClub 2008-20251231-233000.Mdb"));
  // Only the last dot starts the extension, so the stamp goes after "v1.2".
  EXPECT_EQ(nombreDeCopia(QStringLiteral("v1.2.mdb"), kMomento),
            QStringLiteral("v1.2-20251231-233000.mdb"));
}

TEST(CopiasDe, SoloLasCopiasDeLaNuevaALaVieja) {
  testing::CarpetaTemporal carpeta;
  const QString copias = carpeta.fichero(CarpetaCopias);
  ASSERT_TRUE(QDir().mkpath(copias));
  for (const char* nombre :
       {"Concurso-20251231-233000.Mdb", "Concurso-20251231-233000-2.Mdb",
        "Concurso-20240101-000000.Mdb", "ConcursosDeClub 2008-20250601-101010.Mdb",
        // Not copies: a copy being written, another name, a date that is none.
        "Concurso-20251231-233001.Mdb.parcial", "notas.txt", "Concurso-20251399-999999.Mdb"}) {
    creaFichero(copias + u'/' + QString::fromUtf8(nombre));
  }
  QStringList vistas;
  for (const Copia& copia : copiasDe(carpeta.ruta())) {
    vistas.append(copia.fichero + QLatin1Char('>') + copia.base);
  }
  // Copies of different databases share one order by date. Within the same second the "-2" copy
  // counts as newer, so it precedes the unnumbered one.
  EXPECT_EQ(vistas,
            (QStringList{"Concurso-20251231-233000-2.Mdb>Concurso.Mdb",
                         "Concurso-20251231-233000.Mdb>Concurso.Mdb",
                         "ConcursosDeClub 2008-20250601-101010.Mdb>ConcursosDeClub 2008.Mdb",
                         "Concurso-20240101-000000.Mdb>Concurso.Mdb"}));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(copiasDe(carpeta.fichero(QStringLiteral("no-existe"))).empty());
}

class CopiasEnCarpetaTest : public ::testing::Test {
 protected:
  // One run's copy of the contest database taken at `momento`.
  void copiaA(const QDateTime& momento) {
    // Each object stands for one run, so a second call to copiaA can copy again even at the same
    // moment.
    CopiasEnCarpeta copias(bases_.ruta(), [momento] { return momento; });
    std::unique_ptr<Database> base = bases_.abre(bases_.ficheros().FicheroConcursos);
    copias.antesDeCambiar(*base);
    copias.antesDeCambiar(*base);  // once a run, however often it is asked
    EXPECT_EQ(copias.hechas().size(), 1u);
  }

  QStringList ficheros() const {
    QStringList lista;
    for (const Copia& copia : copiasDe(bases_.ruta())) lista.append(copia.fichero);
    return lista;
  }

  BasesPrueba bases_{Motor::Sqlite, OpcionesMuestra{}};
};

TEST_F(CopiasEnCarpetaTest, GuardaLasDiezMasNuevasDeCadaBase) {
  // Another database's copy is none of this one's ten.
  ASSERT_TRUE(QDir().mkpath(bases_.ruta() + u'/' + CarpetaCopias));
  creaFichero(bases_.ruta() + u'/' + CarpetaCopias + QStringLiteral("/Otra-20200101-000000.Mdb"));
  // Copies run from 23:30 to 23:41. The ten kept are minutes 2 to 11, so 23:30 and 23:31 must be
  // gone.
  for (int minuto = 0; minuto < 12; ++minuto) copiaA(kMomento.addSecs(60 * minuto));

  QStringList esperadas;
  for (int minuto = 11; minuto >= 2; --minuto) {
    esperadas.append(nombreDeCopia(QStringLiteral("Concurso.Mdb"), kMomento.addSecs(60 * minuto)));
  }
  // The oldest of all, it would be the first to go if the limit counted every database together.
  esperadas.append(QStringLiteral("Otra-20200101-000000.Mdb"));
  EXPECT_EQ(ficheros(), esperadas);
}

TEST_F(CopiasEnCarpetaTest, DosCopiasDelMismoSegundoNoSePisan) {
  copiaA(kMomento);
  copiaA(kMomento);
  EXPECT_EQ(ficheros(),
            (QStringList{"Concurso-20251231-233000-2.Mdb", "Concurso-20251231-233000.Mdb"}));
}

TEST_F(CopiasEnCarpetaTest, SinCarpetaDeCopiasDiceQueNoSeHaCambiadoNada) {
  // The file occupies the folder's name, so the copy cannot be stored and the error must reach the
  // caller before any change.
  creaFichero(bases_.ruta() + u'/' + CarpetaCopias);  // a file where the folder should be
  CopiasEnCarpeta copias(bases_.ruta(), [] { return kMomento; });
  EXPECT_TRUE(testing::lanza(
      [&] { copias.antesDeCambiar(*bases_.abre(bases_.ficheros().FicheroConcursos)); },
      ErrorCode::EngineFailure, {"Concurso.Mdb", "no se ha cambiado nada", CarpetaCopias}));
}

}  // namespace
}  // namespace zelandra::database
