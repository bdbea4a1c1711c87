// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/volcado.h"

#include "memory/memory_engine.h"

#include <gtest/gtest.h>

namespace zelandra::testing {
namespace {

using engine::FieldDef;
using engine::FieldType;
using engine::Value;

using engine::makeField;

// Fixes the exact text that volcado gives: tables in name order, each with its fields and then its
// rows, and a single line for a database that does not exist. The data goes in through a memory
// engine, and the whole dump is compared at once.
TEST(Volcado, DaLasTablasEnOrdenConSuDefinicionYSusFilas) {
  auto motor = memory::makeMemoryEngine(std::make_shared<memory::MemoryFolder>());
  {
    auto base = motor->CreateDatabase("Uno.mdb");
    FieldDef nota = makeField("Nota", FieldType::Text, 4);
    nota.AllowZeroLength = true;
    FieldDef marca = makeField("Marca", FieldType::YesNo);
    marca.Required = true;
    marca.DefaultValue = Value(true);
    base->CreateTable("Zeta", {nota, marca});
    // Created after Zeta but expected before it, so the dump cannot be following the order of
    // creation.
    base->CreateTable("Alfa", {makeField("Numero", FieldType::Integer16)});
    auto filas = base->OpenRecordset("Zeta");
    for (const Value& valor : {Value("ab"), Value()}) {
      filas->AddNew();
      // Marca is required but not set here: its default fills it, and both rows show True.
      filas->SetValue("Nota", valor);
      filas->Update();
    }
  }
  const QString esperado = QStringLiteral(
      "== Uno.mdb ==\n"
      "tabla Alfa\n"
      "  campo Numero Entero vacío:no obligatorio:no predeterminado:Null\n"
      "tabla Zeta\n"
      "  campo Nota Texto(4) vacío:sí obligatorio:no predeterminado:Null\n"
      "  campo Marca SiNo vacío:no obligatorio:sí predeterminado:True\n"
      "  fila \"ab\" | True\n"
      "  fila Null | True\n"
      "== Dos.mdb: no existe ==\n");
  EXPECT_EQ(volcado(*motor, {"Uno.mdb", "Dos.mdb"}).toStdString(), esperado.toStdString());
}

}  // namespace
}  // namespace zelandra::testing
