// SPDX-License-Identifier: GPL-3.0-or-later
// Repairing what an interrupted installer left, all or nothing: a failure at any
// write of the repair leaves the contest database as it was.

#include "check/comprobacion.h"

#include "configuration/configuracion_prueba.h"
#include "support/motor_con_fallos.h"

namespace zelandra::testing {
namespace {

using check::Comprueba;
using check::nombreDelTipo;
using check::Problema;
using check::Repara;
using check::Reparacion;

// The test damages a configured contest database, then runs the repair again and again with one
// write made to fail, a later one each time. After each failure the full contents must equal a
// snapshot taken beforehand. The first run that meets no failure ends the loop, and the check must
// then find nothing left. The suite runs once for each engine in motores().
class ReparaTest : public ::testing::TestWithParam<Motor> {};

TEST_P(ReparaTest, UnFalloEnCualquierEscrituraNoCambiaNada) {
  BasesPrueba bases(GetParam(), {});  // the older layout: the repair upgrades it too
  {
    Programa p(bases.motor());
    ASSERT_TRUE(p.formulario.Form_Load());
    ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
  }
  {
    // The block closes the database before the check and the snapshot read it.
    std::unique_ptr<engine::Database> base = bases.abre(bases.ficheros().FicheroConcursos);
    base->DeleteField(QStringLiteral("ListaEspeciales"), QStringLiteral("PuntosRef"));
    siembraConcurso(*base, 500, QStringLiteral("BORRADO"), QStringLiteral("2000"));
    // The row in Concursos goes, but whatever siembraConcurso stored for 500 in other tables is
    // not deleted here.
    base->DeleteRows(
        {QStringLiteral("Concursos"), {{QStringLiteral("NumeroOrden"), std::int32_t{500}}}});
    std::unique_ptr<engine::Recordset> control =
        base->OpenRecordset(QStringLiteral("ControlConcursos"));
    control->Edit();
    control->SetValue(QStringLiteral("UltimoConcurso"), std::int32_t{10});
    control->Update();
  }
  const tesmora::Ficheros ficheros{bases.ficheros().FicheroConcursos,
                                   bases.ficheros().FicheroLibro};
  const std::vector<Problema> antes = Comprueba(bases.motor(), ficheros);
  ASSERT_GE(antes.size(), 3u);
  const QString contenidoAntes = contenido(bases);

  long k = 1;
  // If a repair made 12 writes, runs 1 to 12 would throw and run 13 would leave through the break.
  for (;; ++k) {
    MotorConFallos fallos(bases.motor());
    fallos.fallaEn(k);
    try {
      Repara(fallos, ficheros, nullptr);
      break;
    } catch (const engine::EngineError&) {
      ASSERT_EQ(contenido(bases), contenidoAntes)
          << "falla la escritura " << k << ": " << fallos.registro().join(u',').toStdString();
    }
  }
  // Reaching 6 means at least five separate writes failed and were undone.
  EXPECT_GT(k, 5) << "no fallaron las escrituras de la reparación";
  std::vector<QString> quedan;
  for (const Problema& p : Comprueba(bases.motor(), ficheros))
    quedan.push_back(nombreDelTipo(p.tipo));
  EXPECT_EQ(quedan, std::vector<QString>{});
  // Repairing a sound database must do nothing and report nothing.
  const Reparacion otra = Repara(bases.motor(), ficheros, nullptr);
  EXPECT_TRUE(otra.reparados.empty());
  EXPECT_TRUE(otra.quedan.empty());
}

INSTANTIATE_TEST_SUITE_P(Motores, ReparaTest, ::testing::ValuesIn(motores()), nombreMotor);

}  // namespace
}  // namespace zelandra::testing
