// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/actualizaciones.h"

#include "engine/engine_error.h"
#include "support/bases_prueba.h"
#include "support/motor_con_fallos.h"
#include "tesmora/catalogo_tablas.h"
#include "tesmora/muestras.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace zelandra::tesmora {
namespace {

using testing::BasesPrueba;
using testing::describeCampos;
using testing::Motor;
using testing::MotorConFallos;

// Checks how the start-up upgrades change the layout of a contest database, and that they are kept
// or dropped as a whole. The tests build sample databases with BasesPrueba, note the fields, run
// the upgrades through arranca (the whole start-up) or sola (one routine), and compare the result
// with lists made by texto, siNo and modosNuevos. In the older layout the user modes that get
// replaced begin at position 124, so hasta(campos, 124) is the part that must stay and
// desde(campos, 124) the part that may change.
const QString Concursos = QStringLiteral("Concursos");
const QString ListaEspeciales = QStringLiteral("ListaEspeciales");

// The fields as the upgrades must leave them, written out here rather than taken
// from the code under test.
engine::FieldDef texto(const char* nombre, int tamano) {
  engine::FieldDef campo;
  campo.Name = QString::fromLatin1(nombre);
  campo.Type = engine::FieldType::Text;
  campo.Size = tamano;
  // Members not set here keep the defaults of FieldDef, so a comparison of whole fields expects
  // those defaults in the upgraded column as well.
  campo.AllowZeroLength = true;
  return campo;
}

engine::FieldDef siNo(const char* nombre) {
  engine::FieldDef campo;
  campo.Name = QString::fromLatin1(nombre);
  campo.Type = engine::FieldType::YesNo;
  return campo;
}

// Six fields take the place of the five from ModoUser6 to ModoUser10, as the new numbering starts
// at 5. Their order matters, because the tests compare fields by position.
std::vector<engine::FieldDef> modosNuevos() {
  return {texto("ModoNuevoUser5", 2), texto("ModoNuevoUser6", 2), texto("ModoNuevoUser7", 2),
          texto("ModoNuevoUser8", 2), texto("ModoNuevoUser9", 2), texto("ModoNuevoUser10", 2)};
}

// The fields from posicion to the end: of 129 fields, 124 gives the last five. The position is
// capped at the size, so a shorter list gives an empty result instead of an iterator past the end.
std::vector<engine::FieldDef> desde(const std::vector<engine::FieldDef>& campos,
                                    std::size_t posicion) {
  return {campos.begin() + static_cast<std::ptrdiff_t>(std::min(posicion, campos.size())),
          campos.end()};
}

// The fields before posicion, so 124 gives positions 0 to 123. A shorter list comes back whole.
// With the same posicion, hasta and desde split a list without gap or overlap.
std::vector<engine::FieldDef> hasta(const std::vector<engine::FieldDef>& campos,
                                    std::size_t posicion) {
  return {campos.begin(),
          campos.begin() + static_cast<std::ptrdiff_t>(std::min(posicion, campos.size()))};
}

OpcionesMuestra muestra(DisenoConcursos concursos, DisenoLibro libro) {
  OpcionesMuestra opciones;
  opciones.concursos = concursos;
  opciones.libro = libro;
  return opciones;
}

// The upgrades in the order of the start-up, as one step; true when the user-mode
// upgrade ran.
bool arranca(engine::Engine& motor, const FicherosMuestra& ficheros) {
  // One object carries the routines through a single step that termina closes. An exception on the
  // way skips termina, and FalloAMitadDejaElDisenoComoEstaba checks that the layout is then
  // unchanged.
  ActualizacionConcursos concursos(motor, ficheros.FicheroConcursos);
  ActualizaEspecialesBanda(concursos);
  ActualizaEspecialesPuntosRef(concursos);
  ActualizaConcursosLiterales(concursos);
  // The answer comes from a different file than the one being upgraded: the modes in Concursos are
  // replaced only when the FicheroLibro database already has its new layout.
  const bool modos = CompruebaModosUsuario(motor, ficheros.FicheroLibro);
  if (modos) ActualizaConcursosModos(concursos);
  concursos.termina();
  return modos;
}

using Rutina = void (*)(ActualizacionConcursos&);

// One routine as a step of its own.
void sola(Rutina rutina, engine::Engine& motor, const QString& fichero) {
  ActualizacionConcursos concursos(motor, fichero);
  rutina(concursos);
  concursos.termina();
}

// Holds no state; GetParam() names the engine, and each test builds its own databases on it.
class ActualizacionesTest : public ::testing::TestWithParam<Motor> {};

TEST_P(ActualizacionesTest, BaseAntiguaQuedaAlDiaEnUnArranque) {
  BasesPrueba bases(GetParam(), muestra(DisenoConcursos::Antiguo, DisenoLibro::Nuevo));
  const QString fichero = bases.ficheros().FicheroConcursos;
  const std::vector<engine::FieldDef> especialesAntes = bases.campos(fichero, ListaEspeciales);
  const std::vector<engine::FieldDef> concursosAntes = bases.campos(fichero, Concursos);
  // Positions 0 to 123 stay and 124 to 128 hold ModoUser6 to ModoUser10. The cut at 124 below
  // depends on this count.
  ASSERT_EQ(concursosAntes.size(), 129u);
  {
    // Rows stored before the upgrade keep their values.
    std::unique_ptr<engine::Database> base = bases.abre(fichero);
    std::unique_ptr<engine::Recordset> especiales = base->OpenRecordset(ListaEspeciales);
    especiales->AddNew();
    especiales->SetValue(QStringLiteral("NumeroOrden"), "7");
    especiales->SetValue(QStringLiteral("Estacion"), "EH7KZU");
    especiales->Update();
    std::unique_ptr<engine::Recordset> concursos = base->OpenRecordset(Concursos);
    concursos->AddNew();
    concursos->SetValue(0, "7");
    concursos->SetValue(1, "OTRO");
    // ModoUser8 is one of the columns that disappear, so this row shows that a stored value does
    // not stop its deletion.
    concursos->SetValue(QStringLiteral("ModoUser8"), "X");
    concursos->Update();
  }

  // The block above has ended, so its database and recordsets are destroyed before the upgrade
  // opens the same file.
  EXPECT_TRUE(arranca(bases.motor(), bases.ficheros()));

  std::vector<engine::FieldDef> especialesEsperados = especialesAntes;
  // New columns go to the end, in the order in which arranca calls the two routines for this
  // table.
  especialesEsperados.push_back(texto("Banda", 6));
  especialesEsperados.push_back(texto("PuntosRef", 6));
  EXPECT_EQ(describeCampos(bases.campos(fichero, ListaEspeciales)),
            describeCampos(especialesEsperados));

  const std::vector<engine::FieldDef> concursos = bases.campos(fichero, Concursos);
  // 124 fields kept, 2 literals and 6 new modes make 132. The literals precede the modes because
  // their routine runs first, and the five old modes are gone from between.
  std::vector<engine::FieldDef> concursosEsperados = hasta(concursosAntes, 124);
  concursosEsperados.push_back(siNo("LiteralFijo"));
  concursosEsperados.push_back(siNo("LiteralVariable"));
  for (const engine::FieldDef& campo : modosNuevos()) concursosEsperados.push_back(campo);
  EXPECT_EQ(describeCampos(concursos), describeCampos(concursosEsperados));
  EXPECT_EQ(concursos, concursosEsperados);

  std::unique_ptr<engine::Database> base = bases.abre(fichero);
  std::unique_ptr<engine::Recordset> especiales = base->OpenRecordset(ListaEspeciales);
  ASSERT_FALSE(especiales->Eof());
  EXPECT_EQ(especiales->GetValue(QStringLiteral("Estacion")), engine::Value("EH7KZU"));
  // A row that existed before the column was added reads Null there, not an empty text, although
  // the field permits empty text.
  EXPECT_TRUE(especiales->GetValue(QStringLiteral("Banda")).isNull());
  std::unique_ptr<engine::Recordset> filas = base->OpenRecordset(Concursos);
  ASSERT_FALSE(filas->Eof());
  EXPECT_EQ(filas->GetValue(1), engine::Value("OTRO"));
  EXPECT_TRUE(filas->GetValue(QStringLiteral("ModoNuevoUser5")).isNull());
}

// A start on a database already up to date, or a second start, changes nothing.
TEST_P(ActualizacionesTest, BaseAlDiaNoCambia) {
  for (const DisenoConcursos diseno : {DisenoConcursos::Antiguo, DisenoConcursos::Actual}) {
    SCOPED_TRACE(diseno == DisenoConcursos::Antiguo ? "segundo arranque" : "base actual");
    BasesPrueba bases(GetParam(), muestra(diseno, DisenoLibro::Nuevo));
    const QString fichero = bases.ficheros().FicheroConcursos;
    // The older layout gets its first start here, before the fields are noted, so the start below
    // is its second. The current layout is noted just as it was built.
    if (diseno == DisenoConcursos::Antiguo) arranca(bases.motor(), bases.ficheros());
    const std::vector<engine::FieldDef> especiales = bases.campos(fichero, ListaEspeciales);
    const std::vector<engine::FieldDef> concursos = bases.campos(fichero, Concursos);

    // True although nothing is left to upgrade: the result tells that the mode routine was called,
    // not that it changed a field.
    EXPECT_TRUE(arranca(bases.motor(), bases.ficheros()));

    EXPECT_EQ(describeCampos(bases.campos(fichero, ListaEspeciales)), describeCampos(especiales));
    EXPECT_EQ(describeCampos(bases.campos(fichero, Concursos)), describeCampos(concursos));
  }
}

TEST_P(ActualizacionesTest, LibroAntiguoDejaLosModosDeConcursos) {
  BasesPrueba bases(GetParam(), muestra(DisenoConcursos::Antiguo, DisenoLibro::Antiguo));
  const QString fichero = bases.ficheros().FicheroConcursos;
  const std::vector<engine::FieldDef> antes = bases.campos(fichero, Concursos);

  // With the older FicheroLibro the mode routine is skipped, while the literals do not depend on
  // that file and are still added: 129 fields become 131.
  EXPECT_FALSE(arranca(bases.motor(), bases.ficheros()));

  std::vector<engine::FieldDef> esperados = antes;
  esperados.push_back(siNo("LiteralFijo"));
  esperados.push_back(siNo("LiteralVariable"));
  const std::vector<engine::FieldDef> despues = bases.campos(fichero, Concursos);
  EXPECT_EQ(describeCampos(despues), describeCampos(esperados));
  // The expected list above starts from what the sample contained. Here the tail is spelled out by
  // name, so the test also proves that the five old modes were really there and stayed in front of
  // the literals.
  EXPECT_EQ(describeCampos(desde(despues, 124)),
            describeCampos({texto("ModoUser6", 2), texto("ModoUser7", 2), texto("ModoUser8", 2),
                            texto("ModoUser9", 2), texto("ModoUser10", 2), siNo("LiteralFijo"),
                            siNo("LiteralVariable")}));
}

TEST_P(ActualizacionesTest, CompruebaModosUsuarioMiraLaTablaBanda) {
  for (const DisenoLibro diseno : {DisenoLibro::Antiguo, DisenoLibro::Nuevo}) {
    BasesPrueba bases(GetParam(), muestra(DisenoConcursos::Actual, diseno));
    // The contest layout is the same in both rounds, so a different answer can come only from the
    // FicheroLibro database.
    EXPECT_EQ(CompruebaModosUsuario(bases.motor(), bases.ficheros().FicheroLibro),
              diseno == DisenoLibro::Nuevo);
  }
  // The name must match exactly: another letter case is another field.
  BasesPrueba bases(GetParam(), muestra(DisenoConcursos::Actual, DisenoLibro::Antiguo));
  // The database returned by abre is a temporary that dies at the end of this statement, so the
  // file is released before CompruebaModosUsuario opens it.
  bases.abre(bases.ficheros().FicheroLibro)
      ->AppendField(QStringLiteral("Banda"), texto("modousuario5", 10));
  EXPECT_FALSE(CompruebaModosUsuario(bases.motor(), bases.ficheros().FicheroLibro));
}

// The groups of an upgrade that stopped half-way, and what the next start leaves.
struct CasoIncompleto {
  const char* caso;
  std::function<void(engine::Database&)> prepara;  // on the older layout, ModoUser6..10 at 124..128
  Rutina rutina;
  std::vector<const char*> finEsperado;  // names from position 124 on
};

void borra(engine::Database& base, std::initializer_list<const char*> nombres) {
  for (const char* nombre : nombres) base.DeleteField(Concursos, QString::fromLatin1(nombre));
}

void anade(engine::Database& base, const std::vector<engine::FieldDef>& campos) {
  for (const engine::FieldDef& campo : campos) base.AppendField(Concursos, campo);
}

// Built at the first call and then shared by the runs for each engine. The prepara functions
// capture nothing, so they can be applied again to fresh databases.
const std::vector<CasoIncompleto>& casosIncompletos() {
  static const std::vector<CasoIncompleto> casos{
      {"solo ModoUser7 y ModoUser9",
       [](engine::Database& base) {
         // ModoUser7 and ModoUser9 move up to positions 124 and 125. Both must still go, so the
         // routine may not stop at the first old mode it fails to find.
         borra(base, {"ModoUser6", "ModoUser8", "ModoUser10"});
       },
       ActualizaConcursosModos,
       {"ModoNuevoUser5", "ModoNuevoUser6", "ModoNuevoUser7", "ModoNuevoUser8", "ModoNuevoUser9",
        "ModoNuevoUser10"}},
      {"sin ninguno de los modos antiguos",
       [](engine::Database& base) {
         // Nothing is left to delete, yet the six new fields must be added all the same.
         borra(base, {"ModoUser6", "ModoUser7", "ModoUser8", "ModoUser9", "ModoUser10"});
       },
       ActualizaConcursosModos,
       {"ModoNuevoUser5", "ModoNuevoUser6", "ModoNuevoUser7", "ModoNuevoUser8", "ModoNuevoUser9",
        "ModoNuevoUser10"}},
      {"LiteralFijo sin LiteralVariable",
       [](engine::Database& base) { anade(base, {siNo("LiteralFijo")}); },
       ActualizaConcursosLiterales,
       {"ModoUser6", "ModoUser7", "ModoUser8", "ModoUser9", "ModoUser10", "LiteralFijo",
        "LiteralVariable"}},
      {"modos nuevos a medias",
       [](engine::Database& base) {
         // As if the upgrade had stopped after two of its six additions: those two keep their
         // places, and the other four follow without repeating them.
         borra(base, {"ModoUser6", "ModoUser7", "ModoUser8", "ModoUser9", "ModoUser10"});
         anade(base, {texto("ModoNuevoUser5", 2), texto("ModoNuevoUser6", 2)});
       },
       ActualizaConcursosModos,
       {"ModoNuevoUser5", "ModoNuevoUser6", "ModoNuevoUser7", "ModoNuevoUser8", "ModoNuevoUser9",
        "ModoNuevoUser10"}},
      // Once the marker is there nothing is deleted, not even an old mode left over.
      {"marca presente con un modo antiguo",
       [](engine::Database& base) {
         // ModoNuevoUser5 is the one new field present, so it alone acts as the marker. ModoUser8
         // moves up to position 124 and stays there, and the five missing modes go after the
         // marker, which makes seven names.
         borra(base, {"ModoUser6", "ModoUser7", "ModoUser9", "ModoUser10"});
         anade(base, {texto("ModoNuevoUser5", 2)});
       },
       ActualizaConcursosModos,
       {"ModoUser8", "ModoNuevoUser5", "ModoNuevoUser6", "ModoNuevoUser7", "ModoNuevoUser8",
        "ModoNuevoUser9", "ModoNuevoUser10"}},
      {"marca presente y grupo completo",
       [](engine::Database& base) {
         // The finished state for this group; the empty list below asks for an unchanged layout.
         borra(base, {"ModoUser6", "ModoUser7", "ModoUser8", "ModoUser9", "ModoUser10"});
         anade(base, modosNuevos());
       },
       ActualizaConcursosModos,
       {}},
  };
  return casos;
}

TEST_P(ActualizacionesTest, GrupoIncompletoSeCompleta) {
  for (const CasoIncompleto& caso : casosIncompletos()) {
    SCOPED_TRACE(caso.caso);
    BasesPrueba bases(GetParam(), muestra(DisenoConcursos::Antiguo, DisenoLibro::Nuevo));
    const QString fichero = bases.ficheros().FicheroConcursos;
    caso.prepara(*bases.abre(fichero));
    // Read after prepara, so this is the half-upgraded layout and not that of the sample.
    const std::vector<engine::FieldDef> antes = bases.campos(fichero, Concursos);

    sola(caso.rutina, bases.motor(), fichero);

    const std::vector<engine::FieldDef> despues = bases.campos(fichero, Concursos);
    EXPECT_EQ(describeCampos(hasta(despues, 124)), describeCampos(hasta(antes, 124)));
    std::vector<std::string> fin;
    for (const engine::FieldDef& campo : desde(despues, 124))
      fin.push_back(campo.Name.toStdString());
    // An empty finEsperado means that nothing may change, not that no fields remain from 124 on:
    // in the case that uses it, fin holds the six new modes.
    if (caso.finEsperado.empty()) {
      EXPECT_EQ(describeCampos(despues), describeCampos(antes))
          << "sin nada que hacer, nada cambia";
    } else {
      EXPECT_EQ(fin, std::vector<std::string>(caso.finEsperado.begin(), caso.finEsperado.end()));
    }
  }
}

// The upgrades of a start-up are one step: a failure at any of their writes
// leaves the contest database's layout as it was, never half upgraded, and the
// next start does the whole upgrade.
TEST_P(ActualizacionesTest, FalloAMitadDejaElDisenoComoEstaba) {
  const OpcionesMuestra antigua = muestra(DisenoConcursos::Antiguo, DisenoLibro::Nuevo);
  // Upgraded without failures, to give the finished layout that the last check compares with.
  BasesPrueba limpia(GetParam(), antigua);
  arranca(limpia.motor(), limpia.ficheros());
  const auto disenos = [](BasesPrueba& b) {
    const QString fichero = b.ficheros().FicheroConcursos;
    return std::make_pair(describeCampos(b.campos(fichero, Concursos)),
                          describeCampos(b.campos(fichero, ListaEspeciales)));
  };
  const auto completo = disenos(limpia);

  // Each failed attempt must leave the layout as it was, so one database serves
  // for every k: fail at the first write, then the second, ... until the step
  // gets through, which is the next start doing the whole upgrade.
  BasesPrueba bases(GetParam(), antigua);
  const auto antes = disenos(bases);
  // If both layouts were equal, the comparisons below could not tell an undone upgrade from a
  // completed one.
  ASSERT_NE(antes, completo);
  long k = 1;
  for (;; ++k) {
    // A new wrapper per round starts counting at zero, so k is the k-th write of this attempt. The
    // real engine and its files stay the same throughout.
    MotorConFallos motor(bases.motor());
    motor.fallaEn(k);
    try {
      arranca(motor, bases.ficheros());
      // Reached once the step has fewer than k writes and the armed failure never comes: with n
      // writes the loop ends at k = n + 1.
      break;
    } catch (const engine::EngineError&) {
      // ASSERT rather than EXPECT, because the next round starts from this layout: were it left
      // changed, the later rounds would prove nothing.
      ASSERT_EQ(disenos(bases), antes)
          << "fallo en la escritura " << k << " de " << motor.registro().join(u',').toStdString();
    }
  }
  // k ends one above the number of writes, so this asks for at least ten. The fields to add come
  // to that by themselves: 2 in ListaEspeciales, 2 literals and 6 modes.
  EXPECT_GT(k, 10) << "no fallaron todas las escrituras del paso";
  EXPECT_EQ(disenos(bases), completo);
}

// A start-up with nothing to change writes nothing and takes no lock: a database
// another program holds open is still read.
TEST(ActualizacionesEnSqlite, SinNadaQueCambiarNoBloqueaLaBase) {
  BasesPrueba bases(Motor::Sqlite, muestra(DisenoConcursos::Actual, DisenoLibro::Nuevo));
  QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otro"));
  otro.setDatabaseName(bases.ruta() + QStringLiteral("/Concurso.Mdb"));
  ASSERT_TRUE(otro.open());
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. Other
  // connections can still read but not write, so arranca gets through only if it asks for no write
  // lock.
  QSqlQuery(otro).exec(QStringLiteral("BEGIN IMMEDIATE"));
  EXPECT_TRUE(arranca(bases.motor(), bases.ficheros()));
  QSqlQuery(otro).exec(QStringLiteral("ROLLBACK"));
  otro.close();
  // Qt expects no handle to a connection to remain when it is removed. The queries above were
  // temporaries, and this assignment drops the handle held here.
  otro = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("otro"));
}

// No routine hides an engine error: a missing database or table reaches the caller.
TEST_P(ActualizacionesTest, ErroresDelMotorPasan) {
  BasesPrueba vacia(GetParam());
  try {
    // The constructor itself must report the missing file, before any routine runs. A try block is
    // used so that the error's code can be checked, not just its type.
    ActualizacionConcursos concursos(vacia.motor(), QStringLiteral("Concurso.Mdb"));
    ADD_FAILURE() << "sin base de concursos no hubo error";
  } catch (const engine::EngineError& error) {
    EXPECT_EQ(error.code(), engine::ErrorCode::FileNotFound);
  }
  EXPECT_THROW(CompruebaModosUsuario(vacia.motor(), QStringLiteral("RadioLog.Mdb")),
               engine::EngineError);

  // An empty database gets the step past its opening, so the next error has to come from the
  // missing table. The returned pointer is discarded, which releases the database before sola
  // opens it.
  vacia.motor().CreateDatabase(QStringLiteral("Concurso.Mdb"));
  try {
    sola(ActualizaConcursosLiterales, vacia.motor(), QStringLiteral("Concurso.Mdb"));
    ADD_FAILURE() << "sin tabla Concursos no hubo error";
  } catch (const engine::EngineError& error) {
    EXPECT_EQ(error.code(), engine::ErrorCode::TableNotFound);
  }
}

// Runs the TEST_P cases once for each engine that motores() returns. The SQLite locking test is a
// plain TEST and stays outside this, as it relies on that engine's own statements.
INSTANTIATE_TEST_SUITE_P(Motores, ActualizacionesTest, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::tesmora
