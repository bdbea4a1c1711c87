// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ejecuta_ventana.h"

#include "app/elige_motor.h"
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "sql/odbc_engine.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/mensajes_guion.h"
#include "window/mensajes_qt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zelandra::window {
namespace {

using namespace configuration;

using testing::BasesPrueba;
using testing::MensajesGuion;
using testing::Motor;

QApplication& aplicacion() {
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

QWidget* ventanaVisible() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("ZELANDRA") && w->isVisible()) return w;
  }
  return nullptr;
}

// Runs the program's window on what `abreBases` opens; once it is shown, `usa`
// gets it (and should close it). A window left open is closed after a few
// seconds so that a fault fails the test instead of hanging it. Returns the exit
// status; `vista` tells whether the window was shown.
int ejecuta(const AbreBases& abreBases, MensajesGuion& mensajes,
            const std::function<void(QWidget&)>& usa, bool& vista) {
  vista = false;
  int esperas = 0;
  QTimer vigia;
  vigia.setInterval(10);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* ventana = ventanaVisible();
    if (ventana && !vista) {
      vista = true;
      usa(*ventana);
    } else if (++esperas > 500 && ventana) {
      ADD_FAILURE() << "la ventana no se cerró";
      ventana->close();
    }
  });
  vigia.start();
  return ejecutaVentana(aplicacion(), abreBases, QDate(2025, 6, 1), mensajes);
}

// The same on the databases of `bases`, located as the program does.
int ejecuta(BasesPrueba& bases, MensajesGuion& mensajes, const std::function<void(QWidget&)>& usa,
            bool& vista) {
  return ejecuta(
      [&bases] {
        tesmora::BasesDeTrabajo abiertas;
        abiertas.motor = bases.otroMotor();
        abiertas.ficheros = tesmora::LocalizaFicheros(*abiertas.motor);
        return abiertas;
      },
      mensajes, usa, vista);
}

TEST(EjecutaVentanaTest, MuestraLaVentanaCentradaYCancelarTerminaBien) {
  BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      bases, mensajes,
      [](QWidget& ventana) {
        const QRect pantalla = ventana.screen()->geometry();
        const QPoint desvio = ventana.frameGeometry().center() - pantalla.center();
        EXPECT_LE(desvio.manhattanLength(), 2) << desvio.x() << "," << desvio.y();
        EXPECT_EQ(ventana.findChild<QLineEdit*>(QStringLiteral("Edicion"))->text(),
                  QStringLiteral("2025"));
        EXPECT_EQ(ventana.findChild<QLineEdit*>(QStringLiteral("Referencia"))->text(),
                  QStringLiteral("BU"));
        QTest::mouseClick(ventana.findChild<QPushButton*>(QStringLiteral("Cancelar")),
                          Qt::LeftButton);
      },
      vista);
  EXPECT_TRUE(vista);
  EXPECT_EQ(estado, EXIT_SUCCESS);
  EXPECT_TRUE(mensajes.mostrados().empty());
}

// A click that a database error stops before anything is stored is told, and the
// window waits again: the program goes on, and ends as usual when it is closed.
TEST(EjecutaVentanaTest, ErrorDelMotorEnUnClicSinCambiosSeDiceYLaVentanaSigue) {
  BasesPrueba bases(Motor::Memoria, tesmora::OpcionesMuestra{});
  MensajesGuion mensajes;
  bool vista = false;
  bool siguio = false;
  const int estado = ejecuta(
      bases, mensajes,
      [&](QWidget& ventana) {
        bases.abre(bases.ficheros().FicheroConcursos)
            ->DeleteRows(engine::Query{QStringLiteral("ControlConcursos"), {}});
        QTest::mouseClick(ventana.findChild<QPushButton*>(QStringLiteral("Aceptar")),
                          Qt::LeftButton);
        siguio = ventana.isVisible();
        QTest::mouseClick(ventana.findChild<QPushButton*>(QStringLiteral("Cancelar")),
                          Qt::LeftButton);
      },
      vista);
  EXPECT_TRUE(vista);
  EXPECT_TRUE(siguio);
  EXPECT_EQ(estado, EXIT_SUCCESS);
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_EQ(mensajes.mostrados().front().icono, Icono::Stop);
  EXPECT_TRUE(mensajes.mostrados().front().texto.contains(QStringLiteral("ControlConcursos")));
  EXPECT_EQ(ventanaVisible(), nullptr);
}

// What the program opens for a folder, as its main does: the engine chosen for it
// (the installed ODBC drivers being `instalados`), and the databases located.
AbreBases comoElPrograma(const QString& carpeta, const QStringList& instalados) {
  return [carpeta, instalados] { return app::eligeMotor(carpeta, {}, {}, instalados); };
}

// The same on a folder of the in-memory engine.
AbreBases enMemoria(const std::shared_ptr<BasesPrueba>& bases) {
  return [bases] {
    tesmora::BasesDeTrabajo abiertas;
    abiertas.motor = bases->otroMotor();
    abiertas.ficheros = tesmora::LocalizaFicheros(*abiertas.motor);
    return abiertas;
  };
}

// The sample databases in a folder on disk, with the log book "Club".
std::shared_ptr<BasesPrueba> muestraDelClub(Motor motor) {
  tesmora::OpcionesMuestra opciones;
  opciones.Libro = QStringLiteral("Club");
  return std::make_shared<BasesPrueba>(motor, opciones);
}

// The contest database of the Club's sample on disk, in the current layout (the
// start-up changes nothing in it), changed behind the program's back by
// `cambia`, which gets its path.
std::function<AbreBases()> concursosDelClub(std::function<void(const QString&)> cambia) {
  return [cambia] {
    tesmora::OpcionesMuestra opciones;
    opciones.Libro = QStringLiteral("Club");
    opciones.concursos = tesmora::DisenoConcursos::Actual;
    auto bases = std::make_shared<BasesPrueba>(Motor::Sqlite, opciones);
    cambia(QDir(bases->ruta()).filePath(bases->ficheros().FicheroConcursos));
    const AbreBases abre = comoElPrograma(bases->ruta(), {});
    return AbreBases([bases, abre] { return abre(); });
  };
}

// A start-up that fails before the window can show: how the folder is made, and
// what the one message must name.
struct FalloAlArrancar {
  const char* nombre;
  std::function<AbreBases()> prepara;  // the AbreBases keeps the folder alive
  QStringList dice;
};

class FalloAlArrancarTest : public ::testing::TestWithParam<FalloAlArrancar> {};

// Every error before the window shows is a box titled "ZELANDRA", then the program
// ends with a failure: a user who started it from the desktop reads no terminal.
TEST_P(FalloAlArrancarTest, UnaCajaYTerminaConFalloSinVentana) {
  const FalloAlArrancar& c = GetParam();
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      c.prepara(), mensajes, [](QWidget& ventana) { ventana.close(); }, vista);
  EXPECT_FALSE(vista);
  EXPECT_EQ(estado, EXIT_FAILURE);
  ASSERT_EQ(mensajes.mostrados().size(), 1u) << mensajes.textos().join(u'\n').toStdString();
  const Mensaje& error = mensajes.mostrados().front();
  EXPECT_EQ(error.icono, Icono::Stop);
  EXPECT_EQ(error.botones, Botones::Aceptar);
  EXPECT_EQ(error.tituloMostrado(), QStringLiteral("ZELANDRA"));
  for (const QString& parte : c.dice) {
    EXPECT_TRUE(error.texto.contains(parte))
        << parte.toStdString() << " no está en " << error.texto.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arranques, FalloAlArrancarTest,
    ::testing::Values(
        // The registry names a book whose files would lie outside the folder.
        FalloAlArrancar{"LibroRechazado",
                        [] {
                          auto bases = muestraDelClub(Motor::Sqlite);
                          auto registro = bases->abre(bases->ficheros().Registro);
                          auto fila = registro->OpenRecordset(QStringLiteral("LibroActual"));
                          fila->Edit();
                          fila->SetValue(QStringLiteral("LibroActual"), QStringLiteral(".."));
                          fila->Update();
                          const QString ruta = bases->ruta();
                          const AbreBases abre = comoElPrograma(ruta, {});
                          return AbreBases([bases, abre] { return abre(); });
                        },
                        {QStringLiteral("'..'")}},
        FalloAlArrancar{"FaltaLaBaseDeConcursos",
                        [] {
                          auto bases = muestraDelClub(Motor::Sqlite);
                          EXPECT_TRUE(QFile::remove(
                              QDir(bases->ruta()).filePath(bases->ficheros().FicheroConcursos)));
                          const AbreBases abre = comoElPrograma(bases->ruta(), {});
                          return AbreBases([bases, abre] { return abre(); });
                        },
                        {QStringLiteral("ConcursosDeClub.Mdb")}},
        // Damage the start-up itself never reads would otherwise show only at the
        // click: a page of a table that SQLite's own check finds broken, a table
        // that is not there.
        FalloAlArrancar{"BaseDeConcursosDanada",
                        concursosDelClub([](const QString& ruta) {
                          QFile fichero(ruta);
                          ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
                          ASSERT_TRUE(fichero.seek(6 * 4096));  // the root page of ListaCq
                          fichero.write(QByteArray(8, '\xff'));
                        }),
                        {QStringLiteral("ConcursosDeClub.Mdb"), QStringLiteral("dañad")}},
        FalloAlArrancar{
            "FaltaUnaTabla",
            concursosDelClub([](const QString& ruta) {
              QProcess sqlite;
              sqlite.start(QStringLiteral("sqlite3"), {ruta, QStringLiteral("DROP TABLE ListaCq")});
              ASSERT_TRUE(sqlite.waitForFinished());
              ASSERT_EQ(sqlite.exitCode(), 0);
            }),
            {QStringLiteral("ConcursosDeClub.Mdb"), QStringLiteral("'ListaCq'")}},
        FalloAlArrancar{"NingunaBase",
                        [] { return enMemoria(std::make_shared<BasesPrueba>(Motor::Memoria)); },
                        {QStringLiteral("Concurso.Mdb")}},
        // Tesmora holds the registry: the program does not fall back on other files.
        FalloAlArrancar{"RegistroBloqueado",
                        [] {
                          auto bases = muestraDelClub(Motor::Memoria);
                          bases->carpetaMemoria()->setLocked(bases->ficheros().Registro, true);
                          return enMemoria(bases);
                        },
                        {QStringLiteral("LibrosGuardia")}},
        // Tesmora's own Access file on a machine without the Access driver.
        FalloAlArrancar{"AccessSinControlador",
                        [] {
                          auto carpeta = std::make_shared<testing::CarpetaTemporal>();
                          QByteArray jet(2048, '\0');
                          jet.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
                          jet.replace(4, 15, QByteArray("Standard Jet DB"));
                          QFile fichero(carpeta->fichero(QStringLiteral("Concurso.Mdb")));
                          EXPECT_TRUE(fichero.open(QIODevice::WriteOnly));
                          fichero.write(jet);
                          fichero.close();
                          const AbreBases abre =
                              comoElPrograma(carpeta->ruta(), {QStringLiteral("SQLite3")});
                          return AbreBases([carpeta, abre] { return abre(); });
                        },
                        {QStringLiteral("Concurso.Mdb"), sql::AccessDriver, sql::JetDriver,
                         QStringLiteral("32 bits")}}),
    [](const ::testing::TestParamInfo<FalloAlArrancar>& caso) {
      return std::string(caso.param.nombre);
    });

TEST(EjecutaVentanaTest, SinEstacionBaseUnAvisoYTerminaSinVentana) {
  tesmora::OpcionesMuestra opciones;
  opciones.estacionBase = false;
  BasesPrueba bases(Motor::Memoria, opciones);
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      bases, mensajes, [](QWidget& ventana) { ventana.close(); }, vista);
  EXPECT_FALSE(vista);
  EXPECT_EQ(estado, EXIT_SUCCESS);
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_NE(mensajes.mostrados().front().icono, Icono::Stop);
}

// The program's own boxes, on the screen: while each one waits, the buttons that
// the click on "Aceptar y CONFIGURAR" made unavailable look unavailable.
TEST(EjecutaVentanaTest, ConLasCajasAbiertasLosBotonesSeVenNoDisponibles) {
  auto bases = std::make_shared<BasesPrueba>(Motor::Memoria, tesmora::OpcionesMuestra{});
  {
    // The same contest and edition, configured before this start.
    MensajesGuion guion;
    Formulario antes(bases->motor(), guion, QDate(2025, 6, 1));
    ASSERT_TRUE(antes.Form_Load());
    ASSERT_EQ(antes.Aceptar_Click(), ResultadoAceptar::Configurado);
    antes.Cancelar_Click();
  }

  struct Vista {
    QString texto;
    bool aceptar, cancelar;
  };
  std::vector<Vista> vistas;
  QPointer<QMessageBox> ultima;
  QPushButton* aceptar = nullptr;
  QPushButton* cancelar = nullptr;
  bool pulsado = false;
  int esperas = 0;
  QTimer vigia;
  vigia.setInterval(10);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* ventana = ventanaVisible();
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (caja && caja != ultima) {
      // Each box once: it is answered Yes (replace, confirm), or OK.
      ultima = caja;
      vistas.push_back({caja->text(), aceptar->isEnabled(), cancelar->isEnabled()});
      QAbstractButton* si = caja->button(QMessageBox::Yes);
      (si ? si : caja->button(QMessageBox::Ok))->click();
    } else if (ventana && !pulsado) {
      pulsado = true;
      aceptar = ventana->findChild<QPushButton*>(QStringLiteral("Aceptar"));
      cancelar = ventana->findChild<QPushButton*>(QStringLiteral("Cancelar"));
      // Clicked from outside this handler: the boxes' own loops must find the
      // timer free to see them.
      QTimer::singleShot(0, aceptar, [aceptar] { QTest::mouseClick(aceptar, Qt::LeftButton); });
    } else if (ventana && !caja && vistas.size() == 3) {
      EXPECT_FALSE(aceptar->isEnabled());
      EXPECT_TRUE(cancelar->isEnabled());
      QTest::mouseClick(cancelar, Qt::LeftButton);
    } else if (++esperas > 1000) {
      ADD_FAILURE() << "no terminó";
      if (caja) caja->reject();
      if (ventana) ventana->close();
    }
  });
  vigia.start();
  MensajesQt cajas;
  const int estado = ejecutaVentana(aplicacion(), enMemoria(bases), QDate(2025, 6, 1), cajas);

  EXPECT_EQ(estado, EXIT_SUCCESS);
  ASSERT_EQ(vistas.size(), 3u);
  EXPECT_TRUE(vistas[0].texto.startsWith(QStringLiteral(" Ya hay configurado")));
  EXPECT_EQ(vistas[1].texto, QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO"));
  EXPECT_EQ(vistas[2].texto, QStringLiteral("El concurso ha sido configurado"));
  for (const Vista& v : vistas) {
    EXPECT_FALSE(v.aceptar) << v.texto.toStdString();
    EXPECT_FALSE(v.cancelar) << v.texto.toStdString();
  }
}

}  // namespace
}  // namespace zelandra::window
