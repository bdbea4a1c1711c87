#include "configuration/formulario.h"
#include "database/actualizaciones.h"
#include "database/catalogo_tablas.h"
#include "database/engine_error.h"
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

// A damaged file, or one without a table the configuration writes, would
// otherwise show only at the click, after the copy and the upgrades.
void Formulario::CompruebaBaseConcursos() {
  database::Database& base = actualizacion().base();
  if (const QStringList defectos = base.QuickCheck(); !defectos.isEmpty()) {
    throw database::EngineError(
        database::ErrorCode::NotADatabase,
        QStringLiteral("La base de datos de concursos '%1' está dañada: la comprobación de "
                       "SQLite encuentra %2 en su estructura. No se ha cambiado nada. Restaure "
                       "una copia de seguridad («zelandra-cli backups», «zelandra-cli restore») "
                       "o repárela con Tesmora.")
            .arg(database::legible(e_.FicheroConcursos),
                 defectos.size() == 1 ? QStringLiteral("1 defecto")
                                      : QStringLiteral("%1 defectos").arg(defectos.size())));
  }
  const QStringList tablas = base.TableNames();
  for (const database::DefinicionTabla& tabla :
       database::tablasConcursos(database::DisenoConcursos::Actual)) {
    if (!tablas.contains(tabla.Nombre, Qt::CaseInsensitive)) {
      throw database::tableNotFound(tabla.Nombre, e_.FicheroConcursos);
    }
  }
}

// The upgrades of the contest database share one connection and one step
// (actualizaciones.h), opened at the first of them and finished by Form_Load.
database::ActualizacionConcursos& Formulario::actualizacion() {
  if (!actualizacion_) {
    actualizacion_ =
        std::make_unique<database::ActualizacionConcursos>(motor_, e_.FicheroConcursos, copias_);
  }
  return *actualizacion_;
}

void Formulario::ActualizaEspecialesBanda() {
  database::ActualizaEspecialesBanda(actualizacion());
}

void Formulario::ActualizaEspecialesPuntosRef() {
  database::ActualizaEspecialesPuntosRef(actualizacion());
}

void Formulario::ActualizaConcursosLiterales() {
  database::ActualizaConcursosLiterales(actualizacion());
}

bool Formulario::CompruebaModosUsuario() {
  return database::CompruebaModosUsuario(motor_, e_.FicheroLibro);
}

void Formulario::ActualizaConcursosModos() {
  database::ActualizaConcursosModos(actualizacion());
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
