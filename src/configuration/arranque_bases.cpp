// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "engine/engine_error.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/catalogo_tablas.h"
#include "tesmora/localiza_ficheros.h"

namespace zelandra::configuration {

// The program may have read the registry already, to choose the engine: it is
// read once, and the start-up goes on with what was found.
void Formulario::LocalizaFicheros() {
  const tesmora::Ficheros ficheros =
      localizados_ ? *localizados_ : tesmora::LocalizaFicheros(motor_);
  e_.FicheroConcursos = ficheros.FicheroConcursos;
  e_.FicheroLibro = ficheros.FicheroLibro;
}

// A damaged file, or one without a table the configuration writes, would
// otherwise show only at the click, after the copy and the upgrades.
void Formulario::CompruebaBaseConcursos() {
  engine::Database& base = actualizacion().base();
  if (const QStringList defectos = base.QuickCheck(); !defectos.isEmpty()) {
    throw engine::EngineError(
        engine::ErrorCode::NotADatabase,
        QStringLiteral("La base de datos de concursos '%1' está dañada: la comprobación de "
                       "SQLite encuentra %2 en su estructura. No se ha cambiado nada. Restaure "
                       "una copia de seguridad («zelandra-cli backups», «zelandra-cli restore») "
                       "o repárela con Tesmora.")
            .arg(engine::legible(e_.FicheroConcursos),
                 defectos.size() == 1 ? QStringLiteral("1 defecto")
                                      : QStringLiteral("%1 defectos").arg(defectos.size())));
  }
  const QStringList tablas = base.TableNames();
  for (const tesmora::DefinicionTabla& tabla :
       tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual)) {
    if (!tablas.contains(tabla.Nombre, Qt::CaseInsensitive)) {
      throw engine::tableNotFound(tabla.Nombre, e_.FicheroConcursos);
    }
  }
}

// The upgrades of the contest database share one connection and one step
// (actualizaciones.h), opened at the first of them and finished by Form_Load.
tesmora::ActualizacionConcursos& Formulario::actualizacion() {
  if (!actualizacion_) {
    actualizacion_ =
        std::make_unique<tesmora::ActualizacionConcursos>(motor_, e_.FicheroConcursos, copias_);
  }
  return *actualizacion_;
}

void Formulario::ActualizaEspecialesBanda() {
  tesmora::ActualizaEspecialesBanda(actualizacion());
}

void Formulario::ActualizaEspecialesPuntosRef() {
  tesmora::ActualizaEspecialesPuntosRef(actualizacion());
}

void Formulario::ActualizaConcursosLiterales() {
  tesmora::ActualizaConcursosLiterales(actualizacion());
}

bool Formulario::CompruebaModosUsuario() {
  return tesmora::CompruebaModosUsuario(libro());
}

engine::Database& Formulario::libro() {
  if (!libro_) libro_ = motor_.OpenDatabase(e_.FicheroLibro);
  return *libro_;
}

void Formulario::ActualizaConcursosModos() {
  tesmora::ActualizaConcursosModos(actualizacion());
}

// The six user-mode entries exist only in the newer layout; without it they stay
// empty and the row receives empty texts there.
void Formulario::IniciaModosNuevos() {
  for (int n = tesmora::PosicionConcursos::ModoNuevoUser5;
       n <= tesmora::PosicionConcursos::ModoNuevoUser10; ++n)
    e_.datos[n] = QStringLiteral("NO");
}

// The contest database stays open from here until the window closes; every row
// set of the accept flow comes from it. The start-up's upgrades hand over their
// connection, still open: the file is opened once.
void Formulario::AbreBaseConcursos() {
  if (!e_.BaseConcursos) e_.BaseConcursos = motor_.OpenDatabase(e_.FicheroConcursos);
}

}  // namespace zelandra::configuration
