// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogs/categorias.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace zelandra::catalogs {
namespace {

// The expected catalogue is rebuilt from three small word tables and compared row by row with
// categorias(), in Cabrillo and in Spanish. Two operators, three powers and seven bands give 42
// rows, and the check log closes the list as row 43. The order of the entries in each table is
// therefore part of what is tested.
struct Palabras {
  const char* cabrillo;
  const char* espanol;
};

// The catalogue follows one pattern: operator, then power, then band.
constexpr Palabras kOperadores[] = {{"SINGLE-OP", "MONOOPERADOR"}, {"MULTI-ONE", "MULTIOPERADOR"}};
constexpr Palabras kPotencias[] = {
    {"LOW", "BAJA POTENCIA"}, {"HIGH", "ALTA POTENCIA"}, {"QRP", "QRP"}};
constexpr Palabras kBandas[] = {{"ALL", "MULTIBANDA"},     {"10M", "MONOBANDA 10M"},
                                {"15M", "MONOBANDA 15M"},  {"20M", "MONOBANDA 20M"},
                                {"40M", "MONOBANDA 40M"},  {"80M", "MONOBANDA 80M"},
                                {"160M", "MONOBANDA 160M"}};

TEST(Categorias, SiguenElPatronOperadorPotenciaYBandaYLuegoCheckLog) {
  const auto lista = categorias();
  // Fatal on purpose: the loops below index the list without further checks.
  ASSERT_EQ(lista.size(), 43u);

  std::size_t i = 0;
  for (const Palabras& operador : kOperadores) {
    for (const Palabras& potencia : kPotencias) {
      for (const Palabras& banda : kBandas) {
        SCOPED_TRACE(::testing::Message() << "fila " << i + 1);
        // The band is written before the power although it varies fastest. Row 1 is "SINGLE-OP ALL
        // LOW" and row 2 "SINGLE-OP 10M LOW"; the exception below falls at index 21 + 7 + 6 = 34,
        // traced as row 35.
        const QString cabrillo =
            QStringLiteral("%1 %2 %3")
                .arg(QLatin1String(operador.cabrillo), QLatin1String(banda.cabrillo),
                     QLatin1String(potencia.cabrillo));
        QString espanol = QStringLiteral("%1 %2 %3")
                              .arg(QLatin1String(operador.espanol), QLatin1String(banda.espanol),
                                   QLatin1String(potencia.espanol));
        // The one description that lacks "MONOBANDA".
        if (cabrillo == QLatin1String("MULTI-ONE 160M HIGH"))
          espanol = QStringLiteral("MULTIOPERADOR 160M ALTA POTENCIA");
        EXPECT_EQ(QString::fromUtf8(lista[i].cabrillo), cabrillo);
        EXPECT_EQ(QString::fromUtf8(lista[i].descripcion), espanol);
        ++i;
      }
    }
  }
  // Confirms that the loops used up indexes 0 to 41, leaving 42 for the check log.
  ASSERT_EQ(i, 42u);
  EXPECT_STREQ(lista[42].cabrillo, "CHECKLOG");
  EXPECT_STREQ(lista[42].descripcion, "LISTA DE CONTROL");
}

TEST(Categorias, NombresYDescripcionesSonUnicos) {
  // Each value is looked up before it is inserted, so a repeat fails at its second appearance.
  // Names and descriptions have separate sets, since either could repeat alone.
  QSet<QString> nombres, descripciones;
  for (const Categoria& c : categorias()) {
    EXPECT_FALSE(nombres.contains(QString::fromUtf8(c.cabrillo))) << c.cabrillo;
    EXPECT_FALSE(descripciones.contains(QString::fromUtf8(c.descripcion))) << c.descripcion;
    nombres.insert(QString::fromUtf8(c.cabrillo));
    descripciones.insert(QString::fromUtf8(c.descripcion));
  }
}

}  // namespace
}  // namespace zelandra::catalogs
