#include "window/ejecuta_ventana.h"

#include "database/engine_error.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace zelandra {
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
        database::BasesDeTrabajo abiertas;
        abiertas.motor = bases.otroMotor();
        abiertas.ficheros = database::LocalizaFicheros(*abiertas.motor);
        return abiertas;
      },
      mensajes, usa, vista);
}

TEST(EjecutaVentanaTest, MuestraLaVentanaCentradaYCancelarTerminaBien) {
  BasesPrueba bases(Motor::Memoria, database::OpcionesMuestra{});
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

TEST(EjecutaVentanaTest, ErrorDelMotorEnUnClicTerminaConFallo) {
  BasesPrueba bases(Motor::Memoria, database::OpcionesMuestra{});
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      bases, mensajes,
      [&](QWidget& ventana) {
        bases.abre(bases.ficheros().FicheroConcursos)
            ->DeleteRows(database::Query{QStringLiteral("ControlConcursos"), {}});
        QTest::mouseClick(ventana.findChild<QPushButton*>(QStringLiteral("Aceptar")),
                          Qt::LeftButton);
      },
      vista);
  EXPECT_TRUE(vista);
  EXPECT_EQ(estado, EXIT_FAILURE);
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_EQ(mensajes.mostrados().front().icono, Icono::Stop);
  EXPECT_EQ(ventanaVisible(), nullptr);
}

TEST(EjecutaVentanaTest, ErrorDelMotorAlArrancarSeMuestraYTerminaSinVentana) {
  BasesPrueba vacia(Motor::Memoria);  // no databases at all
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      vacia, mensajes, [](QWidget& ventana) { ventana.close(); }, vista);
  EXPECT_FALSE(vista);
  EXPECT_EQ(estado, EXIT_FAILURE);
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_EQ(mensajes.mostrados().front().icono, Icono::Stop);
  EXPECT_TRUE(mensajes.mostrados().front().texto.contains(QStringLiteral("Concurso.Mdb")))
      << mensajes.mostrados().front().texto.toStdString();
}

// Choosing the engine reads the registry before the window exists: what fails
// there is shown in a box all the same, not only on a terminal nobody sees.
TEST(EjecutaVentanaTest, UnErrorAlAbrirLasBasesSeMuestraYTerminaSinVentana) {
  MensajesGuion mensajes;
  bool vista = false;
  const int estado = ejecuta(
      []() -> database::BasesDeTrabajo { throw database::invalidBookName(QStringLiteral("..")); },
      mensajes, [](QWidget& ventana) { ventana.close(); }, vista);
  EXPECT_FALSE(vista);
  EXPECT_EQ(estado, EXIT_FAILURE);
  ASSERT_EQ(mensajes.mostrados().size(), 1u);
  EXPECT_EQ(mensajes.mostrados().front().icono, Icono::Stop);
  EXPECT_EQ(mensajes.mostrados().front().tituloMostrado(), QStringLiteral("ZELANDRA"));
  EXPECT_TRUE(mensajes.mostrados().front().texto.contains(QStringLiteral("'..'")))
      << mensajes.mostrados().front().texto.toStdString();
}

TEST(EjecutaVentanaTest, SinEstacionBaseUnAvisoYTerminaSinVentana) {
  database::OpcionesMuestra opciones;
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

}  // namespace
}  // namespace zelandra
