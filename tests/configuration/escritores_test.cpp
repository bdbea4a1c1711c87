// SPDX-License-Identifier: GPL-3.0-or-later
// The writers of the contest's lists and summary, driven one at a time on a loaded
// window, and the category label as the contest row and the summary receive it.

#include "configuration/configuracion_prueba.h"

#include <array>
#include <ostream>
#include <tuple>

namespace zelandra::testing {
namespace {

using engine::Value;

constexpr int kNumero = 62;

// ---- special stations

struct CasoEspeciales {
  const char* nombre;
  bool deCreaEspeciales;                           // the lists come from CreaEspeciales
  std::vector<std::array<const char*, 7>> listas;  // else these entries, column by column
  std::vector<Esperados> filas;
};

void PrintTo(const CasoEspeciales& caso, std::ostream* os) {
  *os << caso.nombre;
}

Esperados especial(const char* estacion, const char* prefijo, const char* distrito,
                   const char* provincia, const char* banda, std::int16_t puntos,
                   const char* puntosRef) {
  return {{QStringLiteral("NumeroOrden"), std::int32_t{kNumero}},
          {QStringLiteral("Estacion"), estacion},
          {QStringLiteral("Prefijo"), prefijo},
          {QStringLiteral("Distrito"), distrito},
          {QStringLiteral("Provincia"), provincia},
          {QStringLiteral("Banda"), banda},
          {QStringLiteral("Puntos"), puntos},
          {QStringLiteral("PuntosRef"), puntosRef}};
}

const CasoEspeciales kEspeciales[] = {
    {"LasDosDelConcurso",
     true,
     {},
     {especial("*", "*", "*", "KZU", "*", 3, "*"), especial("EH7KZU", "*", "*", "*", "*", 5, "*")}},
    {"PuntosVaciosSonCero",
     false,
     {{"EA1XX", "EA1", "EA1", "BU", "20", "", "2"}, {"*", "*", "*", "*", "*", "7", "*"}},
     {especial("EA1XX", "EA1", "EA1", "BU", "20", 0, "2"),
      especial("*", "*", "*", "*", "*", 7, "*")}},
    {"SinEntradasNingunaFila", false, {}, {}},
};

class GrabaEspecialesTest : public ::testing::TestWithParam<std::tuple<Motor, CasoEspeciales>> {};

TEST_P(GrabaEspecialesTest, UnaFilaPorEntradaConElNumeroNuevo) {
  const auto& [motor, caso] = GetParam();
  BasesPrueba bases(motor, {});
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.e().datos[Entrada::NumeroOrden] = QString::number(kNumero);
  if (caso.deCreaEspeciales) AccesoDePrueba::CreaEspeciales(p.formulario);
  for (const auto& entrada : caso.listas) {
    p.e().ListaEstEsp.AddItem(QString::fromUtf8(entrada[0]));
    p.e().ListaPreEsp.AddItem(QString::fromUtf8(entrada[1]));
    p.e().ListaDistEsp.AddItem(QString::fromUtf8(entrada[2]));
    p.e().ListaProvEsp.AddItem(QString::fromUtf8(entrada[3]));
    p.e().ListaBandaEsp.AddItem(QString::fromUtf8(entrada[4]));
    p.e().ListaPuntosEsp.AddItem(QString::fromUtf8(entrada[5]));
    p.e().ListaPuntosRefEsp.AddItem(QString::fromUtf8(entrada[6]));
  }

  AccesoDePrueba::GrabaEspeciales(p.formulario);

  const Filas filas =
      leeFilas(*bases.abre(bases.ficheros().FicheroConcursos), QStringLiteral("ListaEspeciales"));
  ASSERT_EQ(filas.size(), caso.filas.size());
  for (std::size_t i = 0; i < caso.filas.size(); ++i) {
    SCOPED_TRACE(i);
    compruebaFila(filas, i, caso.filas[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, GrabaEspecialesTest,
                         ::testing::Combine(::testing::ValuesIn(motores()),
                                            ::testing::ValuesIn(kEspeciales)),
                         nombreMotorYCaso<CasoEspeciales>);

// ---- exclusion lists

struct CasoExclusion {
  const char* nombre;
  void (*escritor)(Formulario&);
  const char* tabla;
  ListaOculta EstadoVentana::*fuente;
  const char* campo;
  std::vector<Value> entradas;  // what the source list holds, as the field stores it
  const char* marca;            // the flag field, or nullptr; compared with
                                // Referencia for provinces, Distrito for districts
  std::vector<bool> marcadas;   // the flag of each row when switched on
  int interruptor = 0;          // the position of the switch it reads: 95 or 96
};

void PrintTo(const CasoExclusion& caso, std::ostream* os) {
  *os << caso.nombre;
}

const CasoExclusion kExclusiones[] = {
    {"Provincias",
     &AccesoDePrueba::GrabaProvincias,
     "ListaProv",
     &EstadoVentana::Listaprov,
     "CodigoProv",
     {"BU", "bu", "VA", "BU"},
     "ProvExcluida",
     {true, false, false, true},
     tesmora::PosicionConcursos::ProvinciaPropiaExcluida},
    {"Distritos",
     &AccesoDePrueba::GrabaDistritos,
     "ListaDistritos",
     &EstadoVentana::ListaDistritos,
     "CodigoDistrito",
     {"EA1", "ea1", "EA1 ", "EA2", "EA1"},
     "DistritoExcluido",
     {true, false, false, false, true},
     tesmora::PosicionConcursos::DistritoPropioExcluido},
    {"Paises",
     &AccesoDePrueba::GrabaPaises,
     "ListaPaises",
     &EstadoVentana::ListaExPaises,
     "DxccExcluido",
     {"230", "281"},
     nullptr,
     {}},
    {"ZonasCq",
     &AccesoDePrueba::GrabaZonasCq,
     "ListaCq",
     &EstadoVentana::ListaExZonasCq,
     "CqExcluido",
     {std::int16_t{14}, std::int16_t{33}},
     nullptr,
     {}},
    {"Prefijos",
     &AccesoDePrueba::GrabaPrefijos,
     "ListaPrefijos",
     &EstadoVentana::ListaExPrefijos,
     "Prefijo",
     {"EA", "EH", "EB"},
     nullptr,
     {}},
};

// Runs each writer with its switch on and off. The flag fields default to True in
// these databases, so that a flag left at its default and a flag set to False
// differ. The two switches of a row are set opposite, so that a writer reading the
// other's switch fails; and the window's TablaConcursos stands on an older contest
// whose switches are the other way round: the writer must read the new contest's
// own row.
class ExclusionesTest : public ::testing::TestWithParam<std::tuple<Motor, CasoExclusion, bool>> {};

std::string nombreExclusion(const ::testing::TestParamInfo<ExclusionesTest::ParamType>& param) {
  const auto& [motor, caso, encendido] = param.param;
  return nombreMotor({motor, param.index}) + "_" + caso.nombre +
         (encendido ? "_Encendido" : "_Apagado");
}

TEST_P(ExclusionesTest, UnaFilaPorEntradaYMarcaSoloConElInterruptor) {
  const auto& [motor, caso, encendido] = GetParam();
  BasesPrueba bases(motor);
  std::vector<tesmora::DefinicionTabla> tablas =
      tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual);
  for (tesmora::DefinicionTabla& tabla : tablas) {
    for (engine::FieldDef& campo : tabla.Campos) {
      if (campo.Name == QLatin1String("ProvExcluida") ||
          campo.Name == QLatin1String("DistritoExcluido"))
        campo.DefaultValue = true;
    }
  }
  creaBases(bases.motor(), tablas);
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());

  engine::Database& base = *p.e().BaseConcursos;
  {
    std::unique_ptr<engine::Recordset> concursos = base.OpenRecordset(QStringLiteral("Concursos"));
    for (const auto& [numero, interruptores] :
         {std::pair{10, !encendido}, std::pair{kNumero, encendido}}) {
      concursos->AddNew();
      concursos->SetValue(0, std::int32_t{numero});
      const int propio = caso.interruptor == 0 ? tesmora::PosicionConcursos::ProvinciaPropiaExcluida
                                               : caso.interruptor;
      const int otro = propio == tesmora::PosicionConcursos::ProvinciaPropiaExcluida
                           ? tesmora::PosicionConcursos::DistritoPropioExcluido
                           : tesmora::PosicionConcursos::ProvinciaPropiaExcluida;
      concursos->SetValue(propio, interruptores);
      concursos->SetValue(otro, !interruptores);
      concursos->Update();
    }
  }
  p.e().TablaConcursos = base.OpenRecordset(QStringLiteral("Concursos"));
  ASSERT_EQ(p.e().TablaConcursos->GetValue(0).toText(), QStringLiteral("10"));

  p.e().datos[Entrada::NumeroOrden] = QString::number(kNumero);
  p.e().Referencia = QStringLiteral("BU");
  p.e().Distrito = QStringLiteral("EA1");
  for (const Value& entrada : caso.entradas) (p.e().*caso.fuente).AddItem(entrada.toText());

  caso.escritor(p.formulario);

  const Filas filas =
      leeFilas(*bases.abre(bases.ficheros().FicheroConcursos), QString::fromLatin1(caso.tabla));
  ASSERT_EQ(filas.size(), caso.entradas.size());
  for (std::size_t i = 0; i < caso.entradas.size(); ++i) {
    SCOPED_TRACE(i);
    Esperados esperados{{QStringLiteral("NumeroOrden"), std::int32_t{kNumero}},
                        {QString::fromLatin1(caso.campo), caso.entradas[i]}};
    if (caso.marca)
      esperados.push_back({QString::fromLatin1(caso.marca), !encendido || caso.marcadas[i]});
    compruebaFila(filas, i, esperados);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, ExclusionesTest,
                         ::testing::Combine(::testing::ValuesIn(motores()),
                                            ::testing::ValuesIn(kExclusiones), ::testing::Bool()),
                         nombreExclusion);

// With empty source lists, as in every configuration, each writer still opens its
// table: a database without it fails. (The start-up refuses such a database
// before the click: the writer is called on it directly.)
TEST(Exclusiones, SinLaTablaFallaAunqueNoHayaEntradas) {
  for (const CasoExclusion& caso : kExclusiones) {
    SCOPED_TRACE(caso.nombre);
    BasesPrueba bases(Motor::Memoria);
    std::vector<tesmora::DefinicionTabla> tablas =
        tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual);
    std::erase_if(tablas, [&](const tesmora::DefinicionTabla& t) {
      return t.Nombre == QLatin1String(caso.tabla);
    });
    creaBases(bases.motor(), tablas);
    Programa p(bases.motor());
    AccesoDePrueba::LocalizaFicheros(p.formulario);
    AccesoDePrueba::AbreBaseConcursos(p.formulario);
    p.e().datos[Entrada::NumeroOrden] = QString::number(kNumero);
    EXPECT_THROW(caso.escritor(p.formulario), engine::EngineError);
  }
}

// ---- the category label

struct CasoCategoria {
  const char* nombre;
  void (Formulario::*opcion)();
  const char* tecleada;  // typed into the emptied box after the option, or nullptr
  const char* enConcursos;
  const char* enResumen;
};

void PrintTo(const CasoCategoria& caso, std::ostream* os) {
  *os << caso.nombre;
}

// Position 49 is declared 10 characters long in these databases; the summary's
// Categoria keeps its 50.
const CasoCategoria kCategorias[] = {
    {"MasLargaSeCorta", &Formulario::Option1_Click, nullptr, "CONCURSANT", "CONCURSANTE"},
    {"MasCortaEntera", &Formulario::Option2_Click, nullptr, "ORVALIS", "ORVALIS"},
    {"JustaEntera", &Formulario::Option1_Click, "multi-op 1", "MULTI-OP 1", "MULTI-OP 1"},
    {"ConAcentoSeCortaPorCaracteres", &Formulario::Option3_Click, nullptr, "ESTACIÓN E",
     "ESTACIÓN EH7KZU"},
};

class CategoriaTest : public ::testing::TestWithParam<std::tuple<Motor, CasoCategoria>> {};

TEST_P(CategoriaTest, CortadaAlTamanoDeLaPosicion49YEnteraEnElResumen) {
  const auto& [motor, caso] = GetParam();
  BasesPrueba bases(motor);
  creaBases(bases.motor(),
            tablasCambiadas(QStringLiteral("Concursos"),
                            [](std::vector<engine::FieldDef>& campos) { campos[49].Size = 10; }));
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  (p.formulario.*caso.opcion)();
  if (caso.tecleada) {
    p.e().Categoria.clear();
    p.formulario.Teclea(Caja::Categoria, QString::fromUtf8(caso.tecleada));
  }

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  std::unique_ptr<engine::Database> base = bases.abre(bases.ficheros().FicheroConcursos);
  const Filas concursos = leeFilas(*base, QStringLiteral("Concursos"), kNumero);
  ASSERT_EQ(concursos.size(), 1u);
  EXPECT_TRUE(mismoValor(QString::fromUtf8(caso.enConcursos), concursos.filas[0][49]));
  const Filas resumen = leeFilas(*base, QStringLiteral("ResumenCabrillo"), kNumero);
  ASSERT_EQ(resumen.size(), 1u);
  EXPECT_TRUE(
      mismoValor(QString::fromUtf8(caso.enResumen), resumen.valor(0, QStringLiteral("Categoria"))));
}

INSTANTIATE_TEST_SUITE_P(Casos, CategoriaTest,
                         ::testing::Combine(::testing::ValuesIn(motores()),
                                            ::testing::ValuesIn(kCategorias)),
                         nombreMotorYCaso<CasoCategoria>);

}  // namespace
}  // namespace zelandra::testing
