// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/actualizaciones.h"

#include "tesmora/catalogo_tablas.h"

#include <algorithm>

namespace zelandra::tesmora {

namespace {

const QString ListaEspeciales = QStringLiteral("ListaEspeciales");
const QString Concursos = QStringLiteral("Concursos");

bool tiene(const std::vector<engine::FieldDef>& campos, const QString& nombre) {
  return std::any_of(campos.begin(), campos.end(),
                     [&](const engine::FieldDef& campo) { return campo.Name == nombre; });
}

// What bringing `grupo` into a table of fields `campos` takes. The first field of
// the group is its marker: while it is absent the table still has the older
// layout, and `retirados` go first. Once it is present only the missing rest of
// the group is appended, so that an upgrade stopped half-way is completed without
// touching anything else.
struct Cambios {
  QStringList borrar;
  std::vector<engine::FieldDef> anadir;

  bool ninguno() const { return borrar.isEmpty() && anadir.empty(); }
};

Cambios cambios(const std::vector<engine::FieldDef>& campos,
                const std::vector<engine::FieldDef>& grupo, const QStringList& retirados) {
  Cambios c;
  if (!tiene(campos, grupo.front().Name)) {
    for (const QString& nombre : retirados) {
      if (tiene(campos, nombre)) c.borrar.append(nombre);
    }
  }
  for (const engine::FieldDef& campo : grupo) {
    if (!tiene(campos, campo.Name)) c.anadir.push_back(campo);
  }
  return c;
}

void actualizaGrupo(ActualizacionConcursos& concursos, const QString& tabla,
                    const std::vector<engine::FieldDef>& grupo, const QStringList& retirados = {}) {
  engine::Database& base = concursos.base();
  if (cambios(base.Fields(tabla), grupo, retirados).ninguno()) return;
  concursos.antesDeCambiar();
  // Read again once the change has begun: another program may have brought the
  // table up to date meanwhile.
  const Cambios c = cambios(base.Fields(tabla), grupo, retirados);
  for (const QString& nombre : c.borrar) base.DeleteField(tabla, nombre);
  for (const engine::FieldDef& campo : c.anadir) base.AppendField(tabla, campo);
}

}  // namespace

ActualizacionConcursos::ActualizacionConcursos(engine::Engine& motor,
                                               const QString& FicheroConcursos,
                                               CopiasDeSeguridad* copias)
    : base_(motor.OpenDatabase(FicheroConcursos)), copias_(copias) {}

ActualizacionConcursos::~ActualizacionConcursos() = default;

void ActualizacionConcursos::retiene() {
  if (base_->LayoutInTransaction() && !transaccion_) transaccion_.emplace(*base_);
}

void ActualizacionConcursos::antesDeCambiar() {
  if (cambiada_) return;
  retiene();
  if (copias_) {
    copias_->antesDeCambiar(*base_);
    // Without a transaction each change stands as soon as it is made.
    if (!transaccion_) copias_->cambiosGuardados();
  }
  cambiada_ = true;
}

std::unique_ptr<engine::Database> ActualizacionConcursos::termina() {
  if (transaccion_) transaccion_->commit();
  transaccion_.reset();
  if (cambiada_ && copias_) copias_->cambiosGuardados();
  return std::move(base_);
}

void ActualizaEspecialesBanda(ActualizacionConcursos& concursos) {
  actualizaGrupo(concursos, ListaEspeciales, {camposEspecialesNuevos().at(0)});
}

void ActualizaEspecialesPuntosRef(ActualizacionConcursos& concursos) {
  actualizaGrupo(concursos, ListaEspeciales, {camposEspecialesNuevos().at(1)});
}

void ActualizaConcursosLiterales(ActualizacionConcursos& concursos) {
  actualizaGrupo(concursos, Concursos, camposLiterales());
}

bool CompruebaModosUsuario(engine::Database& libro) {
  return engine::hasField(libro, QStringLiteral("Banda"), QStringLiteral("ModoUsuario5"));
}

bool CompruebaModosUsuario(engine::Engine& motor, const QString& FicheroLibro) {
  std::unique_ptr<engine::Database> libro = motor.OpenDatabase(FicheroLibro);
  const bool presente = CompruebaModosUsuario(*libro);
  libro->Close();
  return presente;
}

void ActualizaConcursosModos(ActualizacionConcursos& concursos) {
  actualizaGrupo(concursos, Concursos, camposModosNuevos(), camposModosAntiguos());
}

}  // namespace zelandra::tesmora
