// SPDX-License-Identifier: GPL-3.0-or-later
// zelandra-cli's commands run in the test's own process, on databases the test
// chooses: what they print and the statuses they end with.
#include "cli/ejecuta.h"

#include "cli/comprueba.h"
#include "sql/sqlite_engine.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "tesmora/localiza_ficheros.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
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

  // Standard error is a terminal, on a clock that moves half a second at each look.
  void enTerminal() {
    entorno_.erroresEnTerminal = true;
    entorno_.reloj = [this] { return ahora_ += 500; };
  }

  QString salida;
  QString errores;
  QStringList carpetas;

 private:
  qint64 ahora_ = 0;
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

  // The window's question on standard output, as the window asks it; what to do
  // about it on standard error.
  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure")}), SalidaYaConfigurado);
  EXPECT_TRUE(programa.salida.startsWith(Ficheros + QStringLiteral(" Ya hay configurado")));
  EXPECT_EQ(programa.errores,
            QStringLiteral("zelandra-cli: el concurso ZELANDRA, edición 2025, ya está configurado "
                           "con el número 62; --replace lo sustituye por esta configuración\n"));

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
  EXPECT_TRUE(programa.errores.startsWith(QStringLiteral("Uso: zelandra-cli configure ")))
      << programa.errores.toStdString();
  EXPECT_TRUE(programa.errores.endsWith(
      QStringLiteral("\nzelandra-cli: opción desconocida: '--replce'; ¿quería decir "
                     "'--replace'?\n")))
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

// Whatever stops a command, standard error ends with exactly one line of the
// program's, which says what happened; nothing else there carries its name.
TEST(EjecutaPrincipal, CadaRechazoAcabaConUnaLineaDelPrograma) {
  struct Caso {
    QStringList argumentos;
    bool estacionBase;
    int salida;
    const char* linea;  // the start of the program's line, after "zelandra-cli: "
  };
  const QString configure = QStringLiteral("configure");
  const Caso casos[] = {
      {{configure},
       false,
       SalidaNoConfigurado,
       "no hay estación base en el libro 'RadioLog.Mdb': defínala en el Módulo Estación Base"},
      {{configure, QStringLiteral("--location"), QStringLiteral("other-district")},
       true,
       SalidaNoConfigurado,
       "falta el distrito desde donde se sale: con --location other-district"},
      {{configure, QStringLiteral("--reference=")},
       true,
       SalidaNoConfigurado,
       "falta la referencia: dígala con --reference"},
      {{configure, QStringLiteral("--reference"), QStringLiteral("ABCDEF")},
       true,
       SalidaNoConfigurado,
       "La referencia 'ABCDEF' tiene 6 caracteres"},
      {{configure, QStringLiteral("--particpant"), QStringLiteral("club")},
       true,
       command_line::SalidaUsoIncorrecto,
       "opción desconocida: '--particpant'; ¿quería decir"},
      {{QStringLiteral("configre")},
       true,
       command_line::SalidaUsoIncorrecto,
       "orden desconocida: 'configre'; ¿quería decir 'configure'?"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.argumentos.join(u' ').toStdString());
    tesmora::OpcionesMuestra muestra;
    muestra.estacionBase = caso.estacionBase;
    BasesPrueba bases(Motor::Memoria, muestra);
    Programa programa(bases);

    EXPECT_EQ(programa.ejecuta(caso.argumentos), caso.salida) << programa.errores.toStdString();
    ASSERT_TRUE(programa.errores.endsWith(u'\n')) << programa.errores.toStdString();
    const QStringList lineas = programa.errores.chopped(1).split(u'\n');
    EXPECT_TRUE(lineas.constLast().startsWith(QStringLiteral("zelandra-cli: ") +
                                              QString::fromUtf8(caso.linea)))
        << programa.errores.toStdString();
    EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("^zelandra-cli: "))).size(), 1)
        << programa.errores.toStdString();
  }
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

// On a terminal the check's progress comes and goes on standard error, and what
// the check reports is what it reports anywhere else.
TEST(EjecutaAvance, EnUnTerminalCheckMuestraSuAvanceYLoBorraAntesDeInformar) {
  BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
  Programa programa(bases);
  const int estado = programa.ejecuta({QStringLiteral("check")});
  const QString informe = programa.salida;
  ASSERT_EQ(programa.errores, QString());

  programa.enTerminal();
  EXPECT_EQ(programa.ejecuta({QStringLiteral("check")}), estado);
  EXPECT_EQ(programa.salida, informe);
  EXPECT_TRUE(programa.errores.startsWith(QStringLiteral("\rComprobando 'Concurso.Mdb': ")))
      << programa.errores.toStdString();
  // Wiped: the last thing written leaves the cursor at the start of a blank line.
  const qsizetype ultimoRetorno = programa.errores.lastIndexOf(u'\r', -2);
  EXPECT_TRUE(programa.errores.endsWith(u'\r'));
  EXPECT_EQ(programa.errores.mid(ultimoRetorno + 1).chopped(1).trimmed(), QString())
      << programa.errores.toStdString();
}

// --quiet: nothing but errors, whatever the command, a terminal or not; a JSON
// document asked for is still written.
TEST(EjecutaAvance, QuietSoloDejaLosErroresYElJson) {
  BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
  Programa programa(bases);
  programa.enTerminal();

  EXPECT_EQ(programa.ejecuta({QStringLiteral("check"), QStringLiteral("--quiet")}),
            SalidaConProblemas);
  EXPECT_EQ(programa.salida, QString());
  EXPECT_EQ(programa.errores, QString());

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure"), QStringLiteral("-q")}),
            SalidaConfigurado);
  EXPECT_EQ(programa.salida, QString());
  EXPECT_EQ(programa.errores, QString());

  EXPECT_EQ(programa.ejecuta({QStringLiteral("configure"), QStringLiteral("--quiet")}),
            SalidaYaConfigurado);
  EXPECT_EQ(programa.salida, QString());
  EXPECT_TRUE(programa.errores.startsWith(QStringLiteral("zelandra-cli: el concurso ZELANDRA")))
      << programa.errores.toStdString();

  EXPECT_EQ(programa.ejecuta(
                {QStringLiteral("check"), QStringLiteral("--quiet"), QStringLiteral("--json")}),
            SalidaSinProblemas);  // the configuration brought the layout up to date
  EXPECT_TRUE(programa.salida.startsWith(u'{')) << programa.salida.toStdString();
  EXPECT_EQ(programa.errores, QString());
}

}  // namespace
}  // namespace zelandra::cli
