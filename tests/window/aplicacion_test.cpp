// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/aplicacion.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

namespace zelandra::window {
namespace {

struct Idioma {
  const char* nombre;
  QLocale sistema;
  QString fichero;         // the catalogue of Qt's that is loaded
  bool botonesTraducidos;  // whether Qt's standard buttons then come translated
};

class TraduccionesDeQtTest : public ::testing::TestWithParam<Idioma> {};

TEST_P(TraduccionesDeQtTest, LasDelIdiomaDelSistemaOLasEspanolas) {
  const Idioma& c = GetParam();
  ASSERT_FALSE(botonesDeQtTraducidos()) << "quedaron traducciones de otra prueba";
  {
    const auto traducciones = instalaTraduccionesDeQt(c.sistema);
    ASSERT_NE(traducciones, nullptr) << "faltan las traducciones de Qt (qt6-translations-l10n)";
    EXPECT_EQ(QFileInfo(traducciones->filePath()).fileName(), c.fichero);
    EXPECT_EQ(botonesDeQtTraducidos(), c.botonesTraducidos);
  }
  // Installed for as long as the translator lives, and no longer.
  EXPECT_FALSE(botonesDeQtTraducidos());
}

INSTANTIATE_TEST_SUITE_P(
    Idiomas, TraduccionesDeQtTest,
    ::testing::Values(
        Idioma{"Espanol", QLocale(QLocale::Spanish, QLocale::Spain), "qtbase_es.qm", true},
        Idioma{"EspanolDeArgentina", QLocale(QLocale::Spanish, QLocale::Argentina), "qtbase_es.qm",
               true},
        Idioma{"Frances", QLocale(QLocale::French, QLocale::France), "qtbase_fr.qm", true},
        // Qt has no Galician: the program's own language then.
        Idioma{"GallegoSinTraduccion", QLocale(QLocale::Galician, QLocale::Spain), "qtbase_es.qm",
               true},
        // A system without a language (LANG=C), as on many servers and containers.
        Idioma{"SinIdioma", QLocale::c(), "qtbase_es.qm", true},
        // English is Qt's own: its file carries no texts, and the message boxes then
        // set their own Spanish buttons.
        Idioma{"Ingles", QLocale(QLocale::English, QLocale::UnitedStates), "qtbase_en.qm", false}),
    [](const ::testing::TestParamInfo<Idioma>& caso) { return std::string(caso.param.nombre); });

TEST(PresentaAplicacionTest, NombresDeEscritorioEIcono) {
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/zelandra/zelandra.svg")));
  const QIcon icono = iconoZelandra();
  ASSERT_FALSE(icono.isNull()) << "Qt no lee SVG (libqt6svg6)";
  // An emblem, not a blank square: opaque pixels of more than one colour.
  const QImage imagen = icono.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(imagen.size(), QSize(32, 32));
  QSet<QRgb> colores;
  for (int y = 0; y < imagen.height(); ++y) {
    for (int x = 0; x < imagen.width(); ++x) {
      if (qAlpha(imagen.pixel(x, y)) == 255) colores.insert(imagen.pixel(x, y));
    }
  }
  EXPECT_GT(colores.size(), 2);

  presentaAplicacion();
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("zelandra"));
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("zelandra"));
  EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("ORVALIS"));
  EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), icono.pixmap(32).toImage());
  // The other tests see whether the window and the boxes carry the icon themselves.
  QApplication::setWindowIcon(QIcon());
}

}  // namespace
}  // namespace zelandra::window
