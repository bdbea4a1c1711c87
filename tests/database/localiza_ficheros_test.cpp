/*
 * Runs LocalizaFicheros against small registry databases and checks the two file names it derives
 * from the first row of LibroActual. The first test walks a table of cases; creaRegistro builds
 * the registry of each one in a BasesPrueba of its own, so no rows carry over between cases. The
 * second test makes the registry unreadable in a way that fits the engine and expects the default
 * names. Both run once for each engine that testing::motores() gives.
 */
#include "database/localiza_ficheros.h"

#include "database/catalogo_tablas.h"
#include "database/engine_error.h"
#include "support/bases_prueba.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelandra::database {
namespace {

using testing::BasesPrueba;
using testing::Motor;

// What the folder holds in place of the book registry.
enum class Registro {
  Ninguno,   // no registry database
  SinTabla,  // a registry without the table LibroActual
  SinCampo,  // table LibroActual without the field LibroActual
  ConFilas,  // table LibroActual with the rows of the case (none: empty table)
};

// A null `concursos` selects the branch that expects an EngineError. Such a case needs at least
// one row, because the test calls filas.front(), and its `libro` is not read.
struct CasoLocaliza {
  const char* caso;
  Registro registro;
  std::vector<Value> filas;  // values of LibroActual, first row first
  const char* concursos;     // expected names; nullptr: the name is refused
  const char* libro;
};

const char* const PorDefectoC = "Concurso.Mdb";
const char* const PorDefectoL = "RadioLog.Mdb";

// In the DEL case the literal is split after \x7f because b is a hexadecimal digit: written
// together, the escape would swallow it.
const CasoLocaliza casos[] = {
    {"sin registro", Registro::Ninguno, {}, PorDefectoC, PorDefectoL},
    {"registro sin tabla", Registro::SinTabla, {}, PorDefectoC, PorDefectoL},
    {"tabla sin el campo", Registro::SinCampo, {"Club"}, PorDefectoC, PorDefectoL},
    {"tabla sin filas", Registro::ConFilas, {}, PorDefectoC, PorDefectoL},
    {"nombre vacío", Registro::ConFilas, {""}, PorDefectoC, PorDefectoL},
    {"nombre Null", Registro::ConFilas, {Value()}, PorDefectoC, PorDefectoL},
    {"nombre con espacio",
     Registro::ConFilas,
     {"Club 2008"},
     "ConcursosDeClub 2008.Mdb",
     "LibroDeClub 2008.Mdb"},
    {"tal como está guardado",
     Registro::ConFilas,
     {" peña "},
     "ConcursosDe peña .Mdb",
     "LibroDe peña .Mdb"},
    {"puntos dentro del nombre",
     Registro::ConFilas,
     {"v1.2..x"},
     "ConcursosDev1.2..x.Mdb",
     "LibroDev1.2..x.Mdb"},
    {"solo cuenta la primera fila",
     Registro::ConFilas,
     {"Uno", "Dos"},
     "ConcursosDeUno.Mdb",
     "LibroDeUno.Mdb"},
    {"primera fila vacía", Registro::ConFilas, {Value(), "Dos"}, PorDefectoC, PorDefectoL},
    {"barra", Registro::ConFilas, {"../Otro"}, nullptr, nullptr},
    {"barra invertida", Registro::ConFilas, {"a\\b"}, nullptr, nullptr},
    {"unidad", Registro::ConFilas, {"C:Libro"}, nullptr, nullptr},
    {"punto", Registro::ConFilas, {"."}, nullptr, nullptr},
    {"dos puntos", Registro::ConFilas, {".."}, nullptr, nullptr},
    {"tabulador", Registro::ConFilas, {"Li\tbro"}, nullptr, nullptr},
    {"salto de línea", Registro::ConFilas, {"Libro\n"}, nullptr, nullptr},
    {"carácter DEL",
     Registro::ConFilas,
     {"Li\x7f"
      "bro"},
     nullptr,
     nullptr},
};

// Ninguno returns before CreateDatabase, so that case has no registry at all rather than an empty
// one.
void creaRegistro(Engine& motor, const CasoLocaliza& caso) {
  if (caso.registro == Registro::Ninguno) return;
  std::unique_ptr<Database> base = motor.CreateDatabase(LibrosGuardia);
  if (caso.registro == Registro::SinTabla) {
    // The table gets the fields of LibroActual under another table name, so only the table itself
    // is missing.
    base->CreateTable(QStringLiteral("Libros"),
                      camposDe(tablasRegistro(), QStringLiteral("LibroActual")));
    return;
  }
  // Both remaining kinds start from the real field list. SinCampo renames just the first field,
  // and its row "Club" is stored under Libro, where it must not be taken for a book name; ConFilas
  // puts the same name back.
  std::vector<FieldDef> campos = camposDe(tablasRegistro(), QStringLiteral("LibroActual"));
  const QString campo =
      caso.registro == Registro::SinCampo ? QStringLiteral("Libro") : campos[0].Name;
  campos[0].Name = campo;
  base->CreateTable(QStringLiteral("LibroActual"), campos);
  std::unique_ptr<Recordset> filas = base->OpenRecordset(QStringLiteral("LibroActual"));
  for (const Value& valor : caso.filas) {
    filas->AddNew();
    filas->SetValue(campo, valor);
    filas->Update();
  }
}

class LocalizaFicherosTest : public ::testing::TestWithParam<Motor> {};

TEST_P(LocalizaFicherosTest, NombresSegunElRegistro) {
  for (const CasoLocaliza& caso : casos) {
    SCOPED_TRACE(caso.caso);
    BasesPrueba bases(GetParam());
    creaRegistro(bases.motor(), caso);
    if (caso.concursos == nullptr) {
      // ADD_FAILURE records the failure without throwing, so the handler below sees only what
      // LocalizaFicheros throws, and the loop goes on to the next case.
      try {
        LocalizaFicheros(bases.motor());
        ADD_FAILURE() << "se aceptó un nombre de libro que sale de la carpeta";
      } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), ErrorCode::InvalidName);
        EXPECT_TRUE(error.text().contains(caso.filas.front().text())) << error.what();
      }
      continue;
    }
    const Ficheros ficheros = LocalizaFicheros(bases.motor());
    EXPECT_EQ(ficheros.FicheroConcursos.toStdString(), caso.concursos);
    EXPECT_EQ(ficheros.FicheroLibro.toStdString(), caso.libro);
  }
}

// Any other failure while reading the registry counts as "no book chosen".
TEST_P(LocalizaFicherosTest, RegistroIlegibleDaLosNombresPorDefecto) {
  BasesPrueba bases(GetParam());
  // The null names are not read here: creaRegistro uses only `registro` and `filas`.
  CasoLocaliza conLibro{"", Registro::ConFilas, {"Club"}, nullptr, nullptr};
  switch (GetParam()) {
    case Motor::Memoria:
      creaRegistro(bases.motor(), conLibro);
      // Locked only after the row is written. The row names Club, so getting the default names
      // shows that it was not used.
      bases.carpetaMemoria()->setLocked(LibrosGuardia, true);
      break;
    case Motor::Sqlite: {
      // The braces of this case end the life of `basura`, which closes the file and flushes the
      // text before LocalizaFicheros runs.
      QFile basura(bases.ruta() + QStringLiteral("/LibrosGuardia.mdb"));
      ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
      basura.write("esto no es una base de datos, sino un texto cualquiera que ocupa sitio\n");
      break;
    }
  }
  const Ficheros ficheros = LocalizaFicheros(bases.motor());
  EXPECT_EQ(ficheros.FicheroConcursos, FicheroConcursosPorDefecto);
  EXPECT_EQ(ficheros.FicheroLibro, FicheroLibroPorDefecto);
}

INSTANTIATE_TEST_SUITE_P(Motores, LocalizaFicherosTest, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::database
