// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine_error.h"

#include <gtest/gtest.h>

namespace zelandra::engine {
namespace {

// Names and values quoted in messages come from files and databases that anyone
// may have written: a control character in them is shown, never sent raw to a
// terminal.
TEST(Legible, LosCaracteresDeControlSeMuestranEscapados) {
  struct Caso {
    QString texto;
    QString mostrado;
  };
  const Caso casos[] = {
      {QStringLiteral("Club 2008"), QStringLiteral("Club 2008")},
      {QStringLiteral("peña ÁVILA"), QStringLiteral("peña ÁVILA")},
      {QStringLiteral("Libro\n"), QStringLiteral("Libro\\n")},
      {QStringLiteral("a\tb\rc"), QStringLiteral("a\\tb\\rc")},
      {QStringLiteral("Club\x1b[2J"), QStringLiteral("Club\\u{1b}[2J")},
      {QStringLiteral("x\x7fy"), QStringLiteral("x\\u{7f}y")},
      {QString(QChar(0x202e)) + QStringLiteral("abc"), QStringLiteral("\\u{202e}abc")},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(legible(caso.texto).toStdString(), caso.mostrado.toStdString());
  }
}

TEST(Legible, LosErroresEscapanLoQueCitan) {
  const QString texto =
      fieldTooSmall(QStringLiteral("Campo\n"), QStringLiteral("Tabla"), 2, QStringLiteral("\x1b"))
          .text();
  EXPECT_FALSE(texto.contains(QLatin1Char('\n')));
  EXPECT_FALSE(texto.contains(QChar(0x1b)));
  EXPECT_TRUE(texto.contains(QStringLiteral("'Campo\\n'"))) << texto.toStdString();
}

}  // namespace
}  // namespace zelandra::engine
