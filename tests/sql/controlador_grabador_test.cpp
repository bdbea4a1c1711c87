// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/controlador_grabador.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

// The recording driver the tests of the Access SQL rely on: it must hand the backend
// exactly what the script says and record exactly what the backend sent.

namespace zelandra::testing {
namespace {

// Every test of the fixture uses this one name, so each must take its connection out of Qt's list
// before the next one adds its own.
const QString kConexion = QStringLiteral("controlador-grabador-prueba");

// The script and the connection to it are made anew for each test. A test fills in `guion_`, sends
// statements through `ejecuta` or `base()`, and then reads back in `guion_->sentencias` what
// arrived.
class ControladorGrabadorTest : public ::testing::Test {
 protected:
  // The member handle is emptied first: Qt warns that a connection is still in use if
  // `removeDatabase` runs while a QSqlDatabase copy of it lives, and `base_` itself would only be
  // destroyed after this body.
  ~ControladorGrabadorTest() override {
    base_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConexion);
  }

  // The connection is made at the first call, so a test that never asks for it opens none; later
  // calls return the same handle.
  QSqlDatabase& base() {
    if (!base_.isValid()) base_ = conexionGrabadora(guion_, kConexion);
    return base_;
  }

  // Prepares `sql`, binds `valores` in order and executes it, as the backend does.
  QSqlQuery ejecuta(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery consulta(base());
    // Qt wants forward-only mode chosen before the query is prepared.
    consulta.setForwardOnly(true);
    EXPECT_TRUE(consulta.prepare(sql)) << sql.toStdString();
    for (const QVariant& valor : valores) consulta.addBindValue(valor);
    // The result is left unchecked on purpose of use: the failure test runs statements through
    // here too, and each caller looks at `isActive()` or `lastError()` itself.
    consulta.exec();
    return consulta;
  }

  // Shared with the driver, not copied into it: tests change `fallaSi` and `conTransacciones` with
  // the connection already open and expect the next call to obey.
  std::shared_ptr<GuionSql> guion_ = std::make_shared<GuionSql>();

 private:
  QSqlDatabase base_;
};

// Reads from the current position to the end and flattens the rows into one list: two rows of two
// columns, {"10m", 3} and {"15m", null}, come out as four values.
QVariantList leeFilas(QSqlQuery& consulta, int columnas) {
  QVariantList leidas;
  while (consulta.next()) {
    for (int i = 0; i < columnas; ++i) leidas.append(consulta.value(i));
  }
  return leidas;
}

// Two answers match the same SELECT: the first answers the first execution, the
// second the next one, and a third execution finds none left. Other statements
// report the rows their answer says, or 1.
TEST_F(ControladorGrabadorTest, GrabaLoPreparadoYContestaCadaRespuestaUnaVez) {
  const QString select = QStringLiteral("SELECT [Banda], [Puntos] FROM [Bandas] WHERE [Id] = ?");
  // The text of the first two answers also occurs in the DELETE below, so both must be spent by
  // SELECTs before it runs; otherwise it could not be told which answer it would take.
  guion_->respuestas = {
      {QStringLiteral("FROM [Bandas]"), {{"10m", 3}, {"15m", QVariant()}}},
      {QStringLiteral("FROM [Bandas]"), {{"20m", 1}}},
      {QStringLiteral("DELETE FROM [Bandas]"), {}, 0},
  };

  // One marker, two values: the driver is expected to record the values as they were bound,
  // without matching them against the markers.
  QSqlQuery primera = ejecuta(select, {7, QStringLiteral("O'Neil")});
  ASSERT_TRUE(primera.isActive()) << primera.lastError().text().toStdString();
  EXPECT_EQ(leeFilas(primera, 2), (QVariantList{"10m", 3, "15m", QVariant()}));
  // Two rows were read, yet the count is 1, because this answer states no count of its own.
  EXPECT_EQ(primera.numRowsAffected(), 1);

  QSqlQuery segunda = ejecuta(select, {8});
  EXPECT_EQ(leeFilas(segunda, 2), (QVariantList{"20m", 1}));

  QSqlQuery tercera = ejecuta(select, {9});
  EXPECT_TRUE(tercera.isActive());
  EXPECT_FALSE(tercera.next());

  EXPECT_EQ(ejecuta(QStringLiteral("DELETE FROM [Bandas] WHERE [Id] = ?"), {1}).numRowsAffected(),
            0);
  EXPECT_EQ(ejecuta(QStringLiteral("UPDATE [Bandas] SET [Puntos] = ?"), {2}).numRowsAffected(), 1);

  EXPECT_TRUE(guion_->respuestas.empty());
  // Stops the test if a statement is missing, since the checks below index the list up to 4.
  ASSERT_EQ(guion_->sentencias.size(), 5u);
  EXPECT_EQ(guion_->sentencias[0].sql, select);
  EXPECT_EQ(guion_->sentencias[0].valores, (QVariantList{7, QStringLiteral("O'Neil")}));
  EXPECT_EQ(guion_->sentencias[1].valores, QVariantList{8});
  EXPECT_EQ(guion_->sentencias[4].sql, QStringLiteral("UPDATE [Bandas] SET [Puntos] = ?"));
  EXPECT_EQ(guion_->sentencias[4].valores, QVariantList{2});
}

// The catalogue half asks for tables in another letter case than the script's, so the driver has
// to look names up ignoring case. The transaction half relies on begin, commit and rollback being
// recorded in the same list as ordinary statements, which makes their order checkable.
TEST_F(ControladorGrabadorTest, ElCatalogoYLasTransaccionesSonLosDelGuion) {
  QSqlField id(QStringLiteral("Id"));
  id.setSqlType(4);  // SQL_INTEGER
  id.setRequiredStatus(QSqlField::Required);
  QSqlField nombre(QStringLiteral("Nombre"));
  nombre.setSqlType(12);  // SQL_VARCHAR
  nombre.setLength(50);
  nombre.setRequiredStatus(QSqlField::Optional);
  guion_->tablas = {{QStringLiteral("Concursos"), {id, nombre}, {QStringLiteral("Id")}},
                    {QStringLiteral("Bandas"), {nombre}, {}}};

  EXPECT_EQ(base().tables(QSql::Tables),
            (QStringList{QStringLiteral("Concursos"), QStringLiteral("Bandas")}));
  EXPECT_TRUE(base().tables(QSql::Views).isEmpty());

  const QSqlRecord columnas = base().record(QStringLiteral("CONCURSOS"));
  ASSERT_EQ(columnas.count(), 2);
  EXPECT_EQ(columnas.field(0).name(), QStringLiteral("Id"));
  EXPECT_EQ(columnas.field(0).typeID(), 4);
  EXPECT_EQ(columnas.field(0).requiredStatus(), QSqlField::Required);
  EXPECT_EQ(columnas.field(1).typeID(), 12);
  EXPECT_EQ(columnas.field(1).length(), 50);
  // A table the script does not have gives an empty record, not an error.
  EXPECT_TRUE(base().record(QStringLiteral("Prefijos")).isEmpty());

  const QSqlIndex clave = base().primaryIndex(QStringLiteral("concursos"));
  ASSERT_EQ(clave.count(), 1);
  EXPECT_EQ(clave.fieldName(0), QStringLiteral("Id"));
  EXPECT_TRUE(base().primaryIndex(QStringLiteral("Bandas")).isEmpty());

  EXPECT_TRUE(base().driver()->hasFeature(QSqlDriver::Transactions));
  EXPECT_TRUE(base().transaction());
  ejecuta(QStringLiteral("DELETE FROM [Bandas]"));
  EXPECT_TRUE(base().rollback());
  EXPECT_TRUE(base().transaction());
  EXPECT_TRUE(base().commit());
  QStringList grabadas;
  for (const SentenciaGrabada& sentencia : guion_->sentencias) {
    grabadas.append(sentencia.sql);
    EXPECT_TRUE(sentencia.valores.isEmpty()) << sentencia.sql.toStdString();
  }
  EXPECT_EQ(grabadas, (QStringList{"BEGIN TRANSACTION", "DELETE FROM [Bandas]", "ROLLBACK",
                                   "BEGIN TRANSACTION", "COMMIT"}));

  // Switched off with the connection open: the driver must consult the script at each call.
  guion_->conTransacciones = false;
  EXPECT_FALSE(base().driver()->hasFeature(QSqlDriver::Transactions));
  EXPECT_FALSE(base().transaction());
  // Still the five statements from before: a refused transaction leaves no trace in the record.
  EXPECT_EQ(guion_->sentencias.size(), 5u);
}

// A failing statement is still recorded, fails with the scripted text, and leaves
// its answer for the next statement that matches.
TEST_F(ControladorGrabadorTest, FallaSiHaceFallarLaSentenciaConSuTexto) {
  guion_->fallaSi = QStringLiteral("INSERT INTO");
  guion_->textoDelFallo = QStringLiteral("[ODBC] fallo de prueba");
  // The INSERT contains this text as well, so the driver has to decide on the failure before it
  // hands out an answer.
  guion_->respuestas = {{QStringLiteral("[Bandas]"), {{"40m"}}}};

  QSqlQuery fallida = ejecuta(QStringLiteral("INSERT INTO [Bandas] ([Banda]) VALUES (?)"), {"80m"});
  EXPECT_FALSE(fallida.isActive());
  EXPECT_EQ(fallida.lastError().type(), QSqlError::StatementError);
  EXPECT_EQ(fallida.lastError().databaseText(), guion_->textoDelFallo);
  ASSERT_EQ(guion_->sentencias.size(), 1u);
  EXPECT_EQ(guion_->sentencias[0].valores, QVariantList{"80m"});

  QSqlQuery siguiente = ejecuta(QStringLiteral("SELECT [Banda] FROM [Bandas]"));
  EXPECT_FALSE(siguiente.lastError().isValid());
  EXPECT_EQ(leeFilas(siguiente, 1), QVariantList{"40m"});

  // A commit is matched against `fallaSi` like any statement, but having no query of its own it
  // reports through the database's `lastError()`.
  guion_->fallaSi = QStringLiteral("COMMIT");
  EXPECT_TRUE(base().transaction());
  EXPECT_FALSE(base().commit());
  EXPECT_EQ(base().lastError().databaseText(), guion_->textoDelFallo);
}

}  // namespace
}  // namespace zelandra::testing
