// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pide_carpeta.h"

#include "support/carpeta_temporal.h"
#include "support/mensajes_guion.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zelandra::window {
namespace {

// What the user picks in the folder dialog, one answer each time it opens.
enum class Eleccion { SinBases, ConBases, Cancela };

// Each row scripts the answers of a fake folder dialog. The test hands pideCarpetaDeTesmora a
// callback that plays them in order, then checks the folder returned, the warnings shown and where
// each dialog opened. avisos must equal the number of SinBases entries in elecciones.
struct Caso {
  const char* nombre;
  std::vector<Eleccion> elecciones;
  Eleccion resultado;  // the folder answered (Cancela: none)
  int avisos;          // folders told to hold no databases
};

void PrintTo(const Caso& caso, std::ostream* os) {
  *os << caso.nombre;
}

class PideCarpetaTest : public ::testing::TestWithParam<Caso> {};

TEST_P(PideCarpetaTest, PreguntaHastaQueLaCarpetaTieneLasBasesOSeCancela) {
  const Caso& caso = GetParam();
  testing::CarpetaTemporal sinBases;
  testing::CarpetaTemporal conBases;
  // This file is the only difference the test makes between the two folders.
  conBases.escribe(QStringLiteral("LibrosGuardia.mdb"));
  // Every return has to deduce to QString, hence QString() for a cancelled dialog.
  auto carpeta = [&](Eleccion e) {
    switch (e) {
      case Eleccion::SinBases:
        return sinBases.ruta();
      case Eleccion::ConBases:
        return conBases.ruta();
      case Eleccion::Cancela:
        return QString();
    }
    return QString();
  };

  testing::MensajesGuion mensajes;
  QStringList abiertoEn;
  std::size_t respuesta = 0;
  const QString elegida = pideCarpetaDeTesmora(
      QStringLiteral("/inicio"),
      [&](const QString& inicial) {
        abiertoEn.append(inicial);
        // Once the script runs out the callback answers as a cancelled dialog, so one question too
        // many neither reads past the vector nor loops for ever.
        return respuesta < caso.elecciones.size() ? carpeta(caso.elecciones[respuesta++])
                                                  : QString();
      },
      mensajes);

  EXPECT_EQ(elegida, carpeta(caso.resultado));
  // An answer left unread means the asking stopped too early.
  EXPECT_EQ(respuesta, caso.elecciones.size());
  ASSERT_EQ(mensajes.mostrados().size(), std::size_t(caso.avisos));
  for (const auto& m : mensajes.mostrados()) {
    EXPECT_EQ(m.texto, textoCarpetaSinBases(sinBases.ruta()));
    // The comparison above uses the program's own text function, so it would pass even if that
    // text left out the folder; this checks the path itself.
    EXPECT_TRUE(m.texto.contains(QDir::toNativeSeparators(sinBases.ruta())));
  }
  // The dialog opens first where the program looked, then where the user was.
  ASSERT_FALSE(abiertoEn.isEmpty());
  EXPECT_EQ(abiertoEn.front(), QStringLiteral("/inicio"));
  // With SinBases, SinBases, Cancela the dialog opens three times: at /inicio, then twice at the
  // rejected folder.
  for (qsizetype i = 1; i < abiertoEn.size(); ++i) EXPECT_EQ(abiertoEn[i], sinBases.ruta());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PideCarpetaTest,
    ::testing::Values(Caso{"con_bases_a_la_primera", {Eleccion::ConBases}, Eleccion::ConBases, 0},
                      Caso{"cancelada", {Eleccion::Cancela}, Eleccion::Cancela, 0},
                      Caso{"sin_bases_y_luego_con_bases",
                           {Eleccion::SinBases, Eleccion::ConBases},
                           Eleccion::ConBases,
                           1},
                      Caso{"sin_bases_dos_veces_y_cancelada",
                           {Eleccion::SinBases, Eleccion::SinBases, Eleccion::Cancela},
                           Eleccion::Cancela,
                           2}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace zelandra::window
