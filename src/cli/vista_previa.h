// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/configura.h"
#include "cli/linea_de_ordenes.h"

#include <QDate>
#include <QTextStream>

namespace zelandra::cli {

// preview: what configure with the same options would do, found by doing it on a
// private copy of the databases in a temporary folder (the same start-up, the same
// click), comparing before and after (configuration::calculaVistaPrevia), and
// deleting the copy; this command makes the copy and formats the result. The working folder's
// files are only read: afterwards they are byte for byte what they were, with their
// modification times, and no backup is made.
//
// The report, in Spanish on `salida` (or as one JSON object with --json), says: the
// files it would work on; the layout changes the start-up would make, table by
// table; the earlier configuration it would replace (its number and the rows of
// each table that would go), or that there is one and --replace was not given; the
// new contest (number, name, edition, period, participant type, category,
// reference, location and district, locator); the rows it would add, table by
// table; the active contest before and after; and the window's messages. JSON keys
// (claves_json.h): format, files {contest, logbook}, layout_changes [{table, added,
// removed}], replaces (null or {number, rows {table: count}, replaced}),
// new_contest (null or {number, Concurso, Edicion, FechaInicio, FechaFin,
// TipoParticipante, CategoriaConcurso, MiReferencia, LocatorConcurso, location,
// DistritoSalida}), rows_added {table: count}, active {before, after}, messages
// [text], status.
//
// Returns the status configure would return; its errors go to `errores`.
int ejecutaVistaPrevia(const OpcionesVistaPrevia& opciones, const AbreBases& abreBases, QDate hoy,
                       QTextStream& salida, QTextStream& errores);

}  // namespace zelandra::cli
