// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line read without starting it.
#include "command_line/linea_ventana.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace zelandra::command_line {
namespace {

// Decodes each literal as UTF-8; the list holds only the arguments, without the program's name in
// front.
QStringList args(const std::vector<const char*>& lista) {
  QStringList resultado;
  for (const char* a : lista) resultado.append(QString::fromUtf8(a));
  return resultado;
}

TEST(LineaVentana, LeeLaCarpetaYRechazaLoDemas) {
  const auto leido = analizaVentana(args({"--folder", "demo", "--engine", "sqlite"}));
  ASSERT_TRUE(std::holds_alternative<OpcionesVentana>(leido));
  EXPECT_EQ(std::get<OpcionesVentana>(leido).carpeta.carpeta, QStringLiteral("demo"));
  EXPECT_EQ(std::get<OpcionesVentana>(leido).carpeta.motor, QStringLiteral("sqlite"));
  // Naming a folder leaves preguntaCarpeta false; it takes --ask-folder to set it.
  EXPECT_FALSE(std::get<OpcionesVentana>(leido).preguntaCarpeta);
  const auto pregunta = analizaVentana(args({"--ask-folder"}));
  ASSERT_TRUE(std::holds_alternative<OpcionesVentana>(pregunta));
  EXPECT_TRUE(std::get<OpcionesVentana>(pregunta).preguntaCarpeta);

  EXPECT_TRUE(std::holds_alternative<PideAyuda>(analizaVentana(args({"--help"}))));
  EXPECT_TRUE(std::holds_alternative<PideVersion>(analizaVentana(args({"--version"}))));
  // Four kinds of mistake: an option the window does not have, a positional argument, an engine it
  // does not accept and a long option behind one dash. The word configure, a command for
  // zelandra-cli, is only a stray argument here.
  for (const QStringList& malas :
       {args({"--batch"}), args({"configure"}), args({"--engine=x"}), args({"-ask-folder"})}) {
    SCOPED_TRACE(malas.join(u' ').toStdString());
    // Only the refusal is checked, not its wording.
    EXPECT_TRUE(std::holds_alternative<ErrorUso>(analizaVentana(malas)));
  }
}

TEST(LineaVentana, SuAyudaCabeEnOchentaColumnas) {
  for (const QString& texto : {textoAyudaVentana(), textoUsoVentana()}) {
    for (const QString& linea : texto.split(u'\n')) {
      // The width is counted in UTF-16 units, so an accented letter counts as one column.
      EXPECT_LE(linea.size(), 80) << linea.toStdString();
    }
  }
  // The description of --ask-folder, written as one line, is folded, not cut.
  EXPECT_TRUE(textoAyudaVentana().simplified().contains(
      QStringLiteral("pregunta cuál usar en lugar de avisar de que faltan.")));
}

}  // namespace
}  // namespace zelandra::command_line
