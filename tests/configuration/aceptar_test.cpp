// SPDX-License-Identifier: GPL-3.0-or-later
// A click on "Aceptar y CONFIGURAR" on a contest database where the contest was
// never configured: the checks of the participant's data, and everything a first
// configuration stores, read back through a fresh connection.

#include "catalogs/provincias.h"
#include "configuration/configuracion_prueba.h"

#include <functional>
#include <ostream>

namespace zelandra::testing {
namespace {

using engine::Value;

// The new contest takes the number after the last one, 61 + 1 = 62. The row in Concursos, those in
// ListaEspeciales and both fields of ControlConcursos are expected to carry it.
constexpr int kNumero = 62;  // the samples' UltimoConcurso is 61

// Searches the catalogue of provinces by name. An unknown name is recorded with ADD_FAILURE,
// because a function that returns a value cannot use ASSERT, and the empty code handed back then
// lets the test run on to its own comparison.
QString matricula(const char* provincia) {
  for (const catalogs::Provincia& p : catalogs::provincias()) {
    if (QString::fromUtf8(p.nombre) == QString::fromUtf8(provincia))
      return QString::fromUtf8(p.matricula);
  }
  ADD_FAILURE() << "provincia desconocida " << provincia;
  return {};
}

// A notice to the participant is a plain one: the Aceptar button alone, no icon and no title.
// EXPECT is used throughout so that one wrong message reports each property that differs.
void compruebaAviso(const Mensaje& m, const char* texto) {
  EXPECT_EQ(m.texto, QString::fromUtf8(texto));
  EXPECT_EQ(m.botones, Botones::Aceptar);
  EXPECT_EQ(m.icono, Icono::Ninguno);
  EXPECT_TRUE(m.titulo.isEmpty()) << m.titulo.toStdString();
}

// ---- the checks of the participant's data

struct CasoComprobacion {
  const char* nombre;
  const char* provincia;  // of the base station: "" leaves Referencia empty
  std::function<void(Formulario&)> prepara;
  ResultadoAceptar resultado;
  const char* mensaje;  // the only message shown
  // Where the click must leave the focus; Ninguno when it must not move it.
  Control foco;
};

// googletest finds this by argument-dependent lookup, because it stands in the same namespace as
// the type, and prints the case's name in place of the raw bytes of the struct.
void PrintTo(const CasoComprobacion& caso, std::ostream* os) {
  *os << caso.nombre;
}

// The order of the checks shows in the cases. With another district chosen and both boxes empty,
// the district is the one complained of; with ea3 typed, the complaint moves on to the reference.
// A single blank counts as a reference, so the text is not trimmed before the check. Staying in
// the same district asks for no district.
const CasoComprobacion kComprobaciones[] = {
    {"OtroDistritoSinDistritoNoMiraLaReferencia", "",
     [](Formulario& v) { v.DistintoDistrito_Click(); }, ResultadoAceptar::FaltaDistrito,
     "Falta el distrito desde donde se sale)", Control::Distrito},
    {"OtroDistritoSinDistrito", "BURGOS", [](Formulario& v) { v.DistintoDistrito_Click(); },
     ResultadoAceptar::FaltaDistrito, "Falta el distrito desde donde se sale)", Control::Distrito},
    {"SinReferencia", "", [](Formulario&) {}, ResultadoAceptar::FaltaReferencia,
     "Falta SU MATRÍCULA o el control KZU", Control::Referencia},
    {"SinReferenciaConDistrito", "",
     [](Formulario& v) {
       v.DistintoDistrito_Click();
       v.Teclea(Caja::Distrito, QStringLiteral("ea3"));
     },
     ResultadoAceptar::FaltaReferencia, "Falta SU MATRÍCULA o el control KZU", Control::Referencia},
    {"MismoDistritoNoPideDistrito", "BURGOS", [](Formulario& v) { v.MismoDistrito_Click(); },
     ResultadoAceptar::Configurado, "El concurso ha sido configurado", Control::Ninguno},
    {"UnBlancoEsReferencia", "",
     [](Formulario& v) { v.Teclea(Caja::Referencia, QStringLiteral(" ")); },
     ResultadoAceptar::Configurado, "El concurso ha sido configurado", Control::Ninguno},
    // Pasted text reaches the boxes as it is; what the database could not take as
    // it is stops the click before anything is written.
    {"ReferenciaPegadaConTabulador", "BURGOS",
     [](Formulario& v) { v.escribe(Caja::Referencia, QStringLiteral("A\tB")); },
     ResultadoAceptar::TextoNoAdmitido,
     "La referencia 'A\\tB' tiene un carácter de control (\\t), que no se puede guardar en la "
     "base de datos de Tesmora. Escriba el texto sin él. No se ha configurado nada.",
     Control::Referencia},
    {"DistritoPegadoQueNoCabe", "BURGOS",
     [](Formulario& v) {
       v.DistintoDistrito_Click();
       // escribe puts the text in the box as pasted. EA2 is 3 characters, the blank 1 and
       // TRANSPORTABLE 13, 17 in all against the 10 that DistritoSalida admits, so the click must
       // refuse it and not cut it short.
       v.escribe(Caja::Distrito, QStringLiteral("EA2 TRANSPORTABLE"));
     },
     ResultadoAceptar::TextoNoAdmitido,
     "El distrito 'EA2 TRANSPORTABLE' tiene 17 caracteres, y el campo DistritoSalida de la tabla "
     "Concursos admite 10 como mucho. No se ha configurado nada.",
     Control::Distrito},
};

class ComprobacionesTest : public ::testing::TestWithParam<CasoComprobacion> {};

TEST_P(ComprobacionesTest, UnMensajeYLosBotonesSegunElResultado) {
  const CasoComprobacion& caso = GetParam();
  tesmora::OpcionesMuestra opciones;
  opciones.Provincia = QString::fromUtf8(caso.provincia);
  // These checks run on the in-memory engine alone; the stored rows are tested on each engine in
  // motores().
  BasesPrueba bases(Motor::Memoria, opciones);
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  caso.prepara(p.formulario);
  // Clears the focus that loading the form or making the choices may have left, so that the focus
  // compared below is the click's own.
  p.e().foco = Control::Ninguno;
  // Taken after the choices and just before the click, so that any difference comes from the
  // click.
  const QString antes = contenido(bases);

  EXPECT_EQ(p.formulario.Aceptar_Click(), caso.resultado);

  // Nothing empties the list of messages in between, so the count also covers Form_Load and the
  // choices: they must have shown none.
  ASSERT_EQ(p.mensajes.mostrados().size(), 1u);
  compruebaAviso(p.mensajes.mostrados()[0], caso.mensaje);
  EXPECT_EQ(p.e().foco, caso.foco);
  EXPECT_EQ(p.e().CancelarDisponible, true);
  EXPECT_FALSE(p.e().cerrada);
  // A finished configuration disables the Aceptar button and must have written something; a
  // refused one leaves the button ready for another try and the databases exactly as they were.
  if (caso.resultado == ResultadoAceptar::Configurado) {
    EXPECT_FALSE(p.e().AceptarDisponible);
    EXPECT_NE(contenido(bases), antes);
  } else {
    EXPECT_TRUE(p.e().AceptarDisponible);
    EXPECT_EQ(contenido(bases), antes);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, ComprobacionesTest, ::testing::ValuesIn(kComprobaciones),
                         [](const ::testing::TestParamInfo<CasoComprobacion>& param) {
                           // The name becomes part of the test's name, where googletest accepts
                           // only letters, digits and underscores without repeats, so each nombre
                           // has to keep to that.
                           return std::string(param.param.nombre);
                         });

// ---- the stored Concursos row, position by position

struct CasoFila {
  const char* nombre;
  tesmora::DisenoConcursos concursos;
  tesmora::DisenoLibro libro;
  std::function<void(Formulario&)> elige;
  const char* referencia;  // nullptr: the registration code of the base station's province
  const char* categoria;
  const char* tipo;
  // fija and transportable are opposites in each case: SI and NO for the fixed station, NO and SI
  // for the other two locations.
  const char* fija;
  const char* transportable;
  const char* distrito;
  const char* modos;  // positions 126 to 131
};

void PrintTo(const CasoFila& caso, std::ostream* os) {
  *os << caso.nombre;
}

// Option2 and Option3 put KZU in the reference in place of the registration code, and set
// categoria and tipo together: CONCURSANTE goes with 1, ORVALIS with 3, ESTACIÓN EH7KZU with 5.
const CasoFila kFilas[] = {
    {"ConcursanteFijo", tesmora::DisenoConcursos::Antiguo, tesmora::DisenoLibro::Nuevo,
     [](Formulario&) {}, nullptr, "CONCURSANTE", "1", "SI", "NO", "", "NO"},
    {"MiembroMismoDistrito", tesmora::DisenoConcursos::Antiguo, tesmora::DisenoLibro::Nuevo,
     [](Formulario& v) {
       v.Option2_Click();
       v.MismoDistrito_Click();
     },
     "KZU", "ORVALIS", "3", "NO", "SI", "", "NO"},
    {"EstacionDelClubOtroDistrito", tesmora::DisenoConcursos::Antiguo, tesmora::DisenoLibro::Nuevo,
     [](Formulario& v) {
       v.Option3_Click();
       v.DistintoDistrito_Click();
       v.Teclea(Caja::Distrito, QStringLiteral("ea2"));
     },
     "KZU", "ESTACIÓN EH7KZU", "5", "NO", "SI", "EA2", "NO"},
    {"MiembroYLuegoEstacionDelClub", tesmora::DisenoConcursos::Antiguo, tesmora::DisenoLibro::Nuevo,
     [](Formulario& v) {
       v.Option2_Click();
       // The second click has to undo the first: the row carries 5 and not the 3 of Option2.
       v.Option3_Click();
     },
     "KZU", "ESTACIÓN EH7KZU", "5", "SI", "NO", "", "NO"},
    {"OtroDistritoYVueltaAFijo", tesmora::DisenoConcursos::Antiguo, tesmora::DisenoLibro::Nuevo,
     [](Formulario& v) {
       v.DistintoDistrito_Click();
       v.Teclea(Caja::Distrito, QStringLiteral("ea7"));
       // Going back to the fixed station must keep the ea7 typed before out of the stored row.
       v.EstacionFija_Click();
     },
     nullptr, "CONCURSANTE", "1", "SI", "NO", "", "NO"},
    {"SinModosNuevosEnElLibro", tesmora::DisenoConcursos::Actual, tesmora::DisenoLibro::Antiguo,
     [](Formulario& v) { v.MismoDistrito_Click(); }, nullptr, "CONCURSANTE", "1", "NO", "SI", "",
     ""},
};

// What each position of the new row holds: text, or a Boolean for Yes/No positions.
std::vector<Value> filaEsperada(const CasoFila& caso, const QString& referencia) {
  // One value for each of positions 0 to 131. The calls to pon below cover the whole range, so no
  // position is left with a default Value.
  std::vector<Value> v(132);
  // Fills desde to hasta with both ends included: pon(10, 11, "SI") sets two positions, pon(61,
  // 78, "1") sets 18.
  const auto pon = [&v](int desde, int hasta, const Value& valor) {
    for (int p = desde; p <= hasta; ++p) v[static_cast<std::size_t>(p)] = valor;
  };
  // The number goes in as the text 62; the test turns it into an integer if the column holds one.
  pon(0, 0, QString::number(kNumero));
  pon(1, 1, "ZELANDRA");
  pon(2, 2, "2025");
  pon(3, 3, "SSB");
  pon(4, 4, "");
  pon(5, 5, "01/01/2025");
  pon(6, 6, "00:00");
  pon(7, 7, "01/01/2026");
  pon(8, 8, "00:00");
  pon(9, 9, "NO");
  pon(10, 11, "SI");
  pon(12, 26, "NO");
  pon(27, 27, "SI");
  pon(28, 36, "NO");
  pon(37, 37, "SI");
  pon(38, 40, "NO");
  pon(41, 43, "SI");
  pon(44, 44, "23:59");
  pon(45, 45, referencia);
  pon(46, 46, "0");
  pon(47, 47, "NO");
  pon(48, 48, "IN71");
  pon(49, 49, QString::fromUtf8(caso.categoria));
  pon(50, 50, caso.fija);
  pon(51, 51, caso.transportable);
  pon(52, 52, caso.distrito);
  pon(53, 53, "NO");
  pon(54, 54, "SI");
  pon(55, 55, "NO");
  pon(56, 56, "SI");
  pon(57, 57, "NO");
  pon(58, 58, "SI");
  pon(59, 59, "NO");
  pon(60, 60, "");
  pon(61, 78, "1");
  pon(79, 79, caso.tipo);
  pon(80, 80, "1");
  pon(81, 123, false);
  pon(124, 124, true);
  pon(125, 125, false);
  pon(126, 131, caso.modos);
  return v;
}

class FilaConcursosTest : public ::testing::TestWithParam<std::tuple<Motor, CasoFila>> {};

TEST_P(FilaConcursosTest, CadaPosicionConSuValor) {
  const auto& [motor, caso] = GetParam();
  tesmora::OpcionesMuestra opciones;
  opciones.concursos = caso.concursos;
  opciones.libro = caso.libro;
  opciones.Locator = QStringLiteral("IN71");
  opciones.Provincia = QStringLiteral("BURGOS");
  BasesPrueba bases(motor, opciones);
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  caso.elige(p.formulario);

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  std::unique_ptr<engine::Database> base = bases.abre(bases.ficheros().FicheroConcursos);
  const Filas concursos = leeFilas(*base, QStringLiteral("Concursos"));
  ASSERT_EQ(concursos.size(), 1u);
  // Must hold before the loop, which indexes both campos and the stored row up to 131.
  ASSERT_EQ(concursos.campos.size(), 132u);
  const std::vector<Value> esperada = filaEsperada(
      caso, caso.referencia ? QString::fromUtf8(caso.referencia) : matricula("BURGOS"));
  for (std::size_t posicion = 0; posicion < esperada.size(); ++posicion) {
    const engine::FieldDef& campo = concursos.campos[posicion];
    Value valor = esperada[posicion];
    // Tesmora keeps some options as numbers; the text handed over becomes one.
    if (campo.Type == engine::FieldType::Integer16 || campo.Type == engine::FieldType::Integer32)
      valor = std::int32_t{valor.text().toInt()};
    EXPECT_TRUE(mismoValor(valor, concursos.filas[0][posicion]))
        << "posición " << posicion << " (" << campo.Name.toStdString() << ")";
  }
}

// Each engine in motores() is combined with each of the six rows of kFilas: two engines would make
// twelve tests.
INSTANTIATE_TEST_SUITE_P(Casos, FilaConcursosTest,
                         ::testing::Combine(::testing::ValuesIn(motores()),
                                            ::testing::ValuesIn(kFilas)),
                         nombreMotorYCaso<CasoFila>);

// ---- the rest of a first configuration

class PrimeraConfiguracionTest : public ::testing::TestWithParam<Motor> {};

TEST_P(PrimeraConfiguracionTest, ListasResumenYActivacion) {
  BasesPrueba bases(GetParam(), {});
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  ASSERT_EQ(p.mensajes.mostrados().size(), 1u);
  compruebaAviso(p.mensajes.mostrados()[0], "El concurso ha sido configurado");
  EXPECT_FALSE(p.e().AceptarDisponible);
  EXPECT_TRUE(p.e().CancelarDisponible);
  EXPECT_TRUE(p.e().ImprimirDisponible);
  EXPECT_FALSE(p.e().cerrada);
  // The lookup's values travel as parameters, never inside its text.
  EXPECT_TRUE(p.e().ConsultaSql.contains(QStringLiteral("Concursos")));
  EXPECT_FALSE(p.e().ConsultaSql.contains(QStringLiteral("ZELANDRA")));
  EXPECT_FALSE(p.e().ConsultaSql.contains(QStringLiteral("2025")));
  // The click must have closed its transaction on the program's own connection before a second one
  // reads the result below.
  EXPECT_FALSE(p.e().BaseConcursos->InTransaction());

  std::unique_ptr<engine::Database> base = bases.abre(bases.ficheros().FicheroConcursos);

  const Filas control = leeFilas(*base, QStringLiteral("ControlConcursos"));
  ASSERT_EQ(control.size(), 1u);
  // Both fields move: UltimoConcurso goes from the sample's 61 to 62, and the new contest becomes
  // the active one.
  compruebaFila(control, 0,
                {{QStringLiteral("UltimoConcurso"), std::int32_t{kNumero}},
                 {QStringLiteral("ConcursoActivo"), std::int32_t{kNumero}}});

  const Filas especiales = leeFilas(*base, QStringLiteral("ListaEspeciales"));
  ASSERT_EQ(especiales.size(), 2u);
  // Builds a row from the three values that differ between the two; the rest is the contest's
  // number and asterisks.
  const auto especial = [](const char* estacion, const char* provincia, std::int16_t puntos) {
    return Esperados{{QStringLiteral("NumeroOrden"), std::int32_t{kNumero}},
                     {QStringLiteral("Estacion"), estacion},
                     {QStringLiteral("Prefijo"), "*"},
                     {QStringLiteral("Distrito"), "*"},
                     {QStringLiteral("Provincia"), provincia},
                     {QStringLiteral("Banda"), "*"},
                     {QStringLiteral("Puntos"), puntos},
                     {QStringLiteral("PuntosRef"), "*"}};
  };
  compruebaFila(especiales, 0, especial("*", "KZU", 3));
  compruebaFila(especiales, 1, especial("EH7KZU", "*", 5));

  const Filas resumen = leeFilas(*base, QStringLiteral("ResumenCabrillo"));
  ASSERT_EQ(resumen.size(), 1u);
  Esperados esperado{
      {QStringLiteral("NumeroOrden"), std::int32_t{kNumero}},
      {QStringLiteral("Concurso"), "OTRO"},
      {QStringLiteral("Categoria"), "CONCURSANTE"},
      {QStringLiteral("Overlay"), "No aplicable"},
      {QStringLiteral("Banda"), "No Aplicable"},
      {QStringLiteral("Potencia"), "No Aplicable"},
      {QStringLiteral("Modo"), "No Aplicable"},
      {QStringLiteral("RstEnv"), true},
      {QStringLiteral("NumeralEnv"), false},
      {QStringLiteral("LetrasEnv"), true},
      {QStringLiteral("RstRec"), true},
      {QStringLiteral("NumeralRec"), false},
      {QStringLiteral("LetrasRec"), true},
      {QStringLiteral("MiIndicativo"), std::int16_t{31}},
      {QStringLiteral("MiRst"), std::int16_t{45}},
      {QStringLiteral("MiNumero"), Value()},
      {QStringLiteral("MisLetras"), std::int16_t{49}},
      {QStringLiteral("SuIndicativo"), std::int16_t{56}},
      {QStringLiteral("SuRst"), std::int16_t{70}},
      {QStringLiteral("SuNumero"), Value()},
      {QStringLiteral("SusLetras"), std::int16_t{74}},
      {QStringLiteral("MiLocator"), Value()},
      {QStringLiteral("SuLocator"), Value()},
      {QStringLiteral("LocatorEnv"), std::int16_t{0}},
      {QStringLiteral("LocatorRec"), std::int16_t{0}},
      {QStringLiteral("OffTimeInicio1"), ""},
      {QStringLiteral("OffTimeInicio2"), ""},
      {QStringLiteral("OffTimeInicio3"), ""},
      {QStringLiteral("OffTimeFinal1"), ""},
      {QStringLiteral("OffTimeFinal2"), ""},
      {QStringLiteral("OffTimeFinal3"), ""},
  };
  // The four category fields of the format's version 3.0 are not written.
  for (const engine::FieldDef& campo : resumen.campos) {
    // A column is added only if the table has it, and with its default value, which shows that the
    // configuration left it alone.
    for (const char* libre : {"Asistido", "Estacion", "Time", "Tx"}) {
      if (campo.Name == QLatin1String(libre)) esperado.push_back({campo.Name, campo.DefaultValue});
    }
  }
  // Makes sure no column goes unchecked: a column in the table without an expected value would
  // make the sizes differ.
  ASSERT_EQ(esperado.size(), resumen.campos.size());
  compruebaFila(resumen, 0, esperado);

  // Only ListaEspeciales gets rows in this configuration; these other lists must stay empty.
  for (const char* tabla :
       {"ListaProv", "ListaDistritos", "ListaPaises", "ListaCq", "ListaPrefijos"}) {
    EXPECT_EQ(leeFilas(*base, QString::fromLatin1(tabla)).size(), 0u) << tabla;
  }
}

INSTANTIATE_TEST_SUITE_P(Motores, PrimeraConfiguracionTest, ::testing::ValuesIn(motores()),
                         nombreMotor);

}  // namespace
}  // namespace zelandra::testing
