#pragma once

#include "database/engine.h"

#include <QString>
#include <QStringList>

#include <vector>

// The layout upgrades that bring databases made by older versions of the logging
// program up to date. Each opens and closes its own connection, tests for its
// marker field by exact name and changes nothing when its group is complete, so
// running them at every start is harmless. Engine errors pass to the caller.
//
// A routine whose marker is present still appends, in order, whichever other fields
// of its group are missing (an upgrade stopped half-way), and removes nothing. Each
// routine makes its changes in one transaction, so a failure leaves the table as it
// was; a routine with nothing to change writes nothing.

namespace zelandra::database {

// ListaEspeciales gets Banda (text 6, empty allowed) as its last field.
void ActualizaEspecialesBanda(Engine& motor, const QString& FicheroConcursos);

// ListaEspeciales gets PuntosRef (text 6, empty allowed) as its last field.
void ActualizaEspecialesPuntosRef(Engine& motor, const QString& FicheroConcursos);

// Concursos gets LiteralFijo and LiteralVariable (Yes/No), in that order.
void ActualizaConcursosLiterales(Engine& motor, const QString& FicheroConcursos);

// True when the log book's table Banda has the field ModoUsuario5.
bool CompruebaModosUsuario(Engine& motor, const QString& FicheroLibro);

// Concursos loses ModoUser6..ModoUser10 and gets ModoNuevoUser5..ModoNuevoUser10
// (text 2, empty allowed), in that order.
void ActualizaConcursosModos(Engine& motor, const QString& FicheroConcursos);

// The fields the upgrades append, as they create them, in the order appended; the
// first of each group is its marker.
std::vector<FieldDef> camposEspecialesNuevos();  // Banda, PuntosRef: text 6, empty allowed
std::vector<FieldDef> camposLiterales();         // LiteralFijo, LiteralVariable: Yes/No
std::vector<FieldDef> camposModosNuevos();       // ModoNuevoUser5..10: text 2, empty allowed

// The older user-mode fields that ActualizaConcursosModos removes: ModoUser6..ModoUser10.
QStringList camposModosAntiguos();

}  // namespace zelandra::database
