#include "configuration/ventana.h"
#include "database/actualizaciones.h"
#include "database/catalogo_tablas.h"
#include "database/localiza_ficheros.h"

namespace zelandra {

void Ventana::LocalizaFicheros() {
  const database::Ficheros ficheros = database::LocalizaFicheros(motor_);
  e_.FicheroConcursos = ficheros.FicheroConcursos;
  e_.FicheroLibro = ficheros.FicheroLibro;
}

void Ventana::ActualizaEspecialesBanda() {
  database::ActualizaEspecialesBanda(motor_, e_.FicheroConcursos);
}

void Ventana::ActualizaEspecialesPuntosRef() {
  database::ActualizaEspecialesPuntosRef(motor_, e_.FicheroConcursos);
}

void Ventana::ActualizaConcursosLiterales() {
  database::ActualizaConcursosLiterales(motor_, e_.FicheroConcursos);
}

bool Ventana::CompruebaModosUsuario() {
  return database::CompruebaModosUsuario(motor_, e_.FicheroLibro);
}

void Ventana::ActualizaConcursosModos() {
  database::ActualizaConcursosModos(motor_, e_.FicheroConcursos);
}

// The six user-mode entries exist only in the newer layout; without it they stay
// empty and the row receives empty texts there.
void Ventana::IniciaModosNuevos() {
  for (int n = database::PosicionConcursos::ModoNuevoUser5;
       n <= database::PosicionConcursos::ModoNuevoUser10; ++n)
    e_.datos[n] = QStringLiteral("NO");
}

// The contest database stays open from here until the window closes; every row
// set of the accept flow comes from it.
void Ventana::AbreBaseConcursos() {
  e_.BaseConcursos = motor_.OpenDatabase(e_.FicheroConcursos);
}

}  // namespace zelandra
