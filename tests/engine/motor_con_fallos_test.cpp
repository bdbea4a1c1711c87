// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/motor_con_fallos.h"

#include "engine/engine_error.h"
#include "memory/memory_engine.h"
#include "support/lanza.h"
#include "support/volcado.h"

#include <gtest/gtest.h>

namespace zelandra::testing {
namespace {

using engine::ErrorCode;
using engine::FieldDef;
using engine::FieldType;
using engine::Query;
using engine::Value;

// A text field that takes "".
FieldDef texto(const QString& nombre, int tamano) {
  return makeField(nombre, FieldType::Text, tamano, true);
}

// A folder with "Lista.mdb": a table Prefijos with one row ("1", "EA").
struct Lista {
  // Works on the real engine directly, so the starting data never uses up operation numbers of a
  // wrapper.
  Lista() {
    auto base = real->CreateDatabase("Lista.mdb");
    base->CreateTable("Prefijos", {texto("NumeroOrden", 4), texto("Prefijo", 4)});
    auto filas = base->OpenRecordset("Prefijos");
    filas->AddNew();
    filas->SetValue("NumeroOrden", "1");
    filas->SetValue("Prefijo", "EA");
    filas->Update();
  }

  // The order of these two members matters: real is built from carpeta, and both are ready before
  // the constructor body runs.
  std::shared_ptr<memory::MemoryFolder> carpeta = std::make_shared<memory::MemoryFolder>();
  std::unique_ptr<engine::Engine> real = memory::makeMemoryEngine(carpeta);
};

// A job touching every kind of write operation, 13 in all, inside a transaction.
void trabajo(engine::Engine& motor) {
  auto base = motor.OpenDatabase("Lista");
  base->BeginTrans();
  base->CreateTable("Nueva", {texto("A", 1)});  // 1
  auto filas = base->OpenRecordset("Prefijos");
  filas->AddNew();                      // 2
  filas->SetValue("NumeroOrden", "2");  // 3
  // By position this time: the wrapper records the field as it was given, "Prefijos.1", not by its
  // name.
  filas->SetValue(1, "EB");             // 4
  filas->Update();                      // 5
  filas->Edit();                        // 6
  filas->SetValue("Prefijo", "EC");     // 7
  filas->Update();                      // 8
  filas->MoveLast();
  filas->Delete();  // 9
  filas.reset();
  // No row has the number 9, so nothing matches, yet the call counts as a write.
  base->DeleteRows(Query{"Prefijos", {{"NumeroOrden", "9"}}});  // 10
  base->AppendField("Prefijos", texto("Banda", 6));             // 11
  base->DeleteField("Prefijos", "Banda");                       // 12
  base->CommitTrans();                                          // 13
  base->Close();
}

TEST(MotorConFallos, CuentaCadaEscrituraYNadaMas) {
  Lista lista;
  MotorConFallos fallos(*lista.real);
  trabajo(fallos);
  EXPECT_EQ(fallos.operaciones(), 13);
  // One entry for each counted call, in call order, so entry k - 1 names operation k. Opening,
  // moving, BeginTrans and closing leave none.
  EXPECT_EQ(fallos.registro(),
            (QStringList{"CreateTable Nueva", "AddNew Prefijos", "SetValue Prefijos.NumeroOrden",
                         "SetValue Prefijos.1", "Update Prefijos", "Edit Prefijos",
                         "SetValue Prefijos.Prefijo", "Update Prefijos", "Delete Prefijos",
                         "DeleteRows Prefijos", "AppendField Prefijos.Banda",
                         "DeleteField Prefijos.Banda", "CommitTrans Lista"}));
  // Unarmed, the wrapper changes what the job does in no way.
  Lista directa;
  trabajo(*directa.real);
  EXPECT_EQ(volcado(fallos, {"Lista.mdb"}), volcado(*directa.real, {"Lista.mdb"}));
}

TEST(MotorConFallos, LaOperacionElegidaFallaComoUnFicheroBloqueadoSinHacerse) {
  Lista lista;
  MotorConFallos fallos(*lista.real);
  // Operations are numbered from 1: appending Banda is 1 and passes, appending Modo is 2 and
  // fails.
  fallos.fallaEn(2);
  auto base = fallos.OpenDatabase("Lista");
  base->BeginTrans();  // never counted, never failed
  base->Rollback();
  base->AppendField("Prefijos", texto("Banda", 6));
  EXPECT_TRUE(lanza([&] { base->AppendField("Prefijos", texto("Modo", 6)); }, ErrorCode::Locked,
                    {"Lista", "Tesmora"}));
  // The refused call counts too.
  EXPECT_EQ(fallos.operaciones(), 2);
  // NumeroOrden, Prefijo and Banda.
  EXPECT_EQ(base->Fields("Prefijos").size(), 3u);  // Modo was not appended

  // What follows runs normally.
  base->AppendField("Prefijos", texto("Modo", 6));
  EXPECT_EQ(base->Fields("Prefijos").back().Name, "Modo");
  // The fault hits one number only, so the same call made again is operation 3 and succeeds.
  EXPECT_EQ(fallos.operaciones(), 3);
}

TEST(MotorConFallos, UnaFilaCuyoUpdateFallaNoSeGuarda) {
  Lista lista;
  MotorConFallos fallos(*lista.real);
  // AddNew is 1 and SetValue is 2, so the fault falls on Update.
  fallos.fallaEn(3);
  auto base = fallos.OpenDatabase("Lista");
  auto filas = base->OpenRecordset("Prefijos");
  filas->AddNew();
  filas->SetValue("Prefijo", "EB");
  EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::Locked));
  // The new row is still pending when the recordset goes away, and it must not be stored then
  // either.
  filas.reset();
  // Read back through the real engine, so the check does not depend on the wrapper.
  auto leida = lista.real->OpenDatabase("Lista");
  auto leidas = leida->OpenRecordset("Prefijos");
  leidas->MoveLast();
  EXPECT_EQ(str(leidas->GetValue("Prefijo")), str("EA"));
}

// The use the wrapper is made for: whichever operation fails, a job that runs in a
// transaction leaves the database exactly as it found it.
TEST(MotorConFallos, CadaFalloPosibleDejaLaBaseComoEstabaSiElTrabajoVaEnUnaTransaccion) {
  // Each Lista starts with the same data, so one dump of a throwaway one serves for every run
  // below.
  const QString antes = volcado(*Lista().real, {"Lista.mdb"});
  long total = 0;
  {
    // A run without faults gives the number of operations to go through. It also shows that the
    // job changes the dump; otherwise equal dumps below would prove nothing.
    Lista referencia;
    MotorConFallos fallos(*referencia.real);
    trabajo(fallos);
    total = fallos.operaciones();
    ASSERT_NE(volcado(*referencia.real, {"Lista.mdb"}), antes);  // the dump sees the job
  }
  // Adding or removing a write in trabajo means changing this number and the list in the first
  // test.
  ASSERT_EQ(total, 13);
  for (long k = 1; k <= total; ++k) {
    // New data and a new count for each k, so that no run starts from what another left.
    Lista prueba;
    MotorConFallos fallos(*prueba.real);
    fallos.fallaEn(k);
    // The exception leaves trabajo with the transaction open, even for k = 13, where CommitTrans
    // itself fails. Nothing there calls Rollback, so the undoing has to come from the destruction
    // of base.
    EXPECT_TRUE(lanza([&] { trabajo(fallos); }, ErrorCode::Locked)) << k;
    EXPECT_EQ(volcado(*prueba.real, {"Lista.mdb"}).toStdString(), antes.toStdString())
        << "falló " << fallos.registro().value(static_cast<int>(k - 1)).toStdString();
  }
}

}  // namespace
}  // namespace zelandra::testing
