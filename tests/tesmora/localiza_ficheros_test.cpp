// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/localiza_ficheros.h"

#include "engine/engine_error.h"
#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"
#include "tesmora/catalogo_tablas.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace zelandra::tesmora {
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

// One registry and what must come of it. A null concursos marks a name to be refused, and libro is
// then not looked at.
struct CasoLocaliza {
  const char* caso;
  Registro registro;
  std::vector<engine::Value> filas;  // values of LibroActual, first row first
  const char* concursos;             // expected names; nullptr: the name is refused
  const char* libro;
};

// Expected when the registry gives no name: no database, table, field or row, or a first row that
// is empty or Null.
const char* const PorDefectoC = "Concurso.Mdb";
const char* const PorDefectoL = "RadioLog.Mdb";

// An accepted name goes unchanged between the prefix and ".Mdb": " peña " keeps its spaces and
// gives "ConcursosDe peña .Mdb". Dots inside a name pass, but "." and ".." alone are refused, as
// are slashes, a colon and control characters. The DEL text is split in two because the hex escape
// would otherwise take the following b as another digit.
const CasoLocaliza casos[] = {
    {"sin registro", Registro::Ninguno, {}, PorDefectoC, PorDefectoL},
    {"registro sin tabla", Registro::SinTabla, {}, PorDefectoC, PorDefectoL},
    {"tabla sin el campo", Registro::SinCampo, {"Club"}, PorDefectoC, PorDefectoL},
    {"tabla sin filas", Registro::ConFilas, {}, PorDefectoC, PorDefectoL},
    {"nombre vacío", Registro::ConFilas, {""}, PorDefectoC, PorDefectoL},
    {"nombre Null", Registro::ConFilas, {engine::Value()}, PorDefectoC, PorDefectoL},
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
    {"primera fila vacía", Registro::ConFilas, {engine::Value(), "Dos"}, PorDefectoC, PorDefectoL},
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

// Leaves the registry ready for LocalizaFicheros. The recordset and then the database are released
// on return, before the caller looks for the names.
void creaRegistro(engine::Engine& motor, const CasoLocaliza& caso) {
  if (caso.registro == Registro::Ninguno) return;
  std::unique_ptr<engine::Database> base = motor.CreateDatabase(LibrosGuardia);
  // The database gets a table with the right fields under another name, so what is missing is the
  // table and not the content.
  if (caso.registro == Registro::SinTabla) {
    base->CreateTable(QStringLiteral("Libros"),
                      camposDe(tablasRegistro(), QStringLiteral("LibroActual")));
    return;
  }
  std::vector<engine::FieldDef> campos = camposDe(tablasRegistro(), QStringLiteral("LibroActual"));
  // In the SinCampo case the row is still stored, but under "Libro". Expecting the default names
  // then shows that the field is found by its name and not by being the first.
  const QString campo =
      caso.registro == Registro::SinCampo ? QStringLiteral("Libro") : campos[0].Name;
  campos[0].Name = campo;
  base->CreateTable(QStringLiteral("LibroActual"), campos);
  std::unique_ptr<engine::Recordset> filas = base->OpenRecordset(QStringLiteral("LibroActual"));
  // Rows go in by the order of the case, which "solo cuenta la primera fila" depends on; with no
  // values the table stays empty.
  for (const engine::Value& valor : caso.filas) {
    filas->AddNew();
    filas->SetValue(campo, valor);
    filas->Update();
  }
}

// Carries just the engine; the folder is built inside the loop of the test.
class LocalizaFicherosTest : public ::testing::TestWithParam<Motor> {};

TEST_P(LocalizaFicherosTest, NombresSegunElRegistro) {
  for (const CasoLocaliza& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // New for each case, so a registry made for one cannot answer for the next.
    BasesPrueba bases(GetParam());
    creaRegistro(bases.motor(), caso);
    // Caught by hand instead of with lanza, because the message is also checked for something it
    // must not contain.
    if (caso.concursos == nullptr) {
      try {
        LocalizaFicheros(bases.motor());
        // Reached when nothing was thrown, that is, when the name was accepted.
        ADD_FAILURE() << "se aceptó un nombre de libro que sale de la carpeta";
      } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), engine::ErrorCode::InvalidName);
        // Shown as it is, control characters escaped.
        EXPECT_TRUE(error.text().contains(engine::legible(caso.filas.front().text())))
            << error.what();
        // For "Libro\n" the name has to appear in its escaped form, which keeps the message on one
        // line.
        EXPECT_FALSE(error.text().contains(QLatin1Char('\n'))) << error.what();
      }
      continue;
    }
    const Ficheros ficheros = LocalizaFicheros(bases.motor());
    EXPECT_EQ(ficheros.FicheroConcursos.toStdString(), caso.concursos);
    EXPECT_EQ(ficheros.FicheroLibro.toStdString(), caso.libro);
  }
}

// A registry that is there but cannot be read stops the start-up: falling back
// to the default names would write the contest into a book the user is not using.
TEST(RegistroIlegible, EnMemoriaBloqueadoPorOtroProgramaSeNombraATesmora) {
  BasesPrueba bases(Motor::Memoria);
  // A sound registry naming "Club", so the lock set next is the one reason it cannot be read.
  // creaRegistro uses just the kind and the rows, hence the empty and null members.
  creaRegistro(bases.motor(), {"", Registro::ConFilas, {"Club"}, nullptr, nullptr});
  bases.carpetaMemoria()->setLocked(LibrosGuardia, true);
  // The lock must surface as NotADatabase and not as default names.
  EXPECT_TRUE(testing::lanza([&] { LocalizaFicheros(bases.motor()); },
                             engine::ErrorCode::NotADatabase,
                             {"LibrosGuardia", "Tesmora", "No se ha cambiado nada"}));
}

TEST(RegistroIlegible, EnDiscoLoQueNoEsUnRegistroDetieneElArranque) {
  struct Caso {
    const char* nombre;
    // A function and not a content, because one of the cases is a pipe and has no bytes to write.
    std::function<void(const QString& ruta)> pon;  // puts it at `ruta`
    const char* dice;
  };
  // Returns the action for later, with the bytes captured by value since the argument is gone by
  // then. A failed ASSERT leaves just the inner function, but the test still counts as failed.
  const auto escribe = [](const QByteArray& contenido) {
    return [contenido](const QString& ruta) {
      QFile fichero(ruta);
      ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
      fichero.write(contenido);
    };
  };
  // The "cortado" case has a right SQLite signature and 84 meaningless bytes, 100 in all; the
  // explicit 16 keeps the zero that ends the signature. The pipe must be told apart by its kind
  // before it is opened, as reading from one with no writer would wait.
  const Caso ilegibles[] = {
      {"texto", escribe("esto no es una base de datos, sino un texto cualquiera\n"),
       "no es una base de datos"},
      {"vacío", escribe(QByteArray()), "no es una base de datos"},
      {"cortado", escribe(QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\1')),
       "LibrosGuardia"},
      {"tubería", [](const QString& ruta) { ASSERT_EQ(::mkfifo(ruta.toLocal8Bit(), 0600), 0); },
       "no es un archivo normal"},
  };
  for (const Caso& caso : ilegibles) {
    SCOPED_TRACE(caso.nombre);
    BasesPrueba bases(Motor::Sqlite);
    // Put straight on disk, without the engine, which could not create such contents.
    caso.pon(bases.ruta() + QStringLiteral("/LibrosGuardia.mdb"));
    EXPECT_TRUE(testing::lanza([&] { LocalizaFicheros(bases.motor()); },
                               engine::ErrorCode::NotADatabase,
                               {"LibrosGuardia", QString::fromUtf8(caso.dice)}));
  }
}

TEST(TieneBasesDeTesmora, ElRegistroOLaBaseDeConcursosEnCualquierCaja) {
  // Either database is enough by itself, in upper or lower case, but the book's is not. The whole
  // name has to match, so "Concurso.mdb.txt" does not count.
  const struct {
    const char* fichero;  // what the folder holds; nullptr: nothing
    bool tiene;
  } carpetas[] = {
      {nullptr, false},
      {"RadioLog.Mdb", false},
      {"Concurso.mdb.txt", false},
      {"Concurso.Mdb", true},
      {"CONCURSO.MDB", true},
      {"LibrosGuardia.mdb", true},
      {"librosguardia.MDB", true},
  };
  for (const auto& caso : carpetas) {
    SCOPED_TRACE(caso.fichero ? caso.fichero : "(vacía)");
    testing::CarpetaTemporal carpeta;
    if (caso.fichero) {
      // Opening for writing creates the file and nothing is put in it: the answer must come from
      // the name, even for an empty file.
      QFile fichero(carpeta.fichero(QString::fromUtf8(caso.fichero)));
      ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(tieneBasesDeTesmora(carpeta.ruta()), caso.tiene);
  }
}

// Repeats the table of names on each engine; the plain TESTs above choose their own.
INSTANTIATE_TEST_SUITE_P(Motores, LocalizaFicherosTest, ::testing::ValuesIn(testing::motores()),
                         testing::nombreMotor);

}  // namespace
}  // namespace zelandra::tesmora
