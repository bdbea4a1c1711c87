// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/catalogo_tablas.h"

#include "support/bases_prueba.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/muestras.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstdint>

namespace zelandra::tesmora {
namespace {

using testing::BasesPrueba;
using testing::describeCampos;
using testing::Motor;

// Checks the catalogue's table definitions in two ways. The plain tests compare lists of field
// definitions by position, name, type and size, without a database. The tests on
// CatalogoEnMotorTest go through BasesPrueba on each engine given by testing::motores(): one
// upgrades a contest database of the older layout and compares its tables with the current
// definitions, the other writes rows and reads them back. Field positions tie both halves
// together, because the row test writes Concursos by number and relies on the ranges that the
// first test fixes.
const QString Concursos = QStringLiteral("Concursos");

// Goes through at(), so a position outside the list throws instead of reading past its end. The
// std::string result makes EXPECT_EQ compare text with the expected const char*, not addresses.
std::string nombre(const std::vector<engine::FieldDef>& campos, int posicion) {
  return campos.at(static_cast<std::size_t>(posicion)).Name.toStdString();
}

// Bounds-checked like nombre(); a negative position also throws, as the cast turns it into a huge
// index.
engine::FieldType tipo(const std::vector<engine::FieldDef>& campos, int posicion) {
  return campos.at(static_cast<std::size_t>(posicion)).Type;
}

TEST(CatalogoTablas, ConcursosTieneLasPosicionesConNombre) {
  const std::vector<engine::FieldDef> actual = camposConcursos(DisenoConcursos::Actual);
  // An ASSERT, since the checks below index up to 131 with an unchecked operator[].
  ASSERT_EQ(actual.size(), 132u);
  const std::pair<int, const char*> nombrados[] = {
      {0, "NumeroOrden"},
      {1, "Concurso"},
      {2, "Edicion"},
      {3, "ModoConcurso"},
      {5, "FechaInicio"},
      {6, "HoraInicio"},
      {7, "FechaFin"},
      {8, "HoraFin"},
      {45, "MiReferencia"},
      {48, "LocatorConcurso"},
      {49, "CategoriaConcurso"},
      {50, "UbicacionFija"},
      {51, "UbicacionTransportable"},
      {52, "DistritoSalida"},
      {79, "TipoParticipante"},
      {124, "LiteralFijo"},
      {125, "LiteralVariable"},
      {126, "ModoNuevoUser5"},
      {127, "ModoNuevoUser6"},
      {131, "ModoNuevoUser10"},
  };
  for (const auto& [posicion, esperado] : nombrados) EXPECT_EQ(nombre(actual, posicion), esperado);

  EXPECT_EQ(tipo(actual, 0), engine::FieldType::Integer32);
  for (const int p : {1, 2}) EXPECT_EQ(tipo(actual, p), engine::FieldType::Text) << p;
  // The row test cuts its category to this size, so a change here changes the length it must read
  // back.
  EXPECT_EQ(actual[49].Size, 50);
  // The three loops leave no position out: 0..80 are not Yes/No (81 fields), 81..125 are (45) and
  // 126..131 are short texts (6), which makes 132. The row test picks what to write by these same
  // limits.
  for (int p = 0; p <= 80; ++p) EXPECT_NE(tipo(actual, p), engine::FieldType::YesNo) << p;
  for (int p = 81; p <= 125; ++p) EXPECT_EQ(tipo(actual, p), engine::FieldType::YesNo) << p;
  for (int p = 126; p <= 131; ++p) {
    EXPECT_EQ(tipo(actual, p), engine::FieldType::Text) << p;
    EXPECT_EQ(actual[static_cast<std::size_t>(p)].Size, 2) << p;
  }

  // The exchange rules and the own province/district switches are Yes/No among 81..123.
  QSet<QString> nombres;
  // Gathers names without their positions: the five rules may stand anywhere in this range. It
  // stops at 123 because 124 and 125 are the two literals already checked by name.
  for (int p = 81; p <= 123; ++p) nombres.insert(actual[static_cast<std::size_t>(p)].Name);
  for (const char* regla :
       {"PrimerNumero", "PrimeraLetra", "SegundaLetra", "TerceraLetra", "UltimaLetra"}) {
    EXPECT_TRUE(nombres.contains(QString::fromLatin1(regla))) << regla;
  }
  // These two are held to exact positions, unlike the rules; a field inserted before them would
  // shift both.
  EXPECT_EQ(actual[95].Name, QStringLiteral("ProvinciaPropiaExcluida"));
  EXPECT_EQ(actual[96].Name, QStringLiteral("DistritoPropioExcluido"));
}

// Both layouts share positions 0..123. The older one then has five mode fields (124 + 5 = 129),
// the current one two literals and six modes (124 + 2 + 6 = 132).
TEST(CatalogoTablas, ConcursosAntiguoTerminaConLosModosDeEntonces) {
  const std::vector<engine::FieldDef> actual = camposConcursos(DisenoConcursos::Actual);
  const std::vector<engine::FieldDef> antiguo = camposConcursos(DisenoConcursos::Antiguo);
  // Must stop the test on failure: begin() + 124 and the index 128 below need a list this long.
  ASSERT_EQ(antiguo.size(), 129u);
  EXPECT_EQ(describeCampos({antiguo.begin(), antiguo.begin() + 124}),
            describeCampos({actual.begin(), actual.begin() + 124}));
  for (int n = 6; n <= 10; ++n) {
    // n = 6 gives position 124 and n = 10 gives 128, the last one.
    const engine::FieldDef& campo = antiguo[static_cast<std::size_t>(124 + n - 6)];
    EXPECT_EQ(campo.Name, QStringLiteral("ModoUser%1").arg(n));
    EXPECT_EQ(campo.Type, engine::FieldType::Text);
    EXPECT_EQ(campo.Size, 2);
  }
  // The current ListaEspeciales has Banda and PuntosRef, and the row test fills them; here they
  // must be absent, so that the upgrade test starts without them.
  const std::vector<engine::FieldDef> especiales =
      camposDe(tablasConcursos(DisenoConcursos::Antiguo), QStringLiteral("ListaEspeciales"));
  for (const engine::FieldDef& campo : especiales) {
    EXPECT_NE(campo.Name, QStringLiteral("Banda"));
    EXPECT_NE(campo.Name, QStringLiteral("PuntosRef"));
  }
}

TEST(CatalogoTablas, NombresUnicosYNumeroOrdenEnCadaTablaDeConcurso) {
  // Both layouts of the contest and book databases, plus the registry, go into one list so that
  // the same rules are applied to each table.
  std::vector<DefinicionTabla> todas;
  for (const std::vector<DefinicionTabla>& tablas :
       {tablasConcursos(DisenoConcursos::Actual), tablasConcursos(DisenoConcursos::Antiguo),
        tablasLibro(DisenoLibro::Antiguo), tablasLibro(DisenoLibro::Nuevo), tablasRegistro()}) {
    todas.insert(todas.end(), tablas.begin(), tablas.end());
  }

  for (const DefinicionTabla& tabla : todas) {
    SCOPED_TRACE(tabla.Nombre.toStdString());
    // Starts empty for each table: a name may come back in another table, as NumeroOrden does, but
    // not twice in the same one.
    QSet<QString> vistos;
    for (const engine::FieldDef& campo : tabla.Campos) {
      EXPECT_FALSE(vistos.contains(campo.Name)) << campo.Name.toStdString();
      vistos.insert(campo.Name);
      // Compares two conditions, so it fails both ways: a Text field with size 0 and a field of
      // another type with a positive size are both wrong.
      EXPECT_EQ(campo.Size > 0, campo.Type == engine::FieldType::Text) << campo.Name.toStdString();
    }
  }
  for (const DefinicionTabla& tabla : tablasConcursos(DisenoConcursos::Actual)) {
    // This table has no contest number in front; the row test uses it for UltimoConcurso and
    // ConcursoActivo.
    if (tabla.Nombre == QStringLiteral("ControlConcursos")) continue;
    SCOPED_TRACE(tabla.Nombre.toStdString());
    ASSERT_FALSE(tabla.Campos.empty());
    EXPECT_EQ(tabla.Campos[0].Name, QStringLiteral("NumeroOrden"));
    EXPECT_EQ(tabla.Campos[0].Type, engine::FieldType::Integer32);
  }
}

// Every table of the contest database but Concursos and ControlConcursos files its
// rows by contest: the list that check, preview and the replacement of a
// configuration walk must name each of them once, in either layout.
TEST(CatalogoTablas, LasTablasPorConcursoSonLasDeLaBaseMenosConcursosYControl) {
  const QStringList porConcurso = tablasPorConcurso();
  // A repeated name would make the set smaller than the list.
  EXPECT_EQ(QSet<QString>(porConcurso.begin(), porConcurso.end()).size(), porConcurso.size());
  for (const DisenoConcursos diseno : {DisenoConcursos::Actual, DisenoConcursos::Antiguo}) {
    QStringList otras;
    for (const DefinicionTabla& tabla : tablasConcursos(diseno)) {
      if (tabla.Nombre != Concursos && tabla.Nombre != QStringLiteral("ControlConcursos")) {
        otras.append(tabla.Nombre);
      }
    }
    // Compared as sets because the order of the tables does not matter. A table added to the
    // catalogue but not to the list fails here, and so does a listed table that a layout lacks.
    EXPECT_EQ(QSet<QString>(otras.begin(), otras.end()),
              QSet<QString>(porConcurso.begin(), porConcurso.end()));
    // With equal sets and no repeats in porConcurso, equal sizes mean that the layout has no
    // repeated table either.
    EXPECT_EQ(otras.size(), porConcurso.size());
  }
}

// Holds nothing but the engine parameter; each test builds its own BasesPrueba, so no rows or
// upgrades pass from one to another.
class CatalogoEnMotorTest : public ::testing::TestWithParam<Motor> {};

// The real upgrades turn the older layout into the current one, field for field.
TEST_P(CatalogoEnMotorTest, ActualizarElDisenoAntiguoDaElActual) {
  OpcionesMuestra opciones;
  opciones.concursos = DisenoConcursos::Antiguo;
  opciones.libro = DisenoLibro::Nuevo;
  BasesPrueba bases(GetParam(), opciones);
  const QString fichero = bases.ficheros().FicheroConcursos;

  // One object carries the four upgrades, and termina() must come after the last of them and
  // before the tables are read back.
  ActualizacionConcursos concursos(bases.motor(), fichero);
  ActualizaEspecialesBanda(concursos);
  ActualizaEspecialesPuntosRef(concursos);
  ActualizaConcursosLiterales(concursos);
  ActualizaConcursosModos(concursos);
  concursos.termina();

  // Goes through the whole database, so a table that the upgrades should leave alone is checked
  // too.
  for (const DefinicionTabla& tabla : tablasConcursos(DisenoConcursos::Actual)) {
    SCOPED_TRACE(tabla.Nombre.toStdString());
    const std::vector<engine::FieldDef> guardados = bases.campos(fichero, tabla.Nombre);
    EXPECT_EQ(describeCampos(guardados), describeCampos(tabla.Campos));
    // Compares the FieldDef values themselves, in case they differ in something the description
    // does not show.
    EXPECT_EQ(guardados, tabla.Campos);
  }
}

// The cast makes the Value from a 16-bit integer, the type that number fields are expected to give
// back below. Callers pass 0 to 74, well within its range.
engine::Value entero16(int n) {
  return static_cast<std::int16_t>(n);
}

// The values the configuration writes, stored in a current contest database: every
// text fits its field and every number field takes its text.
TEST_P(CatalogoEnMotorTest, LasFilasDelConcursoCabenEnElDisenoActual) {
  OpcionesMuestra opciones;
  opciones.concursos = DisenoConcursos::Actual;
  BasesPrueba bases(GetParam(), opciones);
  std::unique_ptr<engine::Database> base = bases.abre(bases.ficheros().FicheroConcursos);

  // One text for each position from 0 to 80, those before the Yes/No fields.
  std::vector<QString> texto(81);
  // Both ends are included, and a later call overwrites an earlier one. The broad ranges therefore
  // come first: 53..59 become NO, then 54, 56 and 58 become SI.
  const auto rellena = [&](int desde, int hasta, const char* valor) {
    for (int p = desde; p <= hasta; ++p)
      texto[static_cast<std::size_t>(p)] = QString::fromUtf8(valor);
  };
  rellena(9, 43, "NO");
  rellena(10, 11, "SI");
  rellena(27, 27, "SI");
  rellena(37, 37, "SI");
  rellena(41, 43, "SI");
  rellena(53, 59, "NO");
  rellena(54, 54, "SI");
  rellena(56, 56, "SI");
  rellena(58, 58, "SI");
  rellena(61, 80, "1");
  // Fills the gaps between the ranges and must follow them, as 79 replaces the "1" just put there
  // with "5".
  const std::pair<int, const char*> resto[] = {
      {0, "62"},         {1, "ZELANDRA"}, {2, "2025"},       {3, "SSB"},     {4, ""},
      {5, "01/01/2025"}, {6, "00:00"},    {7, "01/01/2026"}, {8, "00:00"},   {44, "23:59"},
      {45, "KZU"},       {46, "0"},       {47, "NO"},        {48, "IN71AB"}, {50, "NO"},
      {51, "SI"},        {52, "EA2"},     {60, ""},          {79, "5"},
  };
  for (const auto& [p, valor] : resto)
    texto[static_cast<std::size_t>(p)] = QString::fromUtf8(valor);
  // Position 49 receives the category cut to the field's size.
  std::unique_ptr<engine::Recordset> concursos = base->OpenRecordset(Concursos);
  // The phrase has 31 characters, so three of them make 93 and the cut leaves 50. The size is
  // asked of the open recordset, which is why it is opened before this text is made.
  texto[49] =
      QStringLiteral("MIEMBRO O MIEMBRA DE LA ORVALIS").repeated(3).left(concursos->Size(49));

  // Stores two rows that differ just in the mode fields, as these must take an empty text as well
  // as NO. Both carry contest number 62.
  for (const char* modos : {"NO", ""}) {
    SCOPED_TRACE(modos);
    concursos->AddNew();
    for (int p = 0; p <= 80; ++p) concursos->SetValue(p, texto[static_cast<std::size_t>(p)]);
    // True for LiteralFijo alone; 125 and the other switches get false.
    for (int p = 81; p <= 125; ++p) concursos->SetValue(p, p == 124);
    for (int p = 126; p <= 131; ++p) concursos->SetValue(p, modos);
    for (const char* regla :
         {"PrimerNumero", "PrimeraLetra", "SegundaLetra", "TerceraLetra", "UltimaLetra"}) {
      concursos->SetValue(QString::fromLatin1(regla), false);
    }
    concursos->Update();
  }

  // Opened again so that the values come from the stored table. The first row is the one written
  // with NO in its modes.
  concursos = base->OpenRecordset(Concursos);
  ASSERT_FALSE(concursos->Eof());
  EXPECT_EQ(concursos->GetValue(1), engine::Value("ZELANDRA"));
  EXPECT_EQ(concursos->GetValue(49).toText().size(), 50);
  // Written as the text "0" and read as a 16-bit number: the field converts it. Position 79 does
  // the same with "5".
  EXPECT_EQ(concursos->GetValue(46), entero16(0));
  EXPECT_EQ(concursos->GetValue(79), entero16(5));
  EXPECT_EQ(concursos->GetValue(124), engine::Value(true));
  EXPECT_EQ(concursos->GetValue(96), engine::Value(false));
  EXPECT_EQ(concursos->GetValue(131), engine::Value("NO"));

  std::unique_ptr<engine::Recordset> especiales =
      base->OpenRecordset(QStringLiteral("ListaEspeciales"));
  // Puntos arrives once as text and once as a 16-bit number, and the field must take both.
  for (const auto& [estacion, provincia, puntos] :
       {std::tuple{"*", "KZU", engine::Value("3")}, std::tuple{"EH7KZU", "*", entero16(0)}}) {
    especiales->AddNew();
    especiales->SetValue(QStringLiteral("NumeroOrden"), "62");
    especiales->SetValue(QStringLiteral("Estacion"), estacion);
    for (const char* campo : {"Prefijo", "Distrito", "Banda", "PuntosRef"}) {
      especiales->SetValue(QString::fromLatin1(campo), "*");
    }
    especiales->SetValue(QStringLiteral("Provincia"), provincia);
    especiales->SetValue(QStringLiteral("Puntos"), puntos);
    especiales->Update();
  }

  std::unique_ptr<engine::Recordset> resumen =
      base->OpenRecordset(QStringLiteral("ResumenCabrillo"));
  resumen->AddNew();
  // Mixes texts, switches, 16-bit numbers, empty texts and Null, so each kind of value meets the
  // field it is meant for; NumeroOrden again goes in as text.
  const std::pair<const char*, engine::Value> cabrillo[] = {
      {"Concurso", "OTRO"},
      {"Overlay", "No aplicable"},
      {"Banda", "No Aplicable"},
      {"Potencia", "No Aplicable"},
      {"Modo", "No Aplicable"},
      {"RstEnv", true},
      {"NumeralEnv", false},
      {"LetrasEnv", true},
      {"RstRec", true},
      {"NumeralRec", false},
      {"LetrasRec", true},
      {"MiIndicativo", entero16(31)},
      {"MiRst", entero16(45)},
      {"MiNumero", engine::Value()},
      {"MisLetras", entero16(49)},
      {"SuIndicativo", entero16(56)},
      {"SuRst", entero16(70)},
      {"SuNumero", engine::Value()},
      {"SusLetras", entero16(74)},
      {"MiLocator", engine::Value()},
      {"SuLocator", engine::Value()},
      {"LocatorEnv", entero16(0)},
      {"LocatorRec", entero16(0)},
      {"OffTimeInicio1", ""},
      {"OffTimeInicio2", ""},
      {"OffTimeInicio3", ""},
      {"OffTimeFinal1", ""},
      {"OffTimeFinal2", ""},
      {"OffTimeFinal3", ""},
      {"NumeroOrden", "62"},
      {"Categoria", "ESTACIÓN EH7KZU"},
  };
  for (const auto& [campo, valor] : cabrillo) resumen->SetValue(QString::fromUtf8(campo), valor);
  resumen->Update();
  resumen = base->OpenRecordset(QStringLiteral("ResumenCabrillo"));
  ASSERT_FALSE(resumen->Eof());
  EXPECT_EQ(resumen->GetValue(QStringLiteral("Categoria")), engine::Value("ESTACIÓN EH7KZU"));
  // Null and empty text must stay apart: MiNumero comes back as Null, OffTimeFinal3 as "".
  EXPECT_TRUE(resumen->GetValue(QStringLiteral("MiNumero")).isNull());
  EXPECT_EQ(resumen->GetValue(QStringLiteral("OffTimeFinal3")), engine::Value(""));
  // The four category fields that nothing writes keep the table's defaults.
  for (const char* campo : {"Asistido", "Estacion", "Time", "Tx"}) {
    EXPECT_FALSE(resumen->GetValue(QString::fromLatin1(campo)).isEmpty()) << campo;
  }

  std::unique_ptr<engine::Recordset> control =
      base->OpenRecordset(QStringLiteral("ControlConcursos"));
  // The sample database must already hold the control row, since Edit changes the current row and
  // adds none.
  ASSERT_FALSE(control->Eof());
  control->Edit();
  control->SetValue(QStringLiteral("UltimoConcurso"), "62");
  control->SetValue(QStringLiteral("ConcursoActivo"), "62");
  control->Update();
}

// Runs both TEST_P bodies once per engine, with nombreMotor naming each run.
INSTANTIATE_TEST_SUITE_P(Motores, CatalogoEnMotorTest, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::tesmora
