// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/conformance.h"

#include "memory/memory_engine.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace zelandra::testing {
namespace {

using engine::Condition;
using engine::ErrorCode;
using engine::FieldDef;
using engine::FieldType;
using engine::Query;
using engine::Value;

// Table that creaPrueba builds and most tests below work on. Error checks also pass this name to
// lanza, next to the field name, so the spelling matters there as well as in lookups.
const QString Estaciones = QStringLiteral("Estaciones");

using engine::makeField;

// Both flags stay as makeField leaves them. The conversion cases show what that means for
// Indicativo: "" is refused with ZeroLength, while Null is accepted.
FieldDef texto(const QString& nombre, int tamano) {
  return makeField(nombre, FieldType::Text, tamano);
}

// The definition is taken by value and returned changed, so these helpers can be nested around
// texto or makeField inside an initializer list.
FieldDef admiteVacio(FieldDef definicion) {
  definicion.AllowZeroLength = true;
  return definicion;
}

FieldDef obligatorio(FieldDef definicion) {
  definicion.Required = true;
  return definicion;
}

FieldDef conPredeterminado(FieldDef definicion, const Value& valor) {
  definicion.DefaultValue = valor;
  return definicion;
}

// Every kind of field, with and without a default, one required.
std::vector<FieldDef> estaciones() {
  // Tests use these positions as well as the names: 0, 1, 4 and 7 are read directly, 8 is the
  // first index out of range, and appended fields must land at 8 and 9. Inserting or reordering a
  // field here breaks them. The default of Puntos is given as text "1" on purpose: it has to come
  // back as the 16-bit number 1. Clave is required but has a default, so rows that never mention
  // it can still be saved.
  return {
      texto("Indicativo", 10),                                                   // 0
      admiteVacio(texto("Nombre", 20)),                                          // 1
      makeField("Notas", FieldType::Memo),                                       // 2
      conPredeterminado(makeField("Activa", FieldType::YesNo), Value(true)),     // 3
      conPredeterminado(makeField("Puntos", FieldType::Integer16), Value("1")),  // 4
      makeField("Numero", FieldType::Integer32),                                 // 5
      makeField("Factor", FieldType::Double),                                    // 6
      conPredeterminado(obligatorio(texto("Clave", 6)), Value("X")),             // 7
  };
}

QStringList nombres(const std::vector<FieldDef>& campos) {
  QStringList lista;
  for (const FieldDef& campo : campos) lista.append(campo.Name);
  return lista;
}

// The values of `campo` from the current row to the end of `filas`.
std::vector<std::string> recorre(engine::Recordset& filas, const QString& campo) {
  // Reading starts wherever the set stands and does not rewind, so a set already moved forward
  // gives only the rest. Afterwards the set is at its end and has no current row.
  std::vector<std::string> valores;
  for (; !filas.Eof(); filas.MoveNext()) valores.push_back(str(filas.GetValue(campo)));
  return valores;
}

// Expected texts go through the same str(Value) as the values read by recorre, so both sides carry
// the same quoting: 20M is compared as "20M" with its quotes. Numbers are written out by hand in
// the tests instead, as in 16:5.
std::vector<std::string> textos(std::initializer_list<const char*> valores) {
  std::vector<std::string> lista;
  for (const char* valor : valores) lista.push_back(str(Value(valor)));
  return lista;
}

// An empty condition list selects the whole table; several conditions must all hold for a row to
// be chosen.
Query consulta(const QString& tabla, std::vector<Condition> donde) {
  return Query{tabla, std::move(donde)};
}

// Adds a row to Estaciones setting Indicativo and Puntos only.
void anade(engine::Database& base, const QString& indicativo, const Value& puntos) {
  // Clave and Activa are left to their defaults, "X" and True. Passing Value() for the points
  // stores Null, not the default 1, because an explicit Null counts as a value set. If a SetValue
  // throws, Update is never reached and the row is not stored.
  auto filas = base.OpenRecordset(Estaciones);
  filas->AddNew();
  filas->SetValue(QStringLiteral("Indicativo"), indicativo);
  filas->SetValue(QStringLiteral("Puntos"), puntos);
  filas->Update();
}

// The values of `campo` in every row of `tabla`, in storage order.
std::vector<std::string> columna(engine::Database& base, const QString& tabla,
                                 const QString& campo) {
  // A new recordset is opened for each call, so the result shows what the table holds and does not
  // depend on the position or pending edit of another set.
  auto filas = base.OpenRecordset(tabla);
  return recorre(*filas, campo);
}

}  // namespace

// GoogleTest builds a new fixture for each test, so each one gets its own engine from the factory
// under test. A fatal failure here makes GoogleTest skip the test body, which keeps motor() from
// being used on a null engine.
void EngineConformance::SetUp() {
  motor_ = GetParam().make(carpeta_.ruta());
  ASSERT_NE(motor_, nullptr);
}

// Tests that close and reopen the database use "Prueba.mdb" or "Prueba", and the transaction
// errors are expected to name "Prueba", so the file name cannot be changed here alone.
std::unique_ptr<engine::Database> EngineConformance::creaPrueba() {
  auto base = motor().CreateDatabase(QStringLiteral("Prueba.mdb"));
  base->CreateTable(Estaciones, estaciones());
  return base;
}

namespace {

TEST_P(EngineConformance, AbrirUnaBaseQueNoExisteFallaYNoLaCrea) {
  for (const QString& nombre : {QStringLiteral("Falta.mdb"), QStringLiteral("Falta")}) {
    // The name is tried with and without its extension, and both spellings lead to the same file.
    // An engine that created the file during the first failed open would succeed on the second
    // turn, which SQLite's plain open call would do by default.
    EXPECT_TRUE(lanza([&] { motor().OpenDatabase(nombre); }, ErrorCode::FileNotFound, {"Falta"}))
        << nombre.toStdString();
  }
  // Still not there: the failed opens created nothing.
  EXPECT_TRUE(lanza([&] { motor().OpenDatabase("Falta.mdb"); }, ErrorCode::FileNotFound));
}

TEST_P(EngineConformance, UnaBaseCreadaSeAbreConYSinExtensionYSinDistinguirMayusculas) {
  {
    auto base = motor().CreateDatabase("Registro");  // gets ".mdb"
    base->CreateTable("LibroActual", {texto("LibroActual", 50)});
    auto filas = base->OpenRecordset("LibroActual");
    filas->AddNew();
    filas->SetValue("LibroActual", "Diario");
    filas->Update();
    // The recordset is released first, so that none is still in use when its database closes.
    filas.reset();
    base->Close();
    base->Close();  // idempotent
  }
  for (const char* nombre : {"Registro.mdb", "Registro", "registro.MDB"}) {
    SCOPED_TRACE(nombre);
    auto base = motor().OpenDatabase(nombre);
    EXPECT_EQ(base->TableNames(), QStringList{"LibroActual"});
    EXPECT_EQ(columna(*base, "LibroActual", "LibroActual"), textos({"Diario"}));
  }
  // Creating over an existing database is an error, not an overwrite: the row written above cannot
  // be lost by a second CreateDatabase.
  EXPECT_TRUE(lanza([&] { motor().CreateDatabase("Registro.mdb"); }, ErrorCode::EngineFailure,
                    {"Registro"}));
}

// Names that differ only in case are two databases when created, yet opening falls back to a match
// without case when no exact one exists, as registro.MDB did above. With both present, each exact
// name must reach its own table. The database returned by each CreateDatabase is destroyed at the
// end of its statement, before it is reopened.
TEST_P(EngineConformance, ElNombreExactoGanaAlQueSoloCoincideSinMayusculas) {
  motor().CreateDatabase("Datos.mdb")->CreateTable("Minusculas", {texto("A", 1)});
  motor().CreateDatabase("DATOS.MDB")->CreateTable("Mayusculas", {texto("A", 1)});
  EXPECT_EQ(motor().OpenDatabase("Datos.mdb")->TableNames(), QStringList{"Minusculas"});
  EXPECT_EQ(motor().OpenDatabase("DATOS.MDB")->TableNames(), QStringList{"Mayusculas"});
}

// An extension is a '.' after the first character: "Foo." has one (empty), while
// ".mdb" has none and becomes ".mdb.mdb".
TEST_P(EngineConformance, LaExtensionSeAnadeSoloSiNoHayPuntoTrasElPrimerCaracter) {
  struct Caso {
    const char* creado;
    const char* guardadoComo;
    const char* otroNombre;  // the name the file would have under the other rule
  };
  // "Foo." keeps its name because its dot is not the first character, so "Foo..mdb" must not
  // exist. ".mdb" has its only dot in first place, so the extension is added and the file is
  // ".mdb.mdb".
  for (const Caso& caso : {Caso{"Foo.", "Foo.", "Foo..mdb"}, Caso{".mdb", ".mdb.mdb", ".mdb"}}) {
    SCOPED_TRACE(caso.creado);
    motor().CreateDatabase(caso.creado)->CreateTable("T", {texto("A", 1)});
    EXPECT_EQ(motor().OpenDatabase(caso.guardadoComo)->TableNames(), QStringList{"T"});
    EXPECT_EQ(motor().OpenDatabase(caso.creado)->TableNames(), QStringList{"T"});
    // For ".mdb" the other name is the created name itself. Opening it adds the extension again
    // and succeeds, as just checked, so expecting FileNotFound would be wrong for that case.
    if (QString(caso.otroNombre) != QString(caso.creado)) {
      EXPECT_TRUE(lanza([&] { motor().OpenDatabase(caso.otroNombre); }, ErrorCode::FileNotFound));
    }
  }
}

TEST_P(EngineConformance, UnaTablaSeAbreEnSuPrimeraFilaOAlFinalSiEstaVacia) {
  auto base = creaPrueba();
  {
    auto vacia = base->OpenRecordset(Estaciones);
    EXPECT_TRUE(vacia->Eof());
    EXPECT_TRUE(lanza([&] { vacia->GetValue("Indicativo"); }, ErrorCode::NoCurrentRow));
    EXPECT_TRUE(lanza([&] { vacia->Edit(); }, ErrorCode::NoCurrentRow));
    EXPECT_TRUE(lanza([&] { vacia->Delete(); }, ErrorCode::NoCurrentRow));
    // Adding a row does not move an empty set off its end; MoveLast reaches the row.
    vacia->AddNew();
    vacia->SetValue("Indicativo", "A");
    vacia->Update();
    EXPECT_TRUE(vacia->Eof());
    // The set was opened on an empty table, so finding the row here shows that a set sees rows
    // added through itself after it was opened.
    vacia->MoveLast();
    ASSERT_FALSE(vacia->Eof());
    EXPECT_EQ(str(vacia->GetValue("Indicativo")), str("A"));
  }
  anade(*base, "B", Value("2"));
  anade(*base, "C", Value("3"));
  auto filas = base->OpenRecordset(Estaciones);
  ASSERT_FALSE(filas->Eof());
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("A"));
  // A row added while on a row leaves that row current.
  filas->AddNew();
  filas->SetValue("Indicativo", "D");
  filas->Update();
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("A"));
  // Starting from A, still current, the walk also reaches D: the row just added joins this set at
  // its end, after those present when it was opened.
  EXPECT_EQ(recorre(*filas, "Indicativo"), textos({"A", "B", "C", "D"}));
}

TEST_P(EngineConformance, LosCamposSeLeenYEscribenPorNombreOPorPosicion) {
  auto base = creaPrueba();
  {
    auto filas = base->OpenRecordset(Estaciones);
    filas->AddNew();
    filas->SetValue(0, "EA7ABC");
    // The value is text while the field is a 16-bit integer. The reads below expect 16:5, so the
    // conversion has to happen on the way in and the type has to survive storage.
    filas->SetValue("puntos", "5");  // names are found without regard to case
    filas->Update();
  }
  auto filas = base->OpenRecordset(Estaciones);
  EXPECT_EQ(filas->FieldCount(), 8);
  EXPECT_EQ(filas->FieldName(4), "Puntos");
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("EA7ABC"));
  EXPECT_EQ(str(filas->GetValue(0)), str("EA7ABC"));
  EXPECT_EQ(str(filas->GetValue(4)), str(Value(std::int16_t{5})));
  EXPECT_EQ(str(filas->GetValue("PUNTOS")), str(Value(std::int16_t{5})));

  EXPECT_TRUE(lanza([&] { filas->GetValue("NoExiste"); }, ErrorCode::FieldNotFound,
                    {"NoExiste", Estaciones}));
  // These are the nearest positions outside the valid range 0 to 7. With no field name to report,
  // the error is only required to mention the table.
  for (const int posicion : {-1, 8}) {
    EXPECT_TRUE(lanza([&] { filas->GetValue(posicion); }, ErrorCode::FieldNotFound, {Estaciones}))
        << posicion;
  }
  EXPECT_TRUE(lanza([&] { filas->FieldName(8); }, ErrorCode::FieldNotFound));
  // Writing needs AddNew or Edit first. The field exists and the value fits, so the missing edit
  // is the only cause of this error.
  EXPECT_TRUE(lanza([&] { filas->SetValue("Indicativo", "X"); }, ErrorCode::UpdateWithoutEdit,
                    {Estaciones}));
  EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::UpdateWithoutEdit, {Estaciones}));
  // Opens a pending row so that the next two writes fail because of the field and not with
  // UpdateWithoutEdit. The row is never saved.
  filas->AddNew();
  EXPECT_TRUE(lanza([&] { filas->SetValue("NoExiste", "X"); }, ErrorCode::FieldNotFound,
                    {"NoExiste", Estaciones}));
  EXPECT_TRUE(lanza([&] { filas->SetValue(8, "X"); }, ErrorCode::FieldNotFound));
}

struct Conversion {
  const char* campo;
  Value entrada;
  // An empty optional means the write must fail, while an optional holding Value() means that Null
  // must be stored. The two look alike in the table of cases but are handled by different branches
  // of the loop.
  std::optional<Value> guardado;  // none: the write fails with `error`
  ErrorCode error = ErrorCode::TypeConversion;
};

Conversion falla(const char* campo, Value entrada, ErrorCode error = ErrorCode::TypeConversion) {
  return {campo, std::move(entrada), std::nullopt, error};
}

TEST_P(EngineConformance, EscribirConvierteAlTipoDelCampoOFallaNombrandoCampoYTabla) {
  // Far longer than the text sizes used in the table, so a Memo field that had inherited a size
  // limit would refuse it.
  const QString largo(1000, QLatin1Char('m'));
  // The limits are tested on both sides. Indicativo holds 10 characters: the ten accented letters
  // take 20 bytes in UTF-8 and still fit, and an eleventh fails. 1234567 becomes seven digits and
  // does not fit the six of Clave. Puntos takes 32767 but not 32768, and 3.0 but not 2.5, since
  // nothing is rounded. True becomes -1 as a number, and any nonzero number tried here becomes
  // True. Factor takes the number 1.5 but refuses the text "1.5".
  const std::vector<Conversion> casos = {
      // Text: characters, not bytes, count against the size.
      {"Indicativo", "EA7ABCDEFG", Value("EA7ABCDEFG")},
      {"Indicativo", "ÑÁÉÍÓÚÜñáé", Value("ÑÁÉÍÓÚÜñáé")},
      falla("Indicativo", "EA7ABCDEFGH", ErrorCode::FieldTooSmall),
      falla("Indicativo", "ÑÁÉÍÓÚÜñáéí", ErrorCode::FieldTooSmall),
      falla("Indicativo", "", ErrorCode::ZeroLength),
      {"Nombre", "", Value("")},
      {"Indicativo", Value(std::int16_t{42}), Value("42")},
      {"Nombre", Value(std::int32_t{70000}), Value("70000")},
      {"Nombre", Value(true), Value("True")},
      falla("Clave", Value(std::int32_t{1234567}), ErrorCode::FieldTooSmall),
      {"Indicativo", Value(), Value()},
      // Memo: no size, but the zero-length rule holds.
      {"Notas", largo, Value(largo)},
      falla("Notas", "", ErrorCode::ZeroLength),
      // Yes/No.
      {"Activa", "True", Value(true)},
      {"Activa", "False", Value(false)},
      {"Activa", "-1", Value(true)},
      {"Activa", "1", Value(true)},
      {"Activa", "0", Value(false)},
      {"Activa", Value(false), Value(false)},
      {"Activa", Value(std::int16_t{0}), Value(false)},
      {"Activa", Value(std::int16_t{1}), Value(true)},
      falla("Activa", "SI"),
      falla("Activa", ""),
      // 16-bit integer: whole numbers in range only. An explicit Null is stored as
      // Null, not replaced by the default.
      {"Puntos", "12", Value(std::int16_t{12})},
      {"Puntos", "-32768", Value(std::int16_t{-32768})},
      {"Puntos", "32767", Value(std::int16_t{32767})},
      {"Puntos", Value(std::int32_t{7}), Value(std::int16_t{7})},
      {"Puntos", Value(3.0), Value(std::int16_t{3})},
      {"Puntos", Value(true), Value(std::int16_t{-1})},
      {"Puntos", Value(), Value()},
      falla("Puntos", "32768"),
      falla("Puntos", Value(std::int32_t{40000})),
      falla("Puntos", "1.5"),
      falla("Puntos", Value(2.5)),
      falla("Puntos", "abc"),
      falla("Puntos", ""),
      // 32-bit integer.
      {"Numero", "70000", Value(std::int32_t{70000})},
      {"Numero", "-5", Value(std::int32_t{-5})},
      {"Numero", Value(std::int16_t{7}), Value(std::int32_t{7})},
      falla("Numero", "2147483648"),
      falla("Numero", "7a"),
      // Double: text only when whole, like every number field.
      {"Factor", "12", Value(12.0)},
      {"Factor", Value(1.5), Value(1.5)},
      {"Factor", Value(std::int16_t{3}), Value(3.0)},
      falla("Factor", "1.5"),
      // Required.
      {"Clave", "AB", Value("AB")},
      falla("Clave", Value(), ErrorCode::Required),
  };
  // One database serves all the cases, and each successful one leaves its row behind. That is why
  // the check goes to the last row instead of the first.
  auto base = creaPrueba();
  for (const Conversion& caso : casos) {
    SCOPED_TRACE(std::string(caso.campo) + " <- " + str(caso.entrada));
    auto filas = base->OpenRecordset(Estaciones);
    filas->AddNew();
    if (!caso.guardado) {
      // The error must come from SetValue, not later from Update. This includes the explicit Null
      // for Clave, which is refused at once even though the field has a default.
      EXPECT_TRUE(lanza([&] { filas->SetValue(caso.campo, caso.entrada); }, caso.error,
                        {caso.campo, Estaciones}));
      // Leaves without Update, so the pending row is dropped with its recordset and the failed
      // case adds nothing to the table.
      continue;
    }
    filas->SetValue(caso.campo, caso.entrada);
    filas->Update();
    // Reopening makes the check read the stored row and not the edit buffer. Because str marks the
    // type, "12" written to Puntos must return as 16:12; the text "12" or a 32-bit 12 would not
    // match.
    filas = base->OpenRecordset(Estaciones);
    filas->MoveLast();
    EXPECT_EQ(str(filas->GetValue(caso.campo)), str(*caso.guardado));
  }
}

TEST_P(EngineConformance, UnaFilaNuevaGuardaSoloLoPuestoYElRestoTomaSuValorPredeterminado) {
  auto base = creaPrueba();
  auto filas = base->OpenRecordset(Estaciones);
  filas->AddNew();
  // None of these values equals the default or Null expected later, so anything carried over from
  // this row into the next one would show up.
  const std::vector<std::pair<const char*, Value>> primera = {
      {"Indicativo", "EA1"}, {"Nombre", "Ana"}, {"Notas", "nota"}, {"Activa", Value(false)},
      {"Puntos", "9"},       {"Numero", "99"},  {"Factor", "4"},   {"Clave", "K"},
  };
  for (const auto& [campo, valor] : primera) filas->SetValue(campo, valor);
  filas->Update();

  // The new row starts empty, not as a copy of the current row.
  filas->AddNew();
  filas->SetValue("Indicativo", "EB2");
  EXPECT_EQ(str(filas->GetValue("Indicativo")), str("EB2"));
  // Defaults are not visible while the row is pending: Puntos reads Null here and becomes 1 only
  // when Update saves the row.
  EXPECT_EQ(str(filas->GetValue("Puntos")), "Null");
  EXPECT_EQ(str(filas->GetValue("Nombre")), "Null");
  filas->Update();

  filas = base->OpenRecordset(Estaciones);
  filas->MoveLast();
  // Fields with a default take it: Activa True, Puntos 1, Clave "X". The others are Null,
  // including Nombre, which allows a zero-length text but does not get one by itself.
  const std::vector<std::pair<const char*, Value>> esperado = {
      {"Indicativo", "EB2"},       {"Nombre", Value()},
      {"Notas", Value()},          {"Activa", Value(true)},
      {"Puntos", std::int16_t{1}}, {"Numero", Value()},
      {"Factor", Value()},         {"Clave", "X"},
  };
  for (const auto& [campo, valor] : esperado) {
    EXPECT_EQ(str(filas->GetValue(campo)), str(valor)) << campo;
  }
}

TEST_P(EngineConformance, UnCampoObligatorioSinValorPredeterminadoImpideGuardarLaFila) {
  auto base = creaPrueba();
  base->CreateTable("Obligatorios", {obligatorio(texto("Codigo", 4)), texto("Nota", 4)});
  auto filas = base->OpenRecordset("Obligatorios");
  filas->AddNew();
  filas->SetValue("Nota", "a");
  // Codigo was never set, so no SetValue could refuse it; the missing value is found when the
  // whole row is saved. Contrast Clave, which is filled from its default at this same point.
  EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::Required, {"Codigo", "Obligatorios"}));
  // Drops the refused row with its recordset before the table is read again, so the emptiness
  // checked next is that of the stored table.
  filas.reset();
  EXPECT_TRUE(columna(*base, "Obligatorios", "Codigo").empty());
}

TEST_P(EngineConformance, EditCambiaSoloLosCamposPuestosDeLaFilaActual) {
  auto base = creaPrueba();
  anade(*base, "A", "5");
  anade(*base, "B", "7");
  anade(*base, "C", "9");
  {
    auto filas = base->OpenRecordset(Estaciones);
    filas->MoveNext();
    filas->Edit();
    filas->SetValue("Puntos", "70");
    // During an edit, a field already set reads as its new, converted value, while the others
    // still read from the current row, as Indicativo does on the next line.
    EXPECT_EQ(str(filas->GetValue("Puntos")), str(Value(std::int16_t{70})));
    EXPECT_EQ(str(filas->GetValue("Indicativo")), str("B"));
    filas->Update();
    EXPECT_EQ(str(filas->GetValue("Indicativo")), str("B"));
    // A successful Update ends the edit but keeps the row current. Another change needs a new
    // Edit.
    EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::UpdateWithoutEdit));
  }
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A", "B", "C"}));
  // Only the middle row may differ: 7 became 70, and the neighbours keep 5 and 9.
  EXPECT_EQ(columna(*base, Estaciones, "Puntos"),
            (std::vector<std::string>{"16:5", "16:70", "16:9"}));
  EXPECT_EQ(columna(*base, Estaciones, "Clave"), textos({"X", "X", "X"}));
}

TEST_P(EngineConformance, DeleteQuitaLaFilaActualYLosMovimientosSiguenConLasQueQuedan) {
  auto base = creaPrueba();
  for (const char* indicativo : {"A", "B", "C", "D"}) anade(*base, indicativo, "1");
  {
    auto filas = base->OpenRecordset(Estaciones);
    // After deleting A the set stands in the gap it left. Eof is true there, yet the next MoveNext
    // must land on B: not skip to C, and not stay at the end.
    filas->Delete();
    EXPECT_TRUE(filas->Eof());  // no current row until a move
    EXPECT_TRUE(lanza([&] { filas->GetValue("Indicativo"); }, ErrorCode::NoCurrentRow));
    filas->MoveNext();
    EXPECT_EQ(str(filas->GetValue("Indicativo")), str("B"));
    filas->MoveLast();
    EXPECT_EQ(str(filas->GetValue("Indicativo")), str("D"));
    filas->Delete();
    filas->MoveLast();
    EXPECT_EQ(str(filas->GetValue("Indicativo")), str("C"));
  }
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"B", "C"}));

  auto filas = base->OpenRecordset(Estaciones);
  // Delete makes Eof true until the next move, so the order inside the loop matters: MoveNext
  // comes before the condition is tested again. Without it the loop would stop after one row.
  while (!filas->Eof()) {
    filas->Delete();
    filas->MoveNext();
  }
  // MoveLast on a set left with no rows is not an error; it simply stays at the end.
  filas->MoveLast();
  EXPECT_TRUE(filas->Eof());
  filas.reset();
  EXPECT_TRUE(columna(*base, Estaciones, "Indicativo").empty());
}

// Values meant to break a query built by pasting text: they must match themselves only.
const char* const Comilla = "O'BRIEN";
// Pasted between single quotes, this would close the text after X and leave OR 1=1 as part of the
// condition. Passed as a value, it is nine ordinary characters and fits Indicativo.
const char* const Inyeccion = "X' OR 1=1";
const char* const ComillasDobles = "\"Q\"";

// The rows are near misses of one another: EA7ABC appears twice with 5 and 7 points, once in lower
// case and once with a trailing space. Four rows hold 5 points, and 50 is there to catch numbers
// compared as text. The counts and lists in the query tests depend on these seven rows and their
// order, and the texts must fit the 10 characters of Indicativo.
void llenaParaConsultas(engine::Database& base) {
  const std::vector<std::pair<const char*, const char*>> filas = {
      {"EA7ABC", "5"},  {"ea7abc", "5"},       {"EA7ABC ", "50"}, {Comilla, "5"},
      {Inyeccion, "7"}, {ComillasDobles, "5"}, {"EA7ABC", "7"},
  };
  for (const auto& [indicativo, puntos] : filas) anade(base, indicativo, puntos);
}

TEST_P(EngineConformance, UnaConsultaComparaElTextoExactoYLosNumerosComoNumeros) {
  auto base = creaPrueba();
  llenaParaConsultas(*base);
  struct Caso {
    std::vector<Condition> donde;
    std::vector<std::string> indicativos;
  };
  // A condition's value is converted to the field's type before comparing: "05" finds the same
  // four rows as "5", and neither finds 50. Text is compared whole, so "EA7AB" finds nothing, and
  // neither case nor a trailing space is ignored. Field names do ignore case, as "puntos" shows.
  // Results are expected in storage order.
  const std::vector<Caso> casos = {
      {{{"Indicativo", "EA7ABC"}}, textos({"EA7ABC", "EA7ABC"})},
      {{{"Indicativo", "ea7abc"}}, textos({"ea7abc"})},
      {{{"Indicativo", "EA7AB"}}, {}},
      {{{"Indicativo", Comilla}}, textos({Comilla})},
      {{{"Indicativo", Inyeccion}}, textos({Inyeccion})},
      {{{"Indicativo", ComillasDobles}}, textos({ComillasDobles})},
      {{{"Puntos", "5"}}, textos({"EA7ABC", "ea7abc", Comilla, ComillasDobles})},
      {{{"Puntos", "05"}}, textos({"EA7ABC", "ea7abc", Comilla, ComillasDobles})},
      {{{"Puntos", Value(std::int16_t{50})}}, textos({"EA7ABC "})},
      {{{"Indicativo", "EA7ABC"}, {"puntos", "7"}}, textos({"EA7ABC"})},
      {{}, textos({"EA7ABC", "ea7abc", "EA7ABC ", Comilla, Inyeccion, ComillasDobles, "EA7ABC"})},
  };
  for (const Caso& caso : casos) {
    const Query pregunta = consulta(Estaciones, caso.donde);
    // Only the first value is added to the trace. The test for an empty list is needed because
    // front() may not be called on an empty vector.
    SCOPED_TRACE(pregunta.text().toStdString() + " con " +
                 (caso.donde.empty() ? std::string() : str(caso.donde.front().value)));
    auto filas = base->OpenRecordset(pregunta);
    EXPECT_EQ(recorre(*filas, "Indicativo"), caso.indicativos);
  }
  // Unknown tables and fields are reported when the query is opened, before any row is read.
  EXPECT_TRUE(lanza(
      [&] {
        base->OpenRecordset(consulta("Falta", {{"Indicativo", "A"}}));
      },
      ErrorCode::TableNotFound, {"Falta"}));
  EXPECT_TRUE(lanza(
      [&] {
        base->OpenRecordset(consulta(Estaciones, {{"Falta", "A"}}));
      },
      ErrorCode::FieldNotFound, {"Falta", Estaciones}));
}

TEST_P(EngineConformance, LasFilasDeUnaConsultaSeModificanYSeBorran) {
  auto base = creaPrueba();
  llenaParaConsultas(*base);
  {
    auto filas = base->OpenRecordset(consulta(Estaciones, {{"Indicativo", Comilla}}));
    ASSERT_FALSE(filas->Eof());
    filas->Edit();
    filas->SetValue("Puntos", "6");
    filas->Update();
  }
  {
    auto filas = base->OpenRecordset(consulta(Estaciones, {{"Indicativo", "EA7ABC"}}));
    // The query selects both EA7ABC rows, with 5 and 7 points. Moving to the last one deletes the
    // 7, so the first EA7ABC and its 5 must remain in the lists below.
    filas->MoveLast();
    filas->Delete();
  }
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"),
            textos({"EA7ABC", "ea7abc", "EA7ABC ", Comilla, Inyeccion, ComillasDobles}));
  EXPECT_EQ(columna(*base, Estaciones, "Puntos"),
            (std::vector<std::string>{"16:5", "16:5", "16:50", "16:6", "16:7", "16:5"}));
}

TEST_P(EngineConformance, CountCuentaLasFilasQueLaConsultaElige) {
  auto base = creaPrueba();
  llenaParaConsultas(*base);
  // Gives 7 for the rows above. The cast turns the unsigned size into a signed long, so that
  // comparing it with Count does not mix signs.
  const auto todas = static_cast<long>(columna(*base, Estaciones, "Indicativo").size());
  EXPECT_EQ(base->Count(consulta(Estaciones, {})), todas);
  EXPECT_EQ(base->Count(consulta(Estaciones, {{"Indicativo", Inyeccion}})), 1);
  // Text compared exactly, numbers as numbers: "50" is not 5.
  EXPECT_EQ(base->Count(consulta(Estaciones, {{"Indicativo", "EA7ABC"}})), 2);
  EXPECT_EQ(base->Count(consulta(Estaciones, {{"Puntos", "5"}})), 4);
  EXPECT_EQ(base->Count(consulta(Estaciones, {{"Indicativo", "EA7ABC"}, {"Puntos", "7"}})), 1);
  EXPECT_EQ(base->Count(consulta(Estaciones, {{"Indicativo", "NADIE"}})), 0);
  EXPECT_TRUE(
      lanza([&] { base->Count(consulta("Falta", {})); }, ErrorCode::TableNotFound, {"Falta"}));
  EXPECT_TRUE(lanza(
      [&] {
        base->Count(consulta(Estaciones, {{"Falta", "1"}}));
      },
      ErrorCode::FieldNotFound, {"Falta"}));
}

TEST_P(EngineConformance, DeleteRowsBorraSoloLasFilasElegidasYDiceCuantas) {
  auto base = creaPrueba();
  llenaParaConsultas(*base);
  EXPECT_EQ(base->DeleteRows(consulta(Estaciones, {{"Indicativo", Inyeccion}})), 1);
  EXPECT_EQ(base->DeleteRows(consulta(Estaciones, {{"Indicativo", Comilla}})), 1);
  // Three and not four: O'BRIEN also had 5 points but was deleted on the line before. Left to
  // delete are EA7ABC, ea7abc and the name in double quotes.
  EXPECT_EQ(base->DeleteRows(consulta(Estaciones, {{"Puntos", "5"}})), 3);
  // Repeating the deletion finds nothing, which gives 0 and not an error.
  EXPECT_EQ(base->DeleteRows(consulta(Estaciones, {{"Puntos", "5"}})), 0);
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"EA7ABC ", "EA7ABC"}));
  EXPECT_TRUE(
      lanza([&] { base->DeleteRows(consulta("Falta", {})); }, ErrorCode::TableNotFound, {"Falta"}));
  EXPECT_TRUE(lanza(
      [&] {
        base->DeleteRows(consulta(Estaciones, {{"Falta", "1"}}));
      },
      ErrorCode::FieldNotFound, {"Falta"}));
  // The two failed calls must not have deleted anything.
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo").size(), 2u);
}

// Puntos of Estaciones against the numbers of another table that holds one twice
// and a Null: what is unmatched, and what is repeated, as values with counts.
TEST_P(EngineConformance, LasFilasSinParSeCuentanYSeBorranEnUnaSentencia) {
  auto base = creaPrueba();
  const QString Numeros = QStringLiteral("Numeros");
  // Numero is 32 bits wide and Puntos 16, so matching has to compare the numbers and not the
  // stored types.
  base->CreateTable(Numeros, {makeField("Numero", FieldType::Integer32)});
  for (const Value& numero : {Value("1"), Value("2"), Value("2"), Value()}) {
    auto filas = base->OpenRecordset(Numeros);
    filas->AddNew();
    filas->SetValue(QStringLiteral("Numero"), numero);
    filas->Update();
  }
  // The points are set to Null explicitly, since leaving them out would give each row the default
  // 1. The loop further down fills four of them, so D keeps its Null.
  for (const char* indicativo : {"A", "B", "C", "D", "E"}) anade(*base, indicativo, Value());
  const std::pair<const char*, Value> puntos[] = {
      {"A", Value("1")}, {"B", Value("3")}, {"C", Value("3")}, {"E", Value("5")}};
  for (const auto& [indicativo, valor] : puntos) {
    auto fila = base->OpenRecordset(consulta(Estaciones, {{"Indicativo", indicativo}}));
    fila->Edit();
    fila->SetValue(QStringLiteral("Puntos"), valor);
    fila->Update();
  }

  const auto cuentas = [](const std::vector<engine::ValueCount>& lista) {
    std::vector<std::pair<std::string, long>> vistas;
    for (const engine::ValueCount& c : lista) vistas.emplace_back(str(c.value), c.rows);
    return vistas;
  };
  using Cuentas = std::vector<std::pair<std::string, long>>;
  // Only A, with 1, has a match. B and C share 3, E has 5, and the Null of D counts as unmatched
  // although Numeros holds a Null too. That gives three distinct values over 1 + 2 + 1 = 4 rows,
  // listed with Null first and then in ascending order.
  const engine::UnmatchedValues todas =
      base->Unmatched(Estaciones, "Puntos", Numeros, "Numero", 10);
  EXPECT_EQ(cuentas(todas.first), (Cuentas{{str(Value()), 1},
                                           {str(Value(std::int16_t{3})), 2},
                                           {str(Value(std::int16_t{5})), 1}}));
  EXPECT_EQ(todas.values, 3);
  EXPECT_EQ(todas.rows, 4);
  EXPECT_EQ(str(todas.last), str(Value(std::int16_t{5})));
  // Past the limit the values are only counted.
  const engine::UnmatchedValues primeras =
      base->Unmatched(Estaciones, "Puntos", Numeros, "Numero", 2);
  EXPECT_EQ(cuentas(primeras.first),
            (Cuentas{{str(Value()), 1}, {str(Value(std::int16_t{3})), 2}}));
  // The limit of 2 shortens the list alone. The totals and the last value still cover everything
  // unmatched, so 5 is reported as last without being listed.
  EXPECT_EQ(primeras.values, 3);
  EXPECT_EQ(primeras.rows, 4);
  EXPECT_EQ(str(primeras.last), str(Value(std::int16_t{5})));
  // The 2 is stored twice; 1 and the Null appear once each and are not repeated. The value keeps
  // the type of its own field, here 32 bits.
  EXPECT_EQ(cuentas(base->Repeated(Numeros, "Numero")),
            (Cuentas{{str(Value(std::int32_t{2})), 2}}));
  EXPECT_TRUE(lanza([&] { base->Unmatched(Estaciones, "Falta", Numeros, "Numero", 10); },
                    ErrorCode::FieldNotFound, {"Falta"}));
  EXPECT_TRUE(lanza([&] { base->DeleteUnmatched(Estaciones, "Puntos", "Falta", "Numero"); },
                    ErrorCode::TableNotFound, {"Falta"}));

  // The same four rows that Unmatched counted are deleted, D with its Null included. Running it
  // again finds none, and the table compared against keeps its four rows.
  EXPECT_EQ(base->DeleteUnmatched(Estaciones, "Puntos", Numeros, "Numero"), 4);
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A"}));
  EXPECT_EQ(base->DeleteUnmatched(Estaciones, "Puntos", Numeros, "Numero"), 0);
  EXPECT_EQ(columna(*base, Numeros, "Numero").size(), 4u);
}

TEST_P(EngineConformance, LaDefinicionDeUnaTablaDaSusCamposEnOrdenConSusNombresGuardados) {
  auto base = creaPrueba();
  base->CreateTable("EstacionBase", {texto("QraLocator", 6), texto("Indicativo", 12)});
  const std::vector<FieldDef> pedidos = estaciones();
  const std::vector<FieldDef> guardados = base->Fields("estaciones");
  // This must be a fatal check: the loop below indexes both lists with one counter, so they need
  // the same length. It also shows that "estaciones" finds the table and that names come back as
  // they were given at creation. Defaults are left to the test of new rows, which checks their
  // effect.
  ASSERT_EQ(nombres(guardados), nombres(pedidos));
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    SCOPED_TRACE(pedidos[i].Name.toStdString());
    EXPECT_EQ(guardados[i].Type, pedidos[i].Type);
    EXPECT_EQ(guardados[i].Size, pedidos[i].Size);
    EXPECT_EQ(guardados[i].AllowZeroLength, pedidos[i].AllowZeroLength);
    EXPECT_EQ(guardados[i].Required, pedidos[i].Required);
  }
  auto filas = base->OpenRecordset("ESTACIONES");
  QStringList enElConjunto;
  for (int i = 0; i < filas->FieldCount(); ++i) enElConjunto.append(filas->FieldName(i));
  EXPECT_EQ(enElConjunto, nombres(pedidos));

  QStringList tablas = base->TableNames();
  // Sorted first because the order in which TableNames lists the tables is not part of what is
  // checked here.
  tablas.sort();
  EXPECT_EQ(tablas, (QStringList{"EstacionBase", "Estaciones"}));
  // The presence test of the layout upgrades compares names exactly.
  EXPECT_TRUE(engine::hasField(*base, "EstacionBase", "QraLocator"));
  // A recordset would accept this spelling, since its field lookup ignores case; hasField must
  // not.
  EXPECT_FALSE(engine::hasField(*base, "EstacionBase", "QRALocator"));

  // Table names that differ only in case clash, unlike database names. The error is expected to
  // carry the name as asked for, not the one stored.
  EXPECT_TRUE(lanza([&] { base->CreateTable("ESTACIONES", {texto("A", 1)}); },
                    ErrorCode::TableExists, {"ESTACIONES"}));
  EXPECT_TRUE(lanza([&] { base->OpenRecordset("Falta"); }, ErrorCode::TableNotFound, {"Falta"}));
  EXPECT_TRUE(lanza([&] { base->Fields("Falta"); }, ErrorCode::TableNotFound, {"Falta"}));
}

TEST_P(EngineConformance, SizeDaElTamanoDeclaradoDeUnCampoDeTexto) {
  auto base = creaPrueba();
  auto filas = base->OpenRecordset(Estaciones);
  // The table has no rows, so the size has to come from the field's definition and needs no
  // current row.
  EXPECT_EQ(filas->Size(0), 10);
  EXPECT_EQ(filas->Size(1), 20);
  EXPECT_EQ(filas->Size(7), 6);
  EXPECT_TRUE(lanza([&] { filas->Size(8); }, ErrorCode::FieldNotFound));
}

TEST_P(EngineConformance, UnCampoAnadidoVaAlFinalYLasFilasConservanSusDatos) {
  auto base = creaPrueba();
  anade(*base, "A", "5");
  anade(*base, "B", "7");
  base->AppendField(Estaciones, admiteVacio(texto("Banda", 6)));
  base->AppendField(Estaciones, makeField("LiteralFijo", FieldType::YesNo));
  const std::vector<FieldDef> campos = base->Fields(Estaciones);
  ASSERT_EQ(campos.size(), 10u);
  EXPECT_EQ(campos[8].Name, "Banda");
  EXPECT_EQ(campos[8].Size, 6);
  EXPECT_EQ(campos[9].Name, "LiteralFijo");
  EXPECT_EQ(campos[9].Type, FieldType::YesNo);

  {
    auto filas = base->OpenRecordset(Estaciones);
    EXPECT_EQ(filas->FieldCount(), 10);
    EXPECT_EQ(filas->Size(8), 6);
    filas->AddNew();
    filas->SetValue(8, "20M");
    filas->SetValue(9, Value(true));
    // Seven characters do not fit in six. The refusal must not spoil the pending row: "20M", set
    // earlier, is still what Update saves.
    EXPECT_TRUE(lanza([&] { filas->SetValue("Banda", "1234567"); }, ErrorCode::FieldTooSmall,
                      {"Banda", Estaciones}));
    filas->Update();
  }
  EXPECT_EQ(columna(*base, Estaciones, "Banda"),
            (std::vector<std::string>{"Null", "Null", "\"20M\""}));
  // Rows older than the field read Null, even for a Yes/No field, where False might be expected.
  EXPECT_EQ(columna(*base, Estaciones, "LiteralFijo"),
            (std::vector<std::string>{"Null", "Null", "True"}));
  // The old points are untouched, and the new row, which did not set them, gets the default 1.
  // Adding fields must therefore keep existing defaults working.
  EXPECT_EQ(columna(*base, Estaciones, "Puntos"),
            (std::vector<std::string>{"16:5", "16:7", "16:1"}));

  // Differs from Banda only in case, which is enough to make it a duplicate.
  EXPECT_TRUE(lanza([&] { base->AppendField(Estaciones, texto("BANDA", 2)); },
                    ErrorCode::DuplicateField, {"BANDA", Estaciones}));
  EXPECT_TRUE(lanza([&] { base->AppendField("Falta", texto("X", 2)); }, ErrorCode::TableNotFound,
                    {"Falta"}));
  EXPECT_EQ(base->Fields(Estaciones).size(), 10u);
}

TEST_P(EngineConformance, BorrarUnCampoConservaLosDemasDatos) {
  auto base = creaPrueba();
  {
    auto filas = base->OpenRecordset(Estaciones);
    for (const auto& [indicativo, nombre] : {std::pair{"A", "Ana"}, std::pair{"B", "Bea"}}) {
      filas->AddNew();
      filas->SetValue("Indicativo", indicativo);
      filas->SetValue("Nombre", nombre);
      filas->SetValue("Notas", QStringLiteral("nota de ") + indicativo);
      filas->Update();
    }
  }
  // The field is found without regard to case. It sits in the middle of the table with data on
  // both sides, so a mix-up of columns would show in Indicativo or Notas.
  base->DeleteField(Estaciones, "nombre");
  const QStringList esperados = {"Indicativo", "Notas",  "Activa", "Puntos",
                                 "Numero",     "Factor", "Clave"};
  EXPECT_EQ(nombres(base->Fields(Estaciones)), esperados);
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A", "B"}));
  EXPECT_EQ(columna(*base, Estaciones, "Notas"), textos({"nota de A", "nota de B"}));
  auto filas = base->OpenRecordset(Estaciones);
  // Positions close up after the deletion: Notas was at 2 and is now at 1, where Nombre used to
  // be.
  EXPECT_EQ(str(filas->GetValue(1)), str("nota de A"));
  EXPECT_TRUE(lanza([&] { filas->GetValue("Nombre"); }, ErrorCode::FieldNotFound, {"Nombre"}));
  // The set is released so that none is open on the table when its definition is about to be
  // changed again.
  filas.reset();
  EXPECT_TRUE(lanza([&] { base->DeleteField(Estaciones, "Nombre"); }, ErrorCode::FieldNotFound,
                    {"Nombre", Estaciones}));
}

TEST_P(EngineConformance, CommitTransGuardaLosCambios) {
  {
    auto base = creaPrueba();
    EXPECT_FALSE(base->InTransaction());
    base->BeginTrans();
    EXPECT_TRUE(base->InTransaction());
    anade(*base, "A", "5");
    base->AppendField(Estaciones, texto("Banda", 6));
    base->CommitTrans();
    EXPECT_FALSE(base->InTransaction());
    base->Close();
  }
  // Opening the database again shows that both the row and the new field were kept beyond the
  // object that made them.
  auto base = motor().OpenDatabase("Prueba.mdb");
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A"}));
  EXPECT_EQ(nombres(base->Fields(Estaciones)).last(), "Banda");
}

TEST_P(EngineConformance, RollbackDevuelveFilasYDefinicionesComoEstaban) {
  auto base = creaPrueba();
  {
    // Nombre gets a value here because the transaction will delete that field. Bringing back the
    // definition alone would not pass; "Ana" must return as well.
    auto filas = base->OpenRecordset(Estaciones);
    filas->AddNew();
    filas->SetValue("Indicativo", "A");
    filas->SetValue("Nombre", "Ana");
    filas->SetValue("Puntos", "5");
    filas->Update();
  }
  anade(*base, "B", "7");
  const QStringList camposAntes = nombres(base->Fields(Estaciones));

  // Each kind of change is made once before the rollback: C is added, the points of A go from 5 to
  // 50, B is deleted, one field is added and another removed, a table is created, and C is removed
  // again by DeleteRows. An engine that restored rows but not definitions, or the reverse, would
  // fail below.
  base->BeginTrans();
  anade(*base, "C", "9");
  {
    auto filas = base->OpenRecordset(Estaciones);
    filas->Edit();
    filas->SetValue("Puntos", "50");
    filas->Update();
    filas->MoveNext();
    filas->Delete();
  }
  base->AppendField(Estaciones, texto("Banda", 6));
  base->DeleteField(Estaciones, "Nombre");
  base->CreateTable("Nueva", {texto("A", 1)});
  EXPECT_EQ(base->DeleteRows(consulta(Estaciones, {{"Indicativo", "C"}})), 1);
  base->Rollback();

  EXPECT_FALSE(base->InTransaction());
  EXPECT_EQ(nombres(base->Fields(Estaciones)), camposAntes);
  EXPECT_EQ(base->TableNames(), QStringList{Estaciones});
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A", "B"}));
  EXPECT_EQ(columna(*base, Estaciones, "Nombre"), (std::vector<std::string>{"\"Ana\"", "Null"}));
  EXPECT_EQ(columna(*base, Estaciones, "Puntos"), (std::vector<std::string>{"16:5", "16:7"}));

  // The database goes on working after a rollback.
  anade(*base, "D", "1");
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A", "B", "D"}));
}

TEST_P(EngineConformance, CerrarConUnaTransaccionAbiertaLaDeshace) {
  {
    auto base = creaPrueba();
    base->BeginTrans();
    anade(*base, "A", "5");
    base->CreateTable("Nueva", {texto("A", 1)});
    // Closing must roll back and also clear the transaction state. The second Close shows that
    // nothing is left to undo or to fail on.
    base->Close();
    EXPECT_FALSE(base->InTransaction());
    base->Close();
  }
  {
    // Dropping the database without Close does the same.
    auto base = motor().OpenDatabase("Prueba");
    base->BeginTrans();
    anade(*base, "B", "5");
  }
  // Read from a third opening, so both unfinished transactions are judged by what was kept:
  // neither A, nor B, nor the table Nueva.
  auto base = motor().OpenDatabase("Prueba");
  EXPECT_EQ(base->TableNames(), QStringList{Estaciones});
  EXPECT_TRUE(columna(*base, Estaciones, "Indicativo").empty());
}

TEST_P(EngineConformance, LaGuardaDeTransaccionDeshaceSiPasaUnaExcepcion) {
  auto base = creaPrueba();
  try {
    // The guard begins the transaction here and rolls it back when destroyed without a commit. The
    // second name has 15 characters for a field of 10, so commit is never reached. Unwinding
    // destroys the guard before the catch block runs, and the first row, already saved inside the
    // transaction, has to disappear with it.
    engine::Transaction transaccion(*base);
    anade(*base, "A", "5");
    anade(*base, "DEMASIADO LARGO", "5");  // fieldTooSmall
    transaccion.commit();
    ADD_FAILURE() << "el segundo indicativo no cabe y debía fallar";
  } catch (const engine::EngineError& error) {
    EXPECT_EQ(error.code(), ErrorCode::FieldTooSmall);
  }
  EXPECT_FALSE(base->InTransaction());
  EXPECT_TRUE(columna(*base, Estaciones, "Indicativo").empty());

  {
    engine::Transaction transaccion(*base);
    anade(*base, "B", "5");
    // Once committed, the guard must do nothing when it is destroyed at the end of the block;
    // otherwise B would be lost.
    transaccion.commit();
  }
  EXPECT_FALSE(base->InTransaction());
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"B"}));
}

// A guard moved carries its transaction: the one moved from neither commits nor
// rolls back, and a second commit is refused without touching the database.
TEST_P(EngineConformance, LaGuardaViajaConSuTransaccionYSoloSeConfirmaUnaVez) {
  auto base = creaPrueba();
  {
    engine::Transaction primera(*base);
    anade(*base, "A", "5");
    engine::Transaction movida = std::move(primera);
    // Committing through an empty guard is a misuse of the guard and throws logic_error, not an
    // engine error. The transaction must stay open for movida, which now owns it.
    EXPECT_THROW(primera.commit(), std::logic_error);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(base->InTransaction());
    movida.commit();
    EXPECT_THROW(movida.commit(), std::logic_error);
  }
  EXPECT_FALSE(base->InTransaction());
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A"}));

  std::optional<engine::Transaction> fuera;
  {
    engine::Transaction dentro(*base);
    anade(*base, "B", "5");
    // Ownership leaves the inner block with the guard. When dentro is destroyed at the closing
    // brace the transaction must survive, and only the reset of fuera rolls B back.
    fuera.emplace(std::move(dentro));
  }
  EXPECT_TRUE(base->InTransaction());
  fuera.reset();
  EXPECT_FALSE(base->InTransaction());
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A"}));

  // Assigned over, a guard rolls back what it held before taking the other's.
  auto otra = motor().CreateDatabase(QStringLiteral("Otra.mdb"));
  engine::Transaction destino(*base);
  anade(*base, "C", "5");
  // Both guards are declared after the databases they hold, so they are destroyed first, while
  // those databases still exist.
  engine::Transaction origen(*otra);
  // The assignment touches two databases: the transaction on base is rolled back, which removes C,
  // and the one on otra passes to destino still open. The commit that follows therefore acts on
  // otra.
  destino = std::move(origen);
  EXPECT_FALSE(base->InTransaction());
  EXPECT_TRUE(otra->InTransaction());
  EXPECT_EQ(columna(*base, Estaciones, "Indicativo"), textos({"A"}));
  destino.commit();
  EXPECT_FALSE(otra->InTransaction());
}

TEST_P(EngineConformance, LasTransaccionesNoSeAnidanNiSeCierranSinAbrirse) {
  auto base = creaPrueba();
  EXPECT_TRUE(lanza([&] { base->CommitTrans(); }, ErrorCode::TransactionFailed, {"Prueba"}));
  EXPECT_TRUE(lanza([&] { base->Rollback(); }, ErrorCode::TransactionFailed, {"Prueba"}));
  base->BeginTrans();
  // A refused second BeginTrans must leave the first transaction open and usable, so the Rollback
  // at the end still has something to close.
  EXPECT_TRUE(lanza([&] { base->BeginTrans(); }, ErrorCode::TransactionFailed, {"Prueba"}));
  EXPECT_TRUE(base->InTransaction());
  base->Rollback();
}

// The folder path is ignored, and each engine gets a new MemoryFolder, so no database passes from
// one test to the next. Within a test the same engine is kept, which is what lets a database be
// closed and opened again by name.
INSTANTIATE_TEST_SUITE_P(Memory, EngineConformance,
                         ::testing::Values(EngineFactory{
                             "Memory",
                             [](const QString&) {
                               return memory::makeMemoryEngine(
                                   std::make_shared<memory::MemoryFolder>());
                             }}),
                         nombreDelMotor);

}  // namespace
}  // namespace zelandra::testing
