// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QString>

#include <vector>

// The keys of the JSON documents that `--json` prints, command by command, with
// what each holds: the manual page documents them from here, and the tests check
// every key a document carries against them. Keys are English words, but for those
// whose value is a database field, which keep the field's name (FechaInicio).
// Every document carries "format": FormatoJson; a change that could break a script
// reading it (a key removed or renamed, a value of another type) changes that number.

namespace zelandra::cli {

inline constexpr int FormatoJson = 1;

struct ClaveJson {
  // Where the key stands: "files.contest" is the key contest of the object under
  // files; "problems[].kind" the key kind of each object of the array problems;
  // "rows_added.*" any key of the object rows_added (a table's name).
  QString ruta;
  QString significado;  // in Spanish, for the manual page
};

struct ClavesDeOrden {
  QString orden;
  std::vector<ClaveJson> claves;
};

// The commands that take --json, in the order of the program's help.
const std::vector<ClavesDeOrden>& clavesJson();

// The keys of `orden`'s document; empty for a command without --json.
std::vector<ClaveJson> clavesDe(const QString& orden);

// A value of the database as a document gives it: a text that is a whole number
// as a number ("1" is 1), any other as the text.
QJsonValue numeroOTexto(const QString& texto);

// A date as the contest row writes it (dd/mm/yyyy) in ISO 8601 (yyyy-mm-dd); a
// text that is no such date as it is.
QString fechaIso(const QString& texto);

}  // namespace zelandra::cli
