// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "impresion_qstring.h"
#include "memory/memory_engine.h"
#include "support/acceso_prueba.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"
#include "tesmora/catalogo_tablas.h"
#include "tesmora/muestras.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelandra::configuration {
namespace {

using engine::Value;
using testing::BasesPrueba;
using testing::Motor;

// Checks how the data of a new contest gets its values, first in memory and then in the Concursos
// row. The entry array is tested for its bounds, and CargaDatosConcurso for which entries it sets
// and which it leaves. The FilaPendiente tests open the contest database through the form and
// start a new row with AddNew. They let one writer fill it and check the pending row, then store
// it and read it again through a second engine. That order matters, because storing the row also
// closes the form's recordset and database.
TEST(DatosConcurso, GuardaLasEntradasDe0A131YRechazaLasDemas) {
  DatosConcurso datos;
  const DatosConcurso& lectura = datos;
  for (int n : {0, 131}) {
    EXPECT_EQ(lectura[n], "") << n;
    datos[n] = QStringLiteral("x");
    EXPECT_EQ(lectura[n], "x") << n;
  }
  for (int n : {-1, 132, 1000}) {
    EXPECT_THROW(datos[n], std::out_of_range) << n;
    EXPECT_THROW(lectura[n], std::out_of_range) << n;
  }
}

// Entries that CargaDatosConcurso sets, by position, as the new Concursos row is
// to receive them.
QString constanteEsperada(int n) {
  if (n == 1) return QStringLiteral("ZELANDRA");
  if (n == 3) return QStringLiteral("SSB");
  // These entries are set to empty, which differs from being left alone: an untouched entry would
  // still hold the marker text and fail the comparison.
  if (n == 4 || n == 52 || n == 60) return QString();
  if (n == 6 || n == 8) return QStringLiteral("00:00");
  if (n == 44) return QStringLiteral("23:59");
  if (n == 46) return QStringLiteral("0");
  if (n == 10 || n == 11 || n == 27 || n == 37 || (n >= 41 && n <= 43)) return QStringLiteral("SI");
  if (n == 50 || n == 54 || n == 56 || n == 58) return QStringLiteral("SI");
  if (n == 9 || (n >= 12 && n <= 26) || (n >= 28 && n <= 36) || (n >= 38 && n <= 40) || n == 47)
    return QStringLiteral("NO");
  if (n == 51 || n == 53 || n == 55 || n == 57 || n == 59) return QStringLiteral("NO");
  if (n >= 61 && n <= 80) return QStringLiteral("1");
  // What falls through must keep the marker that the test put in: 0, 2, 5, 7, 45, 48, 49 and
  // everything from 81 up.
  return QStringLiteral("sin tocar");
}

TEST(CargaDatosConcurso, PoneLasConstantesDelConcursoYNoTocaLasDemasEntradas) {
  auto motor = memory::makeMemoryEngine(std::make_shared<memory::MemoryFolder>());
  testing::MensajesGuion mensajes;
  Formulario formulario(*motor, mensajes, QDate(2025, 6, 15));
  DatosConcurso& datos = AccesoDePrueba::estado(formulario).datos;
  // Every entry gets a marker first, so that an entry set to empty can be told from one never
  // written. `datos` refers to the form's own state, so the call below works on these very
  // entries.
  for (int n = 0; n < DatosConcurso::Entradas; ++n) datos[n] = QStringLiteral("sin tocar");

  AccesoDePrueba::CargaDatosConcurso(formulario);

  for (int n = 0; n < DatosConcurso::Entradas; ++n) EXPECT_EQ(datos[n], constanteEsperada(n)) << n;
  // Set later by the start-up, the participant options and the accept flow, or
  // never: the Yes/No positions and the user modes.
  for (int n : {0, 2, 5, 7, 45, 48, 49, 81, 100, 125, 126, 131})
    EXPECT_EQ(datos[n], "sin tocar") << n;
}

// The writers of the pending Concursos row, on a contest database in the current
// layout: what they set is read back from the pending row, then from the stored row
// by a second engine, as the logging program would read it.
class FilaPendiente : public ::testing::TestWithParam<Motor> {
 protected:
  void SetUp() override {
    tesmora::OpcionesMuestra opciones;
    opciones.concursos = tesmora::DisenoConcursos::Actual;
    bases.emplace(GetParam(), opciones);
    formulario.emplace(bases->motor(), mensajes, QDate(2025, 6, 15));
    EstadoVentana& e = AccesoDePrueba::estado(*formulario);
    // Form_Load is not run here, so the file name that AbreBaseConcursos needs is put into the
    // state by hand.
    e.FicheroConcursos = bases->ficheros().FicheroConcursos;
    AccesoDePrueba::AbreBaseConcursos(*formulario);
    e.TablaConcursos = e.BaseConcursos->OpenRecordset(QStringLiteral("Concursos"));
    // The row stays pending until Update, and the writers under test fill this one.
    e.TablaConcursos->AddNew();
  }

  // Stores the pending row and reads it back through another engine.
  std::unique_ptr<engine::Recordset> guardaYRelee() {
    EstadoVentana& e = AccesoDePrueba::estado(*formulario);
    e.TablaConcursos->SetValue(0, Value(QStringLiteral("62")));
    e.TablaConcursos->Update();
    // The recordset is released before its database, and both before the second engine opens the
    // same file. A reference a test took to the pending row is dangling from here on, so later
    // checks must use the returned recordset.
    e.TablaConcursos.reset();
    e.BaseConcursos.reset();
    otro = bases->otroMotor();
    base = otro->OpenDatabase(bases->ficheros().FicheroConcursos);
    return base->OpenRecordset(QStringLiteral("Concursos"));
  }

  // Members are destroyed in reverse order: the second database goes before its engine, and the
  // form before the messages and databases it was built on. The form is optional because it can
  // only be built once SetUp has made `bases`.
  std::optional<BasesPrueba> bases;
  testing::MensajesGuion mensajes;
  std::optional<Formulario> formulario;
  std::unique_ptr<engine::Engine> otro;
  std::unique_ptr<engine::Database> base;
};

TEST_P(FilaPendiente, GrabaCamposLogicosSetsPositions81To125) {
  AccesoDePrueba::GrabaCamposLogicos(*formulario);

  engine::Recordset& fila = *formulario->estado().TablaConcursos;
  // Positions 80 and 126 are the neighbours of the written range; Null there shows that the writer
  // stops at 81 and 125.
  EXPECT_TRUE(fila.GetValue(80).isNull());
  for (int p = 81; p <= 123; ++p) EXPECT_EQ(fila.GetValue(p), Value(false)) << p;
  EXPECT_EQ(fila.GetValue(124), Value(true));
  EXPECT_EQ(fila.GetValue(125), Value(false));
  EXPECT_TRUE(fila.GetValue(126).isNull());

  auto guardada = guardaYRelee();
  ASSERT_FALSE(guardada->Eof());
  for (int p = 81; p <= 123; ++p) EXPECT_EQ(guardada->GetValue(p), Value(false)) << p;
  // Read by name this time, so the true of position 124 and the false of 125 must have landed in
  // the fields with these names.
  EXPECT_EQ(guardada->GetValue(QStringLiteral("LiteralFijo")), Value(true));
  EXPECT_EQ(guardada->GetValue(QStringLiteral("LiteralVariable")), Value(false));
}

TEST_P(FilaPendiente, GrabaReglasIntercambioFijaLasCincoReglasPorSuNombre) {
  AccesoDePrueba::GrabaReglasIntercambio(*formulario);

  engine::Recordset& fila = *formulario->estado().TablaConcursos;
  const char* const reglas[] = {"PrimerNumero", "PrimeraLetra", "SegundaLetra", "TerceraLetra",
                                "UltimaLetra"};
  for (const char* regla : reglas)
    EXPECT_EQ(fila.GetValue(QString::fromLatin1(regla)), Value(false)) << regla;
  // Nothing else of the row.
  EXPECT_TRUE(fila.GetValue(81).isNull());
  // Positions 81 and 124 belong to GrabaCamposLogicos, which would have left false and true there;
  // Null shows that the two writers do not overlap.
  EXPECT_TRUE(fila.GetValue(124).isNull());

  auto guardada = guardaYRelee();
  ASSERT_FALSE(guardada->Eof());
  for (const char* regla : reglas)
    EXPECT_EQ(guardada->GetValue(QString::fromLatin1(regla)), Value(false)) << regla;
}

INSTANTIATE_TEST_SUITE_P(Motores, FilaPendiente, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::configuration
