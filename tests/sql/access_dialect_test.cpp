// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/access_dialect.h"

#include "support/lanza.h"

#include <QSqlError>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zelandra::testing {
namespace {

using engine::ErrorCode;
using engine::FieldDef;
using engine::FieldType;
using engine::Value;
using sql::SqlFailure;

using engine::makeField;

// Compares the SQL text that the Access dialect produces, and the meaning it gives to driver
// errors, with fixed expectations. No database is opened: the dialect is called directly with
// field definitions, values, statements and error objects. It is held through a pointer to const
// and built again for each test, so the order of the tests does not matter.
class AccessDialectTest : public ::testing::Test {
 protected:
  std::shared_ptr<const sql::SqlDialect> dialecto_ = sql::makeAccessDialect();
};

// The column definitions of CREATE TABLE and ALTER TABLE ... ADD COLUMN, for each
// type and for what a field may add to its type.
TEST_F(AccessDialectTest, CadaCampoSeDeclaraConElTipoDeAccess) {
  FieldDef obligatorio = makeField("Indicativo", FieldType::Text, 6);
  obligatorio.Required = true;
  FieldDef conValor = makeField("Categoría", FieldType::Integer16);
  conValor.DefaultValue = Value(std::int16_t{3});
  FieldDef siNo = makeField("Activo", FieldType::YesNo);
  siNo.DefaultValue = Value(true);
  // Refusing zero-length text has no counterpart in the column definition: the expected result is
  // plain MEMO, the same as for a field that allows it.
  FieldDef sinVacio = makeField("Nota", FieldType::Memo);
  sinVacio.AllowZeroLength = false;
  FieldDef textoPorDefecto = makeField("Locator", FieldType::Text, 6);
  // The apostrophe shows that a default goes through the escaping of literals: IN80's is written
  // 'IN80''s'.
  textoPorDefecto.DefaultValue = Value("IN80's");
  struct Caso {
    FieldDef campo;
    QString esperado;
  };
  // TEXT alone carries its size. NOT NULL or DEFAULT follows the type, and a default is written as
  // a literal of its own type: 3 bare, True as a word, text in quotes.
  const Caso casos[] = {
      {makeField("Nombre", FieldType::Text, 50), "[Nombre] TEXT(50)"},
      {makeField("Texto libre", FieldType::Memo), "[Texto libre] MEMO"},
      {makeField("Multi", FieldType::YesNo), "[Multi] YESNO"},
      {makeField("Puntos", FieldType::Integer16), "[Puntos] SMALLINT"},
      {makeField("Numero", FieldType::Integer32), "[Numero] LONG"},
      {makeField("Factor", FieldType::Double), "[Factor] DOUBLE"},
      {obligatorio, "[Indicativo] TEXT(6) NOT NULL"},
      {conValor, "[Categoría] SMALLINT DEFAULT 3"},
      {siNo, "[Activo] YESNO DEFAULT True"},
      {sinVacio, "[Nota] MEMO"},
      {textoPorDefecto, "[Locator] TEXT(6) DEFAULT 'IN80''s'"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo.Name.toStdString());
    EXPECT_EQ(dialecto_->columnDefinition(caso.campo, "Concursos"), caso.esperado);
  }
}

TEST_F(AccessDialectTest, LosValoresLiteralesSonLosDeJet) {
  struct Caso {
    Value valor;
    QString esperado;
  };
  // Text is quoted with inner apostrophes doubled, booleans are words and numbers stand bare, with
  // a point for decimals. An empty Value is NULL, without quotes.
  const Caso casos[] = {
      {Value(), "NULL"},
      {Value("ZELANDRA"), "'ZELANDRA'"},
      {Value("O'Brien"), "'O''Brien'"},
      {Value(false), "False"},
      {Value(std::int16_t{-5}), "-5"},
      {Value(std::int32_t{100000}), "100000"},
      {Value(2.5), "2.5"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(str(caso.valor));
    EXPECT_EQ(dialecto_->literal(caso.valor, "Campo", "Tabla"), caso.esperado);
  }
  EXPECT_TRUE(lanza(
      [&] {
        // Infinity has no SQL literal, so it must be refused before a statement is built. The
        // field and table names are passed so that the error can say where the value was.
        dialecto_->literal(Value(std::numeric_limits<double>::infinity()), "Factor", "Tabla");
      },
      ErrorCode::TypeConversion, {"Factor", "Tabla"}));
}

TEST_F(AccessDialectTest, NombresEntreCorchetesYPrimeraFilaConTop) {
  EXPECT_EQ(dialecto_->quote("Banda"), "[Banda]");
  EXPECT_EQ(dialecto_->quote("Bandas y Modos"), "[Bandas y Modos]");
  // The limit goes right after SELECT and not at the end of the statement. ORDER BY stays in
  // place, since it decides which row comes first.
  EXPECT_EQ(dialecto_->firstRowOnly("SELECT [Id], [Nombre] FROM [Concursos] ORDER BY [Id]"),
            "SELECT TOP 1 [Id], [Nombre] FROM [Concursos] ORDER BY [Id]");
}

TEST_F(AccessDialectTest, LosErroresDelControladorSeReconocenPorSuTexto) {
  struct Caso {
    const char* texto;
    SqlFailure esperado;
  };
  // The driver's messages depend on its language, so a file in use is recognized in English and in
  // Spanish. A message that matches no known text, such as a syntax error, falls to Other.
  const Caso casos[] = {
      {"[Microsoft][ODBC Microsoft Access Driver] Could not use '(unknown)'; file already in use.",
       SqlFailure::Locked},
      {"[Microsoft][Controlador ODBC Microsoft Access] El archivo ya está en uso.",
       SqlFailure::Locked},
      {"[Microsoft][ODBC Microsoft Access Driver] Unrecognized database format 'C:\\x.mdb'.",
       SqlFailure::NotADatabase},
      {"[Microsoft][ODBC Microsoft Access Driver] Cannot update. Database or object is read-only.",
       SqlFailure::ReadOnly},
      {"[Microsoft][ODBC Microsoft Access Driver] Syntax error in FROM clause.", SqlFailure::Other},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // The message is given as the database text and the error type is the same for every case, so
    // the wording alone can tell them apart.
    const QSqlError error("", QString::fromUtf8(caso.texto), QSqlError::StatementError);
    EXPECT_EQ(dialecto_->classify(error), caso.esperado);
  }
}

}  // namespace
}  // namespace zelandra::testing
