#include "database/actualizaciones.h"

#include <algorithm>

namespace zelandra::database {

namespace {

const QString ListaEspeciales = QStringLiteral("ListaEspeciales");
const QString Concursos = QStringLiteral("Concursos");

// The fields the upgrades add take "" and have no default, as the program that
// added them made them.
FieldDef texto(const QString& nombre, int tamano) {
  return makeField(nombre, FieldType::Text, tamano, true);
}

bool tiene(const std::vector<FieldDef>& campos, const QString& nombre) {
  return std::any_of(campos.begin(), campos.end(),
                     [&](const FieldDef& campo) { return campo.Name == nombre; });
}

// Brings `grupo` into `tabla`. The first field of the group is its marker: while it
// is absent the table still has the older layout, and `retirados` go first. Once it
// is present only the missing rest of the group is appended, so that an upgrade
// stopped half-way is completed without touching anything else.
void actualizaGrupo(Engine& motor, const QString& fichero, const QString& tabla,
                    const std::vector<FieldDef>& grupo, const QStringList& retirados = {}) {
  std::unique_ptr<Database> base = motor.OpenDatabase(fichero);
  const std::vector<FieldDef> campos = base->Fields(tabla);

  QStringList borrar;
  if (!tiene(campos, grupo.front().Name)) {
    for (const QString& nombre : retirados) {
      if (tiene(campos, nombre)) borrar.append(nombre);
    }
  }
  std::vector<FieldDef> anadir;
  for (const FieldDef& campo : grupo) {
    if (!tiene(campos, campo.Name)) anadir.push_back(campo);
  }

  if (!borrar.isEmpty() || !anadir.empty()) {
    Transaction transaccion(*base);
    for (const QString& nombre : borrar) base->DeleteField(tabla, nombre);
    for (const FieldDef& campo : anadir) base->AppendField(tabla, campo);
    transaccion.commit();
  }
  base->Close();
}

}  // namespace

std::vector<FieldDef> camposEspecialesNuevos() {
  return {texto(QStringLiteral("Banda"), 6), texto(QStringLiteral("PuntosRef"), 6)};
}

std::vector<FieldDef> camposLiterales() {
  return {makeField(QStringLiteral("LiteralFijo"), FieldType::YesNo),
          makeField(QStringLiteral("LiteralVariable"), FieldType::YesNo)};
}

std::vector<FieldDef> camposModosNuevos() {
  std::vector<FieldDef> campos;
  for (int n = 5; n <= 10; ++n)
    campos.push_back(texto(QStringLiteral("ModoNuevoUser%1").arg(n), 2));
  return campos;
}

QStringList camposModosAntiguos() {
  QStringList nombres;
  for (int n = 6; n <= 10; ++n) nombres.append(QStringLiteral("ModoUser%1").arg(n));
  return nombres;
}

void ActualizaEspecialesBanda(Engine& motor, const QString& FicheroConcursos) {
  actualizaGrupo(motor, FicheroConcursos, ListaEspeciales, {camposEspecialesNuevos().at(0)});
}

void ActualizaEspecialesPuntosRef(Engine& motor, const QString& FicheroConcursos) {
  actualizaGrupo(motor, FicheroConcursos, ListaEspeciales, {camposEspecialesNuevos().at(1)});
}

void ActualizaConcursosLiterales(Engine& motor, const QString& FicheroConcursos) {
  actualizaGrupo(motor, FicheroConcursos, Concursos, camposLiterales());
}

bool CompruebaModosUsuario(Engine& motor, const QString& FicheroLibro) {
  std::unique_ptr<Database> libro = motor.OpenDatabase(FicheroLibro);
  const bool presente = hasField(*libro, QStringLiteral("Banda"), QStringLiteral("ModoUsuario5"));
  libro->Close();
  return presente;
}

void ActualizaConcursosModos(Engine& motor, const QString& FicheroConcursos) {
  actualizaGrupo(motor, FicheroConcursos, Concursos, camposModosNuevos(), camposModosAntiguos());
}

}  // namespace zelandra::database
