// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/mensajes_qt.h"

#include "window/aplicacion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zelandra::window {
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

// A caption as the user reads it: the '&' before the letter of its shortcut only
// underlines that letter.
QString comoSeLee(const QString& texto) {
  return QString(texto).remove(QLatin1Char('&'));
}

QStringList textosBotones(const QMessageBox& caja) {
  QStringList textos;
  for (const QAbstractButton* b : caja.buttons()) textos.append(comoSeLee(b->text()));
  std::sort(textos.begin(), textos.end());
  return textos;
}

// The same picture: what two icons draw at one size.
bool mismoDibujo(const QIcon& uno, const QIcon& otro) {
  const QImage a = uno.pixmap(32).toImage();
  return !a.isNull() && a == otro.pixmap(32).toImage();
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
  Qt::KeyboardModifiers modificadores = Qt::NoModifier;
};

// Qt's translations as the program may find them: Spanish ones installed (the
// program's setup installs them), or none at all.
enum class Traducciones { Espanolas, Ninguna };

// Every box reads the same, and answers the same, with Qt's Spanish translations
// or without any: then the buttons are the program's own.
class MensajesQtTest : public ::testing::TestWithParam<std::tuple<Caso, Traducciones>> {
 protected:
  void SetUp() override {
    if (std::get<Traducciones>(GetParam()) == Traducciones::Ninguna) return;
    traducciones_ = instalaTraduccionesDeQt(QLocale(QLocale::Spanish, QLocale::Spain));
    ASSERT_NE(traducciones_, nullptr) << "faltan las traducciones de Qt (qt6-translations-l10n)";
    ASSERT_TRUE(botonesDeQtTraducidos());
  }

  std::unique_ptr<QTranslator> traducciones_;
};

TEST_P(MensajesQtTest, MuestraLaCajaYDevuelveLoQueSePulsa) {
  const Caso& c = std::get<Caso>(GetParam());
  const Respuesta respuesta = muestraYResponde(c.mensaje, [&](QMessageBox& caja) {
    EXPECT_EQ(caja.text(), c.mensaje.texto);
    EXPECT_EQ(caja.windowTitle(), c.tituloVisto);
    EXPECT_EQ(caja.icon(), c.icono);
    EXPECT_TRUE(caja.isModal());
    EXPECT_TRUE(mismoDibujo(caja.windowIcon(), iconoZelandra()));
    EXPECT_EQ(textosBotones(caja), c.botones);
    ASSERT_NE(caja.defaultButton(), nullptr);
    EXPECT_EQ(comoSeLee(caja.defaultButton()->text()), c.porDefecto);
    if (!c.pulsa.isEmpty()) {
      for (QAbstractButton* b : caja.buttons()) {
        if (comoSeLee(b->text()) == c.pulsa) b->click();
      }
    } else {
      // Alt and a letter go through the shortcuts of the active window.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
      QTest::keyClick(&caja, c.tecla, c.modificadores);
    }
  });
  EXPECT_EQ(respuesta, c.respuesta);
}

const QStringList SoloAceptar = {QStringLiteral("Aceptar")};
const QStringList SiYNo = {QStringLiteral("No"), QStringLiteral("Sí")};

const Caso Cajas[] = {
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
    Caso{
        "PreguntaIntroEligeSi",
        {QStringLiteral("¿Quiere sustituirlo?"), Botones::SiNo, Icono::Pregunta, Respuesta::Si, {}},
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
    Caso{
        "PreguntaEscapeContestaNo",
        {QStringLiteral("¿Quiere sustituirlo?"), Botones::SiNo, Icono::Pregunta, Respuesta::Si, {}},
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
         Respuesta::Si},
    // Alt and the underlined letter answer a question, whoever words the buttons.
    Caso{"PreguntaAltSContestaSi",
         {QStringLiteral("¿Borrar?"), Botones::SiNo, Icono::Pregunta, Respuesta::No, {}},
         QStringLiteral("ZELANDRA"),
         QMessageBox::Question,
         SiYNo,
         QStringLiteral("No"),
         {},
         Qt::Key_S,
         Respuesta::Si,
         Qt::AltModifier},
    Caso{
        "PreguntaAltNContestaNo",
        {QStringLiteral("¿Quiere sustituirlo?"), Botones::SiNo, Icono::Pregunta, Respuesta::Si, {}},
        QStringLiteral("ZELANDRA"),
        QMessageBox::Question,
        SiYNo,
        QStringLiteral("Sí"),
        {},
        Qt::Key_N,
        Respuesta::No,
        Qt::AltModifier},
};

INSTANTIATE_TEST_SUITE_P(Cajas, MensajesQtTest,
                         ::testing::Combine(::testing::ValuesIn(Cajas),
                                            ::testing::Values(Traducciones::Espanolas,
                                                              Traducciones::Ninguna)),
                         [](const ::testing::TestParamInfo<std::tuple<Caso, Traducciones>>& caso) {
                           return std::string(std::get<Caso>(caso.param).nombre) +
                                  (std::get<Traducciones>(caso.param) == Traducciones::Espanolas
                                       ? "_TraduccionesDeQt"
                                       : "_SinTraducciones");
                         });

// Where the system speaks a language Qt has, the buttons speak it as Qt's own
// dialogs do: they come from Qt's translations, not from the program.
TEST(MensajesQtIdiomaTest, LosBotonesHablanComoLasTraduccionesDeQt) {
  const auto frances = instalaTraduccionesDeQt(QLocale(QLocale::French, QLocale::France));
  ASSERT_NE(frances, nullptr) << "faltan las traducciones de Qt (qt6-translations-l10n)";
  const Respuesta respuesta = muestraYResponde(
      {QStringLiteral("¿Quiere sustituirlo?"), Botones::SiNo, Icono::Pregunta, Respuesta::Si, {}},
      [](QMessageBox& caja) {
        EXPECT_EQ(textosBotones(caja), (QStringList{QStringLiteral("Non"), QStringLiteral("Oui")}));
        QTest::keyClick(&caja, Qt::Key_Escape);
      });
  EXPECT_EQ(respuesta, Respuesta::No);
}

}  // namespace
}  // namespace zelandra::window
