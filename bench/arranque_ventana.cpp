// SPDX-License-Identifier: GPL-3.0-or-later
// Time from the start of main to the first paint of a window: the ZELANDRA window
// on the databases of a folder (start-up included: the engine's choice, locating,
// upgrades, base
// station), or a bare Qt window of the same size, the floor. Prints milliseconds.
//
//   arranque_ventana zelandra DIR
//   arranque_ventana vacia
#include "app/elige_motor.h"
#include "configuration/formulario.h"
#include "window/mensajes_qt.h"
#include "window/ventana_zelandra.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTextStream>
#include <QWidget>

#include <cstdlib>

namespace {

// Prints the time and ends the program at the watched widget's first paint.
class PrimerPintado : public QObject {
 public:
  explicit PrimerPintado(const QElapsedTimer& reloj) : reloj_(reloj) {}

  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Paint && !visto_) {
      visto_ = true;
      QTextStream(stdout) << reloj_.nsecsElapsed() / 1.0e6 << "\n";
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(objeto, evento);
  }

 private:
  const QElapsedTimer& reloj_;
  bool visto_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer reloj;
  reloj.start();
  QApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  PrimerPintado primerPintado(reloj);

  if (argumentos.size() == 2 && argumentos[1] == QLatin1String("vacia")) {
    QWidget ventana;
    const double dpi = ventana.screen()->logicalDotsPerInch();
    ventana.setFixedSize(qRound(11985 * dpi / 1440), qRound(8670 * dpi / 1440));
    ventana.installEventFilter(&primerPintado);
    ventana.show();
    return app.exec();
  }
  if (argumentos.size() == 3 && argumentos[1] == QLatin1String("zelandra")) {
    const zelandra::tesmora::BasesDeTrabajo bases =
        zelandra::app::eligeMotor(argumentos[2], {}, {});
    zelandra::window::MensajesQt mensajes;
    zelandra::configuration::Formulario formulario(*bases.motor, mensajes, QDate::currentDate(),
                                                   bases.ficheros);
    zelandra::window::VentanaZelandra ventana(formulario, mensajes);
    ventana.centra();
    if (!formulario.Form_Load()) return EXIT_FAILURE;
    ventana.muestraEstado();
    ventana.installEventFilter(&primerPintado);
    ventana.show();
    return app.exec();
  }
  QTextStream(stderr) << "uso: arranque_ventana zelandra CARPETA | arranque_ventana vacia\n";
  return 64;
}
