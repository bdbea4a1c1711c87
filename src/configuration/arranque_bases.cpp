#include "configuration/formulario.h"
#include "database/actualizaciones.h"
#include "database/catalogo_tablas.h"
#include "database/localiza_ficheros.h"

namespace zelandra::configuration {

// The program may have read the registry already, to choose the engine: it is
// read once, and the start-up goes on with what was found.
void Formulario::LocalizaFicheros() {
  const database::Ficheros ficheros =
      localizados_ ? *localizados_ : database::LocalizaFicheros(motor_);
  e_.FicheroConcursos = ficheros.FicheroConcursos;
  e_.FicheroLibro = ficheros.FicheroLibro;
}

void Formulario::ActualizaEspecialesBanda() {
  database::ActualizaEspecialesBanda(motor_, e_.FicheroConcursos);
}

void Formulario::ActualizaEspecialesPuntosRef() {
  database::ActualizaEspecialesPuntosRef(motor_, e_.FicheroConcursos);
}

void Formulario::ActualizaConcursosLiterales() {
  database::ActualizaConcursosLiterales(motor_, e_.FicheroConcursos);
}

bool Formulario::CompruebaModosUsuario() {
  return database::CompruebaModosUsuario(motor_, e_.FicheroLibro);
}

void Formulario::ActualizaConcursosModos() {
  database::ActualizaConcursosModos(motor_, e_.FicheroConcursos);
}

// The six user-mode entries exist only in the newer layout; without it they stay
// empty and the row receives empty texts there.
void Formulario::IniciaModosNuevos() {
  for (int n = database::PosicionConcursos::ModoNuevoUser5;
       n <= database::PosicionConcursos::ModoNuevoUser10; ++n)
    e_.datos[n] = QStringLiteral("NO");
}

// The contest database stays open from here until the window closes; every row
// set of the accept flow comes from it.
void Formulario::AbreBaseConcursos() {
  e_.BaseConcursos = motor_.OpenDatabase(e_.FicheroConcursos);
}

}  // namespace zelandra::configuration
