// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/opciones_de_qt.h"

#include <gtest/gtest.h>

namespace zelandra::window {
namespace {

// Each row pairs a command line with the two lists expected from splitting it. Together, propios
// and deQt hold each argument once, in input order, so a lost, repeated or reordered argument
// fails the comparison.
struct Caso {
  const char* nombre;
  QStringList argumentos;
  QStringList propios;
  QStringList deQt;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Caso's namespace; without
// it a failing row is printed as raw bytes.
void PrintTo(const Caso& caso, std::ostream* os) {
  *os << caso.nombre;
}

class OpcionesDeQtTest : public ::testing::TestWithParam<Caso> {};

TEST_P(OpcionesDeQtTest, QtSeLlevaLasSuyasYElProgramaElRestoEnSuOrden) {
  const Caso& c = GetParam();
  const ArgumentosSeparados separados = apartaOpcionesDeQt(c.argumentos);
  // The joined text is there because GoogleTest has no readable form of its own for a QString.
  EXPECT_EQ(separados.propios, c.propios) << separados.propios.join(u' ').toStdString();
  EXPECT_EQ(separados.deQt, c.deQt) << separados.deQt.join(u' ').toStdString();
}

// Demo plays the value of --folder, so the pair must normally stay together on the program's side.
const QString Folder = QStringLiteral("--folder");
const QString Demo = QStringLiteral("demo");

// How much an option takes depends on its form. In varias_entre_las_propias, -reverse goes alone
// while -platform and -qwindowgeometry each take the next argument, so nine arguments split into
// four for the program and five for Qt. With --style=Fusion the value is inside, so the following
// --ask-folder stays with the program. Row names become test names: keep them unique, with
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Casos, OpcionesDeQtTest,
    ::testing::Values(
        Caso{"ninguna", {Folder, Demo}, {Folder, Demo}, {}},
        Caso{"estilo_con_su_valor",
             {QStringLiteral("-style"), QStringLiteral("Fusion"), Folder, Demo},
             {Folder, Demo},
             {QStringLiteral("-style"), QStringLiteral("Fusion")}},
        Caso{"con_igual_y_con_dos_guiones",
             {QStringLiteral("--style=Fusion"), QStringLiteral("--ask-folder"),
              QStringLiteral("--stylesheet=oscuro.qss")},
             {QStringLiteral("--ask-folder")},
             {QStringLiteral("--style=Fusion"), QStringLiteral("--stylesheet=oscuro.qss")}},
        // A value that looks like an option is the value of Qt's option all the same.
        Caso{"valor_que_parece_opcion",
             {QStringLiteral("-qwindowtitle"), QStringLiteral("--folder"), Demo},
             {Demo},
             {QStringLiteral("-qwindowtitle"), QStringLiteral("--folder")}},
        Caso{
            "varias_entre_las_propias",
            {QStringLiteral("-reverse"), Folder, Demo, QStringLiteral("-platform"),
             QStringLiteral("offscreen:size=640x480"), QStringLiteral("-qwindowgeometry"),
             QStringLiteral("800x600+10+10"), QStringLiteral("--engine"), QStringLiteral("sqlite")},
            {Folder, Demo, QStringLiteral("--engine"), QStringLiteral("sqlite")},
            {QStringLiteral("-reverse"), QStringLiteral("-platform"),
             QStringLiteral("offscreen:size=640x480"), QStringLiteral("-qwindowgeometry"),
             QStringLiteral("800x600+10+10")}},
        Caso{"la_ultima_sin_valor",
             {Folder, Demo, QStringLiteral("-style")},
             {Folder, Demo},
             {QStringLiteral("-style")}},
        // Only the names Qt knows, whole: the program's own refusals still apply.
        Caso{"parecidas_no_son_de_qt",
             {QStringLiteral("-styles"), QStringLiteral("Fusion"), QStringLiteral("-reverse=1"),
              QStringLiteral("-platform=offscreen"), QStringLiteral("style")},
             {QStringLiteral("-styles"), QStringLiteral("Fusion"), QStringLiteral("-reverse=1"),
              QStringLiteral("-platform=offscreen"), QStringLiteral("style")},
             {}}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace zelandra::window
