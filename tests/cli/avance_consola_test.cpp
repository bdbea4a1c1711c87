// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of the command line, on a clock the test moves: silent for
// the first second of a step, drawn in place, wiped before anything else is
// written, and never when nobody watches.
#include "cli/avance_consola.h"

#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

namespace zelandra::cli {
namespace {

class AvanceConsolaTest : public ::testing::Test {
 protected:
  QString escrito() {
    texto_.flush();
    return escrito_;
  }

  qint64 ahora_ = 5000;
  QString escrito_;
  QTextStream texto_{&escrito_};
};

TEST_F(AvanceConsolaTest, UnPasoLargoSeDibujaEnSuSitioYSeBorraAlAcabar) {
  {
    AvanceConsola a(texto_, true, [this] { return ahora_; });
    a.begin(QStringLiteral("Copia de seguridad de 'Concurso.Mdb'"));
    a.advance(10, 100);
    ahora_ += AvanceConsola::Espera - 1;
    a.advance(20, 100);
    EXPECT_EQ(escrito(), QString()) << "drawn before a second had passed";

    ahora_ += 1;
    a.advance(45, 100);
    a.advance(45, 100);  // the same figure is not drawn again
    a.advance(100, 100);
    a.end();
  }
  const QString linea = QStringLiteral("Copia de seguridad de 'Concurso.Mdb': 45 %");
  EXPECT_EQ(escrito(), u'\r' + linea +
                           QStringLiteral("\rCopia de seguridad de 'Concurso.Mdb': 100 %") + u'\r' +
                           QString(linea.size() + 1, u' ') + u'\r');
}

TEST_F(AvanceConsolaTest, SinTerminalOSilenciadoNoEscribeNada) {
  AvanceConsola a(texto_, false, [this] { return ahora_; });
  a.begin(QStringLiteral("Comprobando 'Concurso.Mdb'"));
  ahora_ += 10 * AvanceConsola::Espera;
  a.advance(1, 2);
  a.end();
  EXPECT_EQ(escrito(), QString());
}

TEST_F(AvanceConsolaTest, CadaPasoEsperaSuSegundoYUnPasoNuevoBorraElAnterior) {
  AvanceConsola a(texto_, true, [this] { return ahora_; });
  a.begin(QStringLiteral("Primero"));
  ahora_ += AvanceConsola::Espera;
  a.advance(1, 2);
  a.begin(QStringLiteral("Segundo"));
  a.advance(1, 2);  // the second step has only begun
  const QString linea = QStringLiteral("Primero: 50 %");
  EXPECT_EQ(escrito(), u'\r' + linea + u'\r' + QString(linea.size(), u' ') + u'\r');
}

TEST_F(AvanceConsolaTest, UnPasoDeNombreLargoCabeEnUnaLineaDeTerminal) {
  AvanceConsola a(texto_, true, [this] { return ahora_; });
  a.begin(QStringLiteral("Copia de seguridad de '") + QString(200, u'x') + u'\'');
  ahora_ += AvanceConsola::Espera;
  a.advance(3, 4);
  const QString linea = escrito().mid(1);
  EXPECT_EQ(linea.size(), 79);
  EXPECT_TRUE(linea.endsWith(QStringLiteral(": 75 %"))) << linea.toStdString();
}

}  // namespace
}  // namespace zelandra::cli
