// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_engine.h"

#include "engine/engine_error.h"
#include "support/lanza.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// What the in-memory engine adds to the shared conformance tests: its folder, the
// locked-file hook, and staying safe when a test misuses it.

namespace zelandra::testing {
namespace {

using engine::ErrorCode;
using engine::FieldDef;
using engine::FieldType;
using engine::Query;
using engine::Value;

using engine::makeField;

// Drives the in-memory engine through the ordinary engine, database and recordset calls, starting
// from a base Concurso.Mdb whose table Prefijos holds the single row EA. The folder object is held
// by the fixture as well as by the engine, so a test can lock a base or ask for its existence
// there while it opens bases through the engine. This helper writes through a recordset of its
// own, which lets a test change a table behind a recordset that is already open. Misuse is checked
// with one list of recordset operations, run over recordsets that were closed or that outlived
// their base.
void anade(engine::Database& base, const QString& prefijo) {
  auto filas = base.OpenRecordset("Prefijos");
  filas->AddNew();
  filas->SetValue("Prefijo", prefijo);
  filas->Update();
}

// GoogleTest builds a new fixture for each test, so rows, locks and tables left by one test are
// not seen by the next.
class MemoriaTest : public ::testing::Test {
 protected:
  MemoriaTest() {
    // This handle ends with the constructor. The base stays in the folder, which is why the tests
    // can open it again by name.
    auto base = motor_->CreateDatabase("Concurso.Mdb");
    base->CreateTable("Prefijos", {makeField("Prefijo", FieldType::Text, 4)});
    anade(*base, "EA");
  }

  // Must stay declared before motor_: members are initialized in declaration order, and the engine
  // is built from this pointer.
  std::shared_ptr<memory::MemoryFolder> carpeta_ = std::make_shared<memory::MemoryFolder>();
  std::unique_ptr<engine::Engine> motor_ = memory::makeMemoryEngine(carpeta_);
};

TEST_F(MemoriaTest, DosMotoresSobreLaMismaCarpetaVenLasMismasBases) {
  auto otro = memory::makeMemoryEngine(carpeta_);
  {
    // The inner scope drops the second engine's handle before the first engine reads, so the row
    // must live in the folder and not in the handle that wrote it.
    auto base = otro->OpenDatabase("concurso.mdb");
    anade(*base, "EB");
  }
  // Opened without its extension and, above, in lower case: both names must reach the base created
  // as Concurso.Mdb.
  auto base = motor_->OpenDatabase("Concurso");
  auto filas = base->OpenRecordset("Prefijos");
  // Rows keep the order in which they were added, EA and then EB, so the last one is the other
  // engine's.
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Prefijo")), str("EB"));

  for (const char* nombre : {"Concurso.Mdb", "concurso.mdb", "Concurso"}) {
    EXPECT_TRUE(carpeta_->exists(nombre)) << nombre;
  }
  EXPECT_FALSE(carpeta_->exists("RadioLog.Mdb"));
  EXPECT_FALSE(carpeta_->exists("Concurso.mdb.bak"));
}

TEST_F(MemoriaTest, UnaBaseBloqueadaNoSeAbreHastaQueSeDesbloquea) {
  auto abierta = motor_->OpenDatabase("Concurso.Mdb");
  // Locked under a lower-case name and opened under the original one: the hook has to match names
  // as the engine does.
  carpeta_->setLocked("concurso.mdb", true);
  EXPECT_TRUE(lanza([&] { motor_->OpenDatabase("Concurso.Mdb"); }, ErrorCode::Locked,
                    {"Concurso.Mdb", "Tesmora"}));
  anade(*abierta, "EC");  // a handle opened before keeps working
  carpeta_->setLocked("Concurso.Mdb", false);
  EXPECT_NO_THROW(motor_->OpenDatabase("Concurso.Mdb"));
  // Locking a base that does not exist is an error, so a misspelled name in a test cannot pass for
  // a lock.
  EXPECT_TRUE(lanza([&] { carpeta_->setLocked("Falta.mdb", true); }, ErrorCode::FileNotFound,
                    {"Falta.mdb"}));
}

// Every operation of a recordset, for checking that none of them crashes.
const std::vector<std::pair<const char*, std::function<void(engine::Recordset&)>>> operaciones = {
    {"Eof", [](engine::Recordset& f) { f.Eof(); }},
    {"FieldCount", [](engine::Recordset& f) { f.FieldCount(); }},
    {"FieldName", [](engine::Recordset& f) { f.FieldName(0); }},
    {"Size", [](engine::Recordset& f) { f.Size(0); }},
    {"GetValue", [](engine::Recordset& f) { f.GetValue("Prefijo"); }},
    {"GetValue(0)", [](engine::Recordset& f) { f.GetValue(0); }},
    {"SetValue", [](engine::Recordset& f) { f.SetValue("Prefijo", "EA"); }},
    {"SetValue(0)", [](engine::Recordset& f) { f.SetValue(0, "EA"); }},
    {"AddNew", [](engine::Recordset& f) { f.AddNew(); }},
    {"Edit", [](engine::Recordset& f) { f.Edit(); }},
    {"Update", [](engine::Recordset& f) { f.Update(); }},
    {"Delete", [](engine::Recordset& f) { f.Delete(); }},
    {"MoveNext", [](engine::Recordset& f) { f.MoveNext(); }},
    {"MoveLast", [](engine::Recordset& f) { f.MoveLast(); }},
};

TEST_F(MemoriaTest, UnRecordsetQueSobreviveASuBaseFallaConUnErrorClaro) {
  // The base goes away in two ways, closed with its object still alive or destroyed outright. The
  // recordset must notice both without touching what is gone.
  for (const bool destruida : {false, true}) {
    SCOPED_TRACE(destruida ? "base destruida" : "base cerrada");
    auto base = motor_->OpenDatabase("Concurso.Mdb");
    auto filas = base->OpenRecordset("Prefijos");
    filas->AddNew();  // a pending row must not survive either
    if (destruida) {
      base.reset();
    } else {
      base->Close();
    }
    // The error names the base, since that is what was closed; a recordset closed by itself names
    // its table instead.
    for (const auto& [nombre, operacion] : operaciones) {
      EXPECT_TRUE(lanza([&] { operacion(*filas); }, ErrorCode::EngineFailure, {"Concurso.Mdb"}))
          << nombre;
    }
    // Close is not in the list because it must not throw here: cleaning up after the base has gone
    // is allowed.
    filas->Close();
  }
  auto base = motor_->OpenDatabase("Concurso.Mdb");
  auto filas = base->OpenRecordset("Prefijos");
  EXPECT_EQ(filas->FieldCount(), 1);  // nothing was stored by the failed calls
  // A recordset opens on its first row, so with EA alone one step reaches the end. A row left by
  // the pending AddNew, or by the list's AddNew, SetValue and Update, would keep Eof false.
  filas->MoveNext();
  EXPECT_TRUE(filas->Eof());
}

TEST_F(MemoriaTest, NadaSeUsaDespuesDeCerrar) {
  auto base = motor_->OpenDatabase("Concurso.Mdb");
  auto filas = base->OpenRecordset("Prefijos");
  filas->Close();
  // The second Close must do nothing; an exception here would fail the test.
  filas->Close();
  // The base is still open at this point, so these failures come from the recordset's own state.
  for (const auto& [nombre, operacion] : operaciones) {
    EXPECT_TRUE(lanza([&] { operacion(*filas); }, ErrorCode::EngineFailure, {"Prefijos"}))
        << nombre;
  }
  base->Close();
  // The lambdas hold base by reference and run after Close, while the object still exists: a
  // closed base must refuse, not crash.
  const std::vector<std::pair<const char*, std::function<void()>>> deLaBase = {
      {"OpenRecordset", [&] { base->OpenRecordset("Prefijos"); }},
      {"OpenRecordset(consulta)",
       [&] {
         base->OpenRecordset(Query{"Prefijos", {}});
       }},
      {"DeleteRows",
       [&] {
         base->DeleteRows(Query{"Prefijos", {}});
       }},
      {"TableNames", [&] { base->TableNames(); }},
      {"Fields", [&] { base->Fields("Prefijos"); }},
      {"AppendField", [&] { base->AppendField("Prefijos", makeField("B", FieldType::YesNo)); }},
      {"DeleteField", [&] { base->DeleteField("Prefijos", "Prefijo"); }},
      {"CreateTable", [&] { base->CreateTable("Otra", {makeField("B", FieldType::YesNo)}); }},
      {"BeginTrans", [&] { base->BeginTrans(); }},
  };
  for (const auto& [nombre, operacion] : deLaBase) {
    EXPECT_TRUE(lanza(operacion, ErrorCode::EngineFailure, {"Concurso.Mdb"})) << nombre;
  }
}

TEST_F(MemoriaTest, TrasUnRollbackUnRecordsetNoCaeEnFilasDeshechasNiEnOtrasNuevas) {
  auto base = motor_->OpenDatabase("Concurso.Mdb");
  auto filas = base->OpenRecordset("Prefijos");
  // filas was opened before the transaction and nueva is opened inside it, so the rollback meets
  // one recordset whose table survives and one whose table does not.
  base->BeginTrans();
  base->CreateTable("Nueva", {makeField("A", FieldType::YesNo)});
  auto nueva = base->OpenRecordset("Nueva");
  anade(*base, "EB");
  // Leaves filas on EB, a row that the rollback is about to remove.
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Prefijo")), str("EB"));
  base->Rollback();

  EXPECT_TRUE(filas->Eof());
  EXPECT_TRUE(lanza([&] { filas->GetValue("Prefijo"); }, ErrorCode::NoCurrentRow));
  // EB was the second row. After the rollback only EA is left, so EC becomes the second row, and a
  // recordset that remembered just a position would now read EC as its own.
  anade(*base, "EC");
  EXPECT_TRUE(filas->Eof());  // the undone row's place is not taken by the new one
  // The recordset is still usable: an explicit move finds the rows that exist now.
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Prefijo")), str("EC"));
  // The table was undone with the transaction, so even Eof throws, with the table's own error and
  // not the one for a closed recordset.
  EXPECT_TRUE(lanza([&] { nueva->Eof(); }, ErrorCode::TableNotFound, {"Nueva"}));
}

TEST_F(MemoriaTest, UnaDefinicionQueJetRechazariaNoSeGuarda) {
  auto base = motor_->OpenDatabase("Concurso.Mdb");
  FieldDef sinNombre = makeField("", FieldType::YesNo);
  // Text sizes 0 and 256 lie just outside the valid range of 1 to 255, and 99 is no value of the
  // enumeration.
  const std::vector<std::pair<FieldDef, ErrorCode>> casos = {
      {makeField("Corto", FieldType::Text, 0), ErrorCode::EngineFailure},
      {makeField("Largo", FieldType::Text, 256), ErrorCode::EngineFailure},
      {sinNombre, ErrorCode::EngineFailure},
      {makeField("Raro", static_cast<FieldType>(99)), ErrorCode::EngineFailure},
  };
  for (const auto& [definicion, error] : casos) {
    SCOPED_TRACE(definicion.Name.toStdString());
    EXPECT_TRUE(lanza([&] { base->AppendField("Prefijos", definicion); }, error,
                      {definicion.Name, "Prefijos"}));
    EXPECT_TRUE(lanza(
        [&] {
          // The valid field A goes first, so the refusal comes at the second field and must not
          // leave a half-made table behind.
          base->CreateTable("Otra", {makeField("A", FieldType::YesNo), definicion});
        },
        error, {definicion.Name, "Otra"}));
  }
  // Four definitions were refused twice each. The table must still have its one field and the base
  // its one table.
  EXPECT_EQ(base->Fields("Prefijos").size(), 1u);
  EXPECT_EQ(base->TableNames(), QStringList{"Prefijos"});
  EXPECT_TRUE(lanza(
      [&] {
        // Field names are compared without regard to case, so A and a collide, and the error names
        // the second.
        base->CreateTable("Otra",
                          {makeField("A", FieldType::YesNo), makeField("a", FieldType::YesNo)});
      },
      ErrorCode::DuplicateField, {"a", "Otra"}));

  // Size and the zero-length permission exist only for the types that have them.
  FieldDef siNo = makeField("Marca", FieldType::YesNo, 5);
  siNo.AllowZeroLength = true;
  base->AppendField("Prefijos", siNo);
  // The field was given size 5 and is stored with 0; back() is the field just appended.
  EXPECT_EQ(base->Fields("Prefijos").back().Size, 0);
  EXPECT_FALSE(base->Fields("Prefijos").back().AllowZeroLength);
}

TEST_F(MemoriaTest, UnaConsultaGuardaSusFilasYLasQueSeLeAnaden) {
  auto base = motor_->OpenDatabase("Concurso.Mdb");
  // The matching rows are settled when the query opens: here the one EA.
  auto filas = base->OpenRecordset(Query{"Prefijos", {{"Prefijo", "EA"}}});
  anade(*base, "EA");  // added elsewhere after the query ran: not one of its rows
  filas->AddNew();
  filas->SetValue("Prefijo",
                  "ZZ");  // added through it: reached, as in Jet, though it does not match
  filas->Update();
  std::vector<std::string> vistas;
  // Adding a row does not move the cursor, so the loop starts at the original EA without
  // rewinding. The table now holds EA, EA and ZZ, and the query shows the first and the last.
  for (; !filas->Eof(); filas->MoveNext()) vistas.push_back(str(filas->GetValue("Prefijo")));
  EXPECT_EQ(vistas, (std::vector<std::string>{str("EA"), str("ZZ")}));
}

}  // namespace
}  // namespace zelandra::testing
