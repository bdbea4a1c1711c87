// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "engine/value.h"
#include "tesmora/copias_seguridad.h"
#include "tesmora/localiza_ficheros.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

// What an interrupted installer of contest definitions (one that writes row by row
// without a transaction) can leave in a contest database, found and, where the way
// to mend it is certain, mended.

namespace zelandra::check {

// How many orphan numbers of each table a report names one by one, the lowest
// first; the rest are counted. What check and repair keep in memory is bounded by
// it, however many rows a damaged database holds.
inline constexpr std::size_t HuerfanasDetalladas = 100;

struct Problema {
  enum class Tipo {
    FilasHuerfanas,      // rows of a per-contest table under a number no contest has
    UltimoAtrasado,      // UltimoConcurso behind the highest NumeroOrden in use
    ActivoInexistente,   // ConcursoActivo names no contest
    FilasDeControl,      // ControlConcursos has no row, or more than one
    NumeroRepetido,      // several Concursos rows share a NumeroOrden
    ZelandraIncompleto,  // a ZELANDRA contest without the rows a configuration writes
    ZelandraRepetido,    // several ZELANDRA contests of one edition
    DisenoAntiguo,       // a table lacks fields the start-up's upgrades add
    BaseDanada,          // the engine's own check finds the file damaged
  };
  explicit Problema(Tipo t) : tipo(t) {}

  Tipo tipo;
  QString tabla;                       // FilasHuerfanas, DisenoAntiguo
  engine::UnmatchedValues huerfanas;   // FilasHuerfanas: the numbers, the first detailed
  engine::Value numero;                // NumeroRepetido, ZelandraIncompleto
  long filas = 0;                      // FilasHuerfanas, FilasDeControl, NumeroRepetido
  std::int64_t ultimo = 0;             // UltimoAtrasado
  std::int64_t mayor = 0;              // UltimoAtrasado
  engine::Value activo;                // ActivoInexistente
  QString edicion;                     // ZelandraIncompleto, ZelandraRepetido
  QStringList faltan;                  // ZelandraIncompleto (rows), DisenoAntiguo (fields)
  QStringList sobran;                  // DisenoAntiguo: older fields the upgrade removes
  std::vector<engine::Value> numeros;  // ZelandraRepetido
  QStringList defectos;                // BaseDanada: the engine's own words, one a defect

  // Whether repair mends it: the rows and the number are certain, the layout is
  // the start-up's own upgrade; the rest asks for the user (Tesmora, a backup).
  bool reparable() const;
};

// The JSON name of a kind ("orphan_rows" ...).
QString nombreDelTipo(Problema::Tipo tipo);

// One line in Spanish: the problem, and what repair would do about it.
QString describe(const Problema& problema);

// One line in Spanish: what repair did about a problem it mended.
QString describeReparado(const Problema& problema);

// Looks for every problem above in the contest database of `ficheros`, reading
// only; the log book is read to know whether the user-mode upgrade applies. Cost:
// one statement per per-contest table for the orphans, no table read whole. The
// orphans are one problem per table (FilasHuerfanas), which names the first
// HuerfanasDetalladas numbers and counts the rest.
std::vector<Problema> Comprueba(engine::Engine& motor, const tesmora::Ficheros& ficheros);

// What a repair did, and what it found and left as it was: the problems that
// check would report right after it, read by the repair itself while it held the
// database, so that nothing is read twice.
struct Reparacion {
  std::vector<Problema> reparados;
  std::vector<Problema> quedan;
};

// Mends the problems that can be mended (orphan rows deleted, UltimoConcurso set
// to the highest number in use, the start-up's layout upgrades), after `copias`
// (when given) kept a copy: all in one transaction where the engine allows layout
// changes in one, taken before anything is read, so that every change is decided
// from what the repair reads while it holds the database (as a configuration
// does) and another program's change meanwhile is never undone by stale figures.
// On Access the layout changes go first, each on its own, then the rows in one
// transaction, read inside it. A file the engine's own check finds damaged is
// left as it is, and is what remains. A failure changes nothing (on Access:
// nothing of the rows).
Reparacion Repara(engine::Engine& motor, const tesmora::Ficheros& ficheros,
                  tesmora::CopiasDeSeguridad* copias);

}  // namespace zelandra::check
