#include "window/mensajes_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zelandra {
namespace {

using namespace configuration;

// Shows `mensaje` through MensajesQt; once the box is open, `responde` looks at it
// and answers it. A box that is never answered is closed after a few seconds so
// that a fault fails the test instead of hanging it.
Respuesta muestraYResponde(const Mensaje& mensaje,
                           const std::function<void(QMessageBox&)>& responde) {
  bool abierta = false;
  int esperas = 0;
  QTimer vigia;
  vigia.setInterval(10);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (caja && !abierta) {
      abierta = true;
      responde(*caja);
    } else if (++esperas > 500 && caja) {
      ADD_FAILURE() << "la caja no se cerró: " << caja->text().toStdString();
      caja->done(0);
    }
  });
  vigia.start();
  const Respuesta respuesta = MensajesQt().muestra(mensaje);
  EXPECT_TRUE(abierta) << "no se vio ninguna caja";
  return respuesta;
}

QStringList textosBotones(const QMessageBox& caja) {
  QStringList textos;
  for (const QAbstractButton* b : caja.buttons()) textos.append(b->text());
  std::sort(textos.begin(), textos.end());
  return textos;
}

struct Caso {
  const char* nombre;
  Mensaje mensaje;
  QString tituloVisto;
  QMessageBox::Icon icono;
  QStringList botones;  // sorted
  QString porDefecto;
  // How the user answers: the text of the button clicked, or else a key.
  QString pulsa;
  Qt::Key tecla;
  Respuesta respuesta;
};

class MensajesQtTest : public ::testing::TestWithParam<Caso> {};

TEST_P(MensajesQtTest, MuestraLaCajaYDevuelveLoQueSePulsa) {
  const Caso& c = GetParam();
  const Respuesta respuesta = muestraYResponde(c.mensaje, [&](QMessageBox& caja) {
    EXPECT_EQ(caja.text(), c.mensaje.texto);
    EXPECT_EQ(caja.windowTitle(), c.tituloVisto);
    EXPECT_EQ(caja.icon(), c.icono);
    EXPECT_TRUE(caja.isModal());
    EXPECT_EQ(textosBotones(caja), c.botones);
    ASSERT_NE(caja.defaultButton(), nullptr);
    EXPECT_EQ(caja.defaultButton()->text(), c.porDefecto);
    if (!c.pulsa.isEmpty()) {
      for (QAbstractButton* b : caja.buttons()) {
        if (b->text() == c.pulsa) b->click();
      }
    } else {
      QTest::keyClick(&caja, c.tecla);
    }
  });
  EXPECT_EQ(respuesta, c.respuesta);
}

const QStringList SoloAceptar = {QStringLiteral("Aceptar")};
const QStringList SiYNo = {QStringLiteral("No"), QStringLiteral("Sí")};

INSTANTIATE_TEST_SUITE_P(
    Cajas, MensajesQtTest,
    ::testing::Values(
        Caso{"AvisoConElTituloDelPrograma",
             {QStringLiteral("Falta SU MATRÍCULA o el control KZU"),
              Botones::Aceptar,
              Icono::Ninguno,
              Respuesta::Aceptar,
              {}},
             QStringLiteral("ZELANDRA"),
             QMessageBox::NoIcon,
             SoloAceptar,
             QStringLiteral("Aceptar"),
             {},
             Qt::Key_Return,
             Respuesta::Aceptar},
        Caso{"ErrorConIconoCritico",
             {QStringLiteral("No se encuentra el fichero Concurso.Mdb"),
              Botones::Aceptar,
              Icono::Stop,
              Respuesta::Aceptar,
              {}},
             QStringLiteral("ZELANDRA"),
             QMessageBox::Critical,
             SoloAceptar,
             QStringLiteral("Aceptar"),
             {},
             Qt::Key_Escape,
             Respuesta::Aceptar},
        Caso{"PreguntaIntroEligeSi",
             {QStringLiteral("¿Quiere sustituirlo?"),
              Botones::SiNo,
              Icono::Pregunta,
              Respuesta::Si,
              {}},
             QStringLiteral("ZELANDRA"),
             QMessageBox::Question,
             SiYNo,
             QStringLiteral("Sí"),
             {},
             Qt::Key_Return,
             Respuesta::Si},
        Caso{"PreguntaConTituloPropioIntroEligeNo",
             {QStringLiteral("¿Borrar?"), Botones::SiNo, Icono::Pregunta, Respuesta::No,
              QStringLiteral("VERIFICAR BORRADO DE QSO")},
             QStringLiteral("VERIFICAR BORRADO DE QSO"),
             QMessageBox::Question,
             SiYNo,
             QStringLiteral("No"),
             {},
             Qt::Key_Return,
             Respuesta::No},
        Caso{"PreguntaEscapeContestaNo",
             {QStringLiteral("¿Quiere sustituirlo?"),
              Botones::SiNo,
              Icono::Pregunta,
              Respuesta::Si,
              {}},
             QStringLiteral("ZELANDRA"),
             QMessageBox::Question,
             SiYNo,
             QStringLiteral("Sí"),
             {},
             Qt::Key_Escape,
             Respuesta::No},
        Caso{"PreguntaClicEnSi",
             {QStringLiteral("¿Borrar?"), Botones::SiNo, Icono::Pregunta, Respuesta::No, {}},
             QStringLiteral("ZELANDRA"),
             QMessageBox::Question,
             SiYNo,
             QStringLiteral("No"),
             QStringLiteral("Sí"),
             Qt::Key_unknown,
             Respuesta::Si}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace zelandra
