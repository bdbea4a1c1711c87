// zelandra-cli's commands run in the test's own process, on databases the test
// chooses: what they print and the statuses they end with.
#include "cli/ejecuta.h"

#include "sql/sqlite_engine.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "tesmora/localiza_ficheros.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

namespace zelandra::cli {
namespace {

using testing::BasesPrueba;
using testing::Motor;

const QString Configurado = QStringLiteral("El concurso ha sido configurado\n");
// The files named before anything else; the test's databases have no folder.
const QString Ficheros =
    QStringLiteral("Base de datos de concursos: Concurso.Mdb\nLibro: RadioLog.Mdb\n");

// One run of the program: its two streams, and the folders it was asked to open.
class Programa {
 public:
  explicit Programa(BasesPrueba& bases)
      : salidaTexto_(&salida),
        erroresTexto_(&errores),
        entorno_{salidaTexto_, erroresTexto_, QDate(2025, 6, 1),
                 [this, &bases](const command_line::OpcionesCarpeta& carpeta) {
                   carpetas.append(carpeta.carpeta);
                   tesmora::BasesDeTrabajo abiertas;
                   abiertas.motor = bases.otroMotor();
                   abiertas.ficheros = tesmora::LocalizaFicheros(*abiertas.motor);
                   return abiertas;
                 },
                 [](const QString& carpeta) { return sql::makeSqliteEngine(carpeta); }} {}

  int ejecuta(const QStringList& argumentos) {
    salida.clear();
    errores.clear();
    const int estado = principal(argumentos, entorno_);
    salidaTexto_.flush();
    erroresTexto_.flush();
    return estado;
  }

  QString salida;
  QString errores;
  QStringList carpetas;

 private:
  QTextStream salidaTexto_;
  QTextStream erroresTexto_;
  Entorno entorno_;
};

TEST(EjecutaConfigura, ConfiguraYUnaSegundaVezSinReplaceSaleConTres) {
  BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
  Programa programa(bases);

  EXPECT_EQ(programa.ejecuta(
                {QStringLiteral("configure"), QStringLiteral("--folder"), QStringLiteral("demo")}),
            SalidaConfigurado);
  EXPECT_EQ(programa.salida, Ficheros + Configurado);
  EXPECT_EQ(programa.errores, QString());
  EXPECT_EQ(programa.carpetas, QStringList{QStringLiteral("demo")});

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure")}), SalidaYaConfigurado);
  EXPECT_TRUE(programa.salida.startsWith(Ficheros + QStringLiteral(" Ya hay configurado")));

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure"), QStringLiteral("--replace")}),
            SalidaConfigurado);
  EXPECT_TRUE(programa.salida.endsWith(Configurado));
}

TEST(EjecutaConfigura, UnErrorAlAbrirLasBasesSaleConDosYSuTexto) {
  BasesPrueba vacia(Motor::Memoria);  // no databases at all
  Programa programa(vacia);

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure")}), SalidaErrorBase);
  EXPECT_EQ(programa.salida, Ficheros);
  EXPECT_TRUE(programa.errores.contains(QStringLiteral("Concurso.Mdb")))
      << programa.errores.toStdString();
}

TEST(EjecutaPrincipal, UsoIncorrectoAyudaYVersion) {
  BasesPrueba vacia(Motor::Memoria);
  Programa programa(vacia);

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure"), QStringLiteral("--replce")}),
            command_line::SalidaUsoIncorrecto);
  EXPECT_TRUE(programa.errores.startsWith(
      QStringLiteral("zelandra-cli: opción desconocida: '--replce'\nUso: zelandra-cli configure ")))
      << programa.errores.toStdString();
  EXPECT_EQ(programa.salida, QString());
  EXPECT_TRUE(programa.carpetas.isEmpty());

  EXPECT_EQ(programa.ejecuta({QStringLiteral("help"), QStringLiteral("create-sample")}), 0);
  EXPECT_TRUE(
      programa.salida.startsWith(QStringLiteral("Uso: zelandra-cli create-sample CARPETA")));

  QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
  EXPECT_EQ(programa.ejecuta({QStringLiteral("--version")}), 0);
  EXPECT_EQ(programa.salida, QStringLiteral("zelandra-cli 9.8.7\n"));
}

TEST(EjecutaCreaMuestra, CreaLasTresBasesYNoSobrescribe) {
  BasesPrueba nada(Motor::Memoria);
  testing::CarpetaTemporal carpeta;
  Programa programa(nada);
  const QString destino = carpeta.fichero(QStringLiteral("nueva/muestra"));

  ASSERT_EQ(programa.ejecuta({QStringLiteral("create-sample"), destino}), 0)
      << programa.errores.toStdString();
  EXPECT_TRUE(programa.salida.contains(QStringLiteral("Concurso.Mdb")));
  EXPECT_TRUE(programa.salida.contains(QStringLiteral("ControlConcursos")));
  EXPECT_EQ(QDir(destino).entryList(QDir::Files).size(), 3);

  EXPECT_EQ(programa.ejecuta({QStringLiteral("create-sample"), destino}), SalidaErrorBase);
  EXPECT_FALSE(programa.errores.isEmpty());
}

}  // namespace
}  // namespace zelandra::cli
