// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogs/categorias.h"
#include "catalogs/provincias.h"
#include "configuration/formulario.h"
#include "memory/memory_engine.h"
#include "support/acceso_prueba.h"
#include "support/mensajes_guion.h"

#include <gtest/gtest.h>

namespace zelandra::configuration {
namespace {

// The catalogs need no database: an engine on an empty folder is enough.
class CatalogosVentana : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the form takes the engine and the
  // messages, and e refers to the form's state. Moving one above what it uses would bind it to an
  // object not yet built.
  std::unique_ptr<engine::Engine> motor =
      memory::makeMemoryEngine(std::make_shared<memory::MemoryFolder>());
  testing::MensajesGuion mensajes;
  Formulario formulario{*motor, mensajes, QDate(2025, 6, 1)};
  // This access is writable, so a test can set a list's selection or a text as the user would,
  // then call the handler. Form_Load() is not called here; each test fills just the lists it
  // needs.
  EstadoVentana& e = AccesoDePrueba::estado(formulario);
};

// The two lists are parallel: one position means the same category in both, which is what lets a
// choice in either be turned into a Cabrillo name.
TEST_F(CatalogosVentana, CreaCategoriasLlenaAmbasListasALaParYProponeLaPrimeraCategoria) {
  AccesoDePrueba::CreaCategorias(formulario);

  // These must stop the test on failure, since the positions read below go up to 42.
  ASSERT_EQ(e.ListaCategorias.ListCount(), 43);
  ASSERT_EQ(e.ListaCategoriasCabrillo.ListCount(), 43);
  EXPECT_EQ(e.ListaCategorias.List(0), "SINGLE-OP ALL LOW");
  EXPECT_EQ(e.ListaCategorias.List(42), "CHECKLOG");
  EXPECT_EQ(e.ListaCategoriasCabrillo.List(0), "MONOOPERADOR MULTIBANDA BAJA POTENCIA");
  EXPECT_EQ(e.ListaCategoriasCabrillo.List(42), "LISTA DE CONTROL");
  // The Cabrillo names go to ListaCategorias, the Spanish texts to the other list.
  const auto catalogo = catalogs::categorias();
  for (int i = 0; i < 43; ++i) {
    EXPECT_EQ(e.ListaCategorias.List(i), QString::fromUtf8(catalogo[i].cabrillo));
    EXPECT_EQ(e.ListaCategoriasCabrillo.List(i), QString::fromUtf8(catalogo[i].descripcion));
  }
  // The first entry is selected in the Spanish list, while Categoria receives the Cabrillo name at
  // that position.
  EXPECT_EQ(e.ListaCategoriasCabrillo.ListIndex, 0);
  EXPECT_EQ(e.Categoria, "SINGLE-OP ALL LOW");
}

// The position links the lists: choosing 34 in the Spanish list, "MULTIOPERADOR 160M ALTA
// POTENCIA", puts entry 34 of ListaCategorias, "MULTI-ONE 160M HIGH", in Categoria.
TEST_F(CatalogosVentana, ElegirUnaCategoriaPoneEnCategoriaElNombreCabrilloDeEsaPosicion) {
  AccesoDePrueba::CreaCategorias(formulario);
  struct Caso {
    bool espanola;  // the choice is made in ListaCategoriasCabrillo
    int posicion;
    const char* esperada;
  };
  const Caso casos[] = {
      {true, 34, "MULTI-ONE 160M HIGH"},  // "MULTIOPERADOR 160M ALTA POTENCIA"
      {true, 42, "CHECKLOG"},             // "LISTA DE CONTROL"
      {true, 15, "SINGLE-OP 10M QRP"},
      {false, 5, "SINGLE-OP 80M LOW"},
      {false, 42, "CHECKLOG"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << (c.espanola ? "española " : "cabrillo ") << c.posicion);
    // No case expects this text, so a handler that did nothing would fail instead of passing on
    // the previous turn's value.
    e.Categoria = QStringLiteral("CONCURSANTE");
    if (c.espanola) {
      e.ListaCategoriasCabrillo.ListIndex = c.posicion;
      formulario.ListaCategoriasCabrillo_Click();
    } else {
      e.ListaCategorias.ListIndex = c.posicion;
      formulario.ListaCategorias_Click();
    }
    EXPECT_EQ(e.Categoria, QString::fromUtf8(c.esperada));
  }
}

// A ListIndex of -1 means that nothing is chosen. Both lists are set to it because CreaCategorias
// leaves the Spanish one on its first entry.
TEST_F(CatalogosVentana, UnaSeleccionSinEntradaElegidaNoTocaCategoria) {
  AccesoDePrueba::CreaCategorias(formulario);
  e.Categoria = QStringLiteral("CONCURSANTE");
  e.ListaCategorias.ListIndex = -1;
  e.ListaCategoriasCabrillo.ListIndex = -1;
  formulario.ListaCategorias_Click();
  formulario.ListaCategoriasCabrillo_Click();
  EXPECT_EQ(e.Categoria, "CONCURSANTE");
}

// Filling replaces what was there. If entries were merely appended, the XX and two fillings would
// leave 1 + 51 + 51 = 103 codes, and the names, with no such extra entry, would number 102.
TEST_F(CatalogosVentana, CreaMatriculasLlenaCodigosYNombresALaParUnaVezHubieraLoQueHubiera) {
  e.ListaMatricula.AddItem(QStringLiteral("XX"));
  AccesoDePrueba::CreaMatriculas(formulario);
  AccesoDePrueba::CreaMatriculas(formulario);

  const auto catalogo = catalogs::provincias();
  ASSERT_EQ(e.ListaMatricula.ListCount(), 51);
  ASSERT_EQ(e.ListaProvMatricula.ListCount(), 51);
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(e.ListaMatricula.List(i), QString::fromUtf8(catalogo[i].matricula));
    EXPECT_EQ(e.ListaProvMatricula.List(i), QString::fromUtf8(catalogo[i].nombre));
  }
}

struct CasoMatricula {
  const char* provincia;
  const char* matricula;
  // The province is both input and output: this is the name left in it after the call, changed
  // only when the input was a known variant.
  const char* provinciaDespues;
};

class ObtieneMatricula : public CatalogosVentana,
                         public ::testing::WithParamInterface<CasoMatricula> {};

// "LA RIOJA" first becomes "LOGROÑO", and that name then gives LO. "Burgos" is no variant and
// differs in case from the catalogue, so its code is empty; the start-up finds such names because
// it upper-cases them before the lookup.
TEST_P(ObtieneMatricula, NormalizaLaVarianteYLuegoBuscaEnElCatalogoExactamente) {
  AccesoDePrueba::CreaMatriculas(formulario);
  // The code is overwritten even when nothing is found, so a caller cannot be left with the code
  // of another province.
  QString matricula = QStringLiteral("XX");  // an earlier value never survives
  QString provincia = QString::fromUtf8(GetParam().provincia);
  AccesoDePrueba::ObtieneMatricula(formulario, matricula, provincia);
  EXPECT_EQ(matricula, QString::fromUtf8(GetParam().matricula));
  EXPECT_EQ(provincia, QString::fromUtf8(GetParam().provinciaDespues));
}

// The failing cases set the limits of the lookup: blanks are neither trimmed nor merged, and an
// added accent or an N for Ñ is enough to miss.
INSTANTIATE_TEST_SUITE_P(
    Casos, ObtieneMatricula,
    ::testing::Values(
        // Variants become the catalogue's name.
        CasoMatricula{"LA CORUÑA", "C", "A CORUÑA"}, CasoMatricula{"ORENSE", "OU", "OURENSE"},
        CasoMatricula{"LERIDA", "L", "LLEIDA"}, CasoMatricula{"LA RIOJA", "LO", "LOGROÑO"},
        CasoMatricula{"GIRONA", "GI", "GERONA"}, CasoMatricula{"GERONA", "GI", "GERONA"},
        CasoMatricula{"ISLAS BALEARES", "IB", "BALEARES"},
        CasoMatricula{"ILLES BALEARS", "IB", "BALEARES"},
        // Catalogue names, from first to last.
        CasoMatricula{"AVILA", "AV", "AVILA"}, CasoMatricula{"VIZCAYA", "BI", "VIZCAYA"},
        CasoMatricula{"TENERIFE", "TF", "TENERIFE"},
        CasoMatricula{"LAS PALMAS", "GC", "LAS PALMAS"}, CasoMatricula{"CEUTA", "CE", "CEUTA"},
        CasoMatricula{"MELILLA", "ML", "MELILLA"},
        // The variants are recognised in any case; the catalogue only exactly.
        CasoMatricula{"la coruña", "C", "A CORUÑA"},
        CasoMatricula{"Illes Balears", "IB", "BALEARES"}, CasoMatricula{"madrid", "", "madrid"},
        CasoMatricula{"Burgos", "", "Burgos"},
        // Nothing found: the name stays as it was.
        CasoMatricula{"", "", ""}, CasoMatricula{"ÁVILA", "", "ÁVILA"},
        CasoMatricula{"LAS  PALMAS", "", "LAS  PALMAS"}, CasoMatricula{" MADRID", "", " MADRID"},
        CasoMatricula{"SANTA CRUZ DE TENERIFE", "", "SANTA CRUZ DE TENERIFE"},
        CasoMatricula{"LA CORUNA", "", "LA CORUNA"}));

}  // namespace
}  // namespace zelandra::configuration
