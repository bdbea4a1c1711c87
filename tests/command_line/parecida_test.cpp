// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest known word to a mistyped one.
#include "command_line/parecida.h"

#include <gtest/gtest.h>

namespace zelandra::command_line {
namespace {

TEST(Parecida, DistanciaDeEdicion) {
  const struct {
    const char* a;
    const char* b;
    int distancia;
  } casos[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"configure", "configure", 0},
      {"configre", "configure", 1},  // one left out
      {"chekc", "check", 1},         // two neighbours swapped
      {"replase", "replace", 1},     // one changed
      {"REPLACE", "replace", 0},     // case ignored
      {"batch", "backups", 5},
      {"ñandú", "nandu", 2},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(distanciaDeEdicion(QString::fromUtf8(caso.a), QString::fromUtf8(caso.b)),
              caso.distancia)
        << caso.a << " / " << caso.b;
    EXPECT_EQ(distanciaDeEdicion(QString::fromUtf8(caso.b), QString::fromUtf8(caso.a)),
              caso.distancia)
        << caso.b << " / " << caso.a;
  }
}

TEST(Parecida, SoloSugiereLoQueEstaCerca) {
  const QStringList ordenes = {QStringLiteral("configure"), QStringLiteral("check"),
                               QStringLiteral("backups"), QStringLiteral("help")};
  const struct {
    const char* escrita;
    const char* sugerida;  // nullptr: none
  } casos[] = {
      {"configre", "configure"}, {"cnofigur", "configure"},  // two changes in a long word
      {"cnofgur", nullptr},                                  // three are too many
      {"hepl", "help"},          {"hlp", "help"},
      {"hx", nullptr},  // a word of two letters is anything's neighbour
      {"xyz", nullptr},          {"configure", nullptr},  // known: nothing to suggest
  };
  for (const auto& caso : casos) {
    const std::optional<QString> sugerida = parecida(QString::fromUtf8(caso.escrita), ordenes);
    if (caso.sugerida == nullptr) {
      EXPECT_FALSE(sugerida.has_value()) << caso.escrita << " -> " << sugerida->toStdString();
    } else {
      EXPECT_EQ(sugerida, QString::fromUtf8(caso.sugerida)) << caso.escrita;
    }
  }
}

}  // namespace
}  // namespace zelandra::command_line
