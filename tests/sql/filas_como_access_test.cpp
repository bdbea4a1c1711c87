// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/odbc_engine.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Rows addressed as on an Access file (by primary key, or by their values in a
// table without one), run here on SQLite files through the SQLite ODBC driver.

namespace zelandra::testing {
namespace {

using engine::ErrorCode;
using engine::Value;

class FilasComoAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSqlDatabase base = QSqlDatabase::addDatabase("QSQLITE", "prepara-claves");
    base.setDatabaseName(carpeta_.fichero("Claves.mdb"));
    ASSERT_TRUE(base.open());
    QSqlQuery sql(base);
    const char* sentencias[] = {
        // A key of two fields, the rows stored out of key order.
        "CREATE TABLE Especiales (Indicativo TEXT(10) NOT NULL, Numero INTEGER NOT NULL, "
        "Puntos SMALLINT, PRIMARY KEY (Indicativo, Numero))",
        "INSERT INTO Especiales VALUES ('EG5ZL', 2, 5), ('EA1ZL', 7, 1), ('EG5ZL', 1, 3), "
        "('EA1ZL', 3, 2)",
        // A key the database numbers itself.
        "CREATE TABLE Concursos (NumeroOrden INTEGER PRIMARY KEY, Nombre TEXT(50), "
        "Edicion TEXT(4))",
        "INSERT INTO Concursos VALUES (10, 'ZELANDRA', '2024'), (11, 'OTRO', '2025')",
        // No key, and two rows that are the same.
        "CREATE TABLE Control (UltimoConcurso INTEGER, Nota LONGTEXT)",
        "INSERT INTO Control VALUES (41, 'a'), (41, 'b'), (42, NULL)",
    };
    for (const char* sentencia : sentencias) {
      ASSERT_TRUE(sql.exec(sentencia)) << sentencia << ": " << sql.lastError().text().toStdString();
    }
    sql = QSqlQuery();
    base.close();
    base = QSqlDatabase();
    QSqlDatabase::removeDatabase("prepara-claves");
    base_ = sql::makeOdbcEngine(carpeta_.ruta(), sql::SqliteOdbcDriver,
                                sql::SqliteOdbcConnectionTemplate, sql::OdbcRows::AsAccess)
                ->OpenDatabase("Claves");
  }

  // Every row from the current one on, as "field=value" texts joined by '/'.
  static std::vector<std::string> recorre(engine::Recordset& filas) {
    std::vector<std::string> vistas;
    for (; !filas.Eof(); filas.MoveNext()) {
      std::string fila;
      for (int i = 0; i < filas.FieldCount(); ++i) {
        fila += (i ? "/" : "") + str(filas.GetValue(i));
      }
      vistas.push_back(fila);
    }
    return vistas;
  }

  std::vector<std::string> tabla(const QString& nombre) {
    return recorre(*base_->OpenRecordset(nombre));
  }

  CarpetaTemporal carpeta_;
  std::unique_ptr<engine::Database> base_;
};

TEST_F(FilasComoAccessTest, UnaClaveDeVariosCamposOrdenaLasFilasYLasModificaUnaAUna) {
  EXPECT_EQ(tabla("Especiales"),
            (std::vector<std::string>{"\"EA1ZL\"/32:3/16:2", "\"EA1ZL\"/32:7/16:1",
                                      "\"EG5ZL\"/32:1/16:3", "\"EG5ZL\"/32:2/16:5"}));

  auto filas = base_->OpenRecordset("Especiales");
  filas->MoveNext();
  filas->Edit();
  filas->SetValue("Numero", 9);  // the key itself changes: the row is still the current one
  filas->SetValue("Puntos", 4);
  filas->Update();
  EXPECT_EQ(str(filas->GetValue("Numero")), "32:9");
  filas->MoveNext();
  EXPECT_EQ(str(filas->GetValue("Indicativo")), "\"EG5ZL\"");
  filas->Delete();
  EXPECT_TRUE(filas->Eof());
  filas->MoveNext();
  EXPECT_EQ(str(filas->GetValue("Numero")), "32:2");
  filas->MoveLast();
  EXPECT_EQ(str(filas->GetValue("Numero")), "32:2");

  EXPECT_EQ(tabla("Especiales"),
            (std::vector<std::string>{"\"EA1ZL\"/32:3/16:2", "\"EA1ZL\"/32:9/16:4",
                                      "\"EG5ZL\"/32:2/16:5"}));
}

TEST_F(FilasComoAccessTest, UnaFilaAnadidaDesdeUnaConsultaSeSigueConLaClaveQueLeDaLaBase) {
  auto consulta = base_->OpenRecordset(engine::Query{"Concursos", {{"Nombre", Value("NADA")}}});
  EXPECT_TRUE(consulta->Eof());
  consulta->AddNew();
  consulta->SetValue("Nombre", "ZELANDRA");
  consulta->SetValue("Edicion", "2026");
  consulta->Update();
  consulta->MoveLast();
  ASSERT_FALSE(consulta->Eof());
  EXPECT_EQ(str(consulta->GetValue("NumeroOrden")), "32:12");
  EXPECT_EQ(str(consulta->GetValue("Edicion")), "\"2026\"");
}

// Without a key a row is its place among the rows; the same values in two rows
// cannot tell them apart, so changing one of them is refused and nothing changes.
TEST_F(FilasComoAccessTest, SinClaveLasFilasIgualesSeRecorrenPeroNoSeCambiaUnaSola) {
  const std::vector<std::string> antes{"32:41/\"a\"", "32:41/\"b\"", "32:42/Null"};
  EXPECT_EQ(tabla("Control"), antes);

  auto filas = base_->OpenRecordset("Control");
  filas->Edit();
  filas->SetValue("UltimoConcurso", 43);
  EXPECT_TRUE(lanza([&] { filas->Update(); }, ErrorCode::EngineFailure,
                    {"Control", "clave principal", "2 registros"}));
  EXPECT_TRUE(lanza([&] { filas->Delete(); }, ErrorCode::EngineFailure, {"Control"}));
  EXPECT_EQ(tabla("Control"), antes);

  filas->MoveNext();
  filas->MoveNext();
  filas->Edit();
  filas->SetValue("UltimoConcurso", 43);
  filas->Update();
  EXPECT_EQ(str(filas->GetValue("UltimoConcurso")), "32:43");
  filas->Delete();
  filas->MoveNext();
  EXPECT_TRUE(filas->Eof());
  EXPECT_EQ(tabla("Control"), (std::vector<std::string>{"32:41/\"a\"", "32:41/\"b\""}));

  auto consulta = base_->OpenRecordset(engine::Query{"Control", {{"UltimoConcurso", 41}}});
  consulta->AddNew();
  consulta->SetValue("UltimoConcurso", 50);
  EXPECT_TRUE(
      lanza([&] { consulta->Update(); }, ErrorCode::EngineFailure, {"Control", "clave principal"}));
  EXPECT_EQ(tabla("Control").size(), 2u);
}

}  // namespace
}  // namespace zelandra::testing
