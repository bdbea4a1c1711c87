// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/muestras.h"

#include "engine/engine_error.h"
#include "tesmora/localiza_ficheros.h"

#include <cstdint>
#include <functional>

namespace zelandra::tesmora {

namespace {

// Any answer but "not found" means something of that name is in the folder already.
void compruebaQueNoExiste(engine::Engine& motor, const QString& fichero) {
  try {
    motor.OpenDatabase(fichero);
  } catch (const engine::EngineError& error) {
    if (error.code() == engine::ErrorCode::FileNotFound) return;
  }
  // Reached in two ways: the open succeeded, or it failed for another reason, such as a locked or
  // damaged file. In the second case the engine's own error is dropped and the user is told only
  // that the name is taken.
  throw engine::EngineError(
      engine::ErrorCode::EngineFailure,
      QStringLiteral("Ya existe el archivo '%1' en la carpeta de destino y no se "
                     "sobrescribe. Elija una carpeta sin bases de datos de Tesmora.")
          .arg(fichero));
}

// `rellena` receives the database with its tables made and adds the first rows; it may add none.
void creaBase(engine::Engine& motor, const QString& fichero,
              const std::vector<DefinicionTabla>& tablas,
              const std::function<void(engine::Database&)>& rellena) {
  // Declared before the transaction, which refers to it: locals are destroyed in reverse order, so
  // the database outlives the transaction when something below throws.
  std::unique_ptr<engine::Database> base = motor.CreateDatabase(fichero);
  // One transaction per file: a file is either complete or without tables, and
  // SQLite writes it once instead of once per table.
  engine::Transaction transaccion(*base);
  for (const DefinicionTabla& tabla : tablas) base->CreateTable(tabla.Nombre, tabla.Campos);
  // After the tables, since it opens them by name, and before the commit, so that the rows belong
  // to the same transaction.
  rellena(*base);
  transaccion.commit();
  base->Close();
}

void anadeFila(engine::Database& base, const QString& tabla,
               const std::vector<std::pair<QString, engine::Value>>& valores) {
  std::unique_ptr<engine::Recordset> filas = base.OpenRecordset(tabla);
  filas->AddNew();
  for (const auto& [campo, valor] : valores) filas->SetValue(campo, valor);
  filas->Update();
  filas->Close();
}

}  // namespace

// Follows the naming rule of LocalizaFicheros, so that the set is found again through its own
// registry: a book "Norte" gives "ConcursosDeNorte.Mdb" and "LibroDeNorte.Mdb". The name is not
// checked here; creaMuestra does that before it calls.
FicherosMuestra ficherosMuestra(const OpcionesMuestra& opciones) {
  if (opciones.Libro.isEmpty()) {
    return {LibrosGuardia, FicheroConcursosPorDefecto, FicheroLibroPorDefecto};
  }
  return {LibrosGuardia, QStringLiteral("ConcursosDe") + opciones.Libro + QStringLiteral(".Mdb"),
          QStringLiteral("LibroDe") + opciones.Libro + QStringLiteral(".Mdb")};
}

FicherosMuestra creaMuestra(engine::Engine& motor, const OpcionesMuestra& opciones) {
  if (!opciones.Libro.isEmpty() && !nombreLibroSeguro(opciones.Libro)) {
    throw engine::invalidBookName(opciones.Libro);
  }
  const FicherosMuestra ficheros = ficherosMuestra(opciones);
  // All three names are tried before the first file is made: a log book already there must not
  // leave a new registry and contest database beside it.
  for (const QString& fichero :
       {ficheros.Registro, ficheros.FicheroConcursos, ficheros.FicheroLibro}) {
    compruebaQueNoExiste(motor, fichero);
  }

  creaBase(motor, ficheros.Registro, tablasRegistro(), [&](engine::Database& base) {
    // Without a row LocalizaFicheros falls back to the default names, the same ones
    // ficherosMuestra gave for an empty book.
    if (!opciones.Libro.isEmpty()) {
      anadeFila(base, QStringLiteral("LibroActual"),
                {{QStringLiteral("LibroActual"), opciones.Libro}});
    }
  });
  creaBase(motor, ficheros.FicheroConcursos, tablasConcursos(opciones.concursos),
           [&](engine::Database& base) {
             anadeFila(base, QStringLiteral("ControlConcursos"),
                       {{QStringLiteral("UltimoConcurso"), std::int32_t{opciones.UltimoConcurso}},
                        {QStringLiteral("ConcursoActivo"), engine::Value()}});
           });
  creaBase(motor, ficheros.FicheroLibro, tablasLibro(opciones.libro), [&](engine::Database& base) {
    // Leaves only this function: creaBase still commits, so the table EstacionBase exists, without
    // rows.
    if (!opciones.estacionBase) return;
    anadeFila(base, QStringLiteral("EstacionBase"),
              {{QStringLiteral("Indicativo"), opciones.Indicativo},
               {QStringLiteral("QraLocator"), opciones.Locator},
               {QStringLiteral("Provincia"), opciones.Provincia},
               {QStringLiteral("CodigoMunicipio"), opciones.Municipio}});
  });
  return ficheros;
}

}  // namespace zelandra::tesmora
