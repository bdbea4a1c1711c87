// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How an engine on database files turns the name it is given into a file of its
// working folder. The logging program names its databases without folder, and a
// folder copied from Windows may hold them in any mix of upper and lower case.

namespace zelandra::engine {

// The extension a database name without one receives.
inline const QString DefaultExtension = QStringLiteral(".mdb");

// True when `name` cannot name a file of the working folder: it is empty, is "."
// or "..", or holds a folder part ('/', '\\' or a drive colon).
bool nameHasFolder(const QString& name);

// `name` with ".mdb" appended when it has no extension, that is no '.' after its
// first character: "LibrosGuardia" gives "LibrosGuardia.mdb", "Concurso.Mdb" stays.
QString withExtension(const QString& name);

struct ResolvedFile {
  enum class Status {
    Found,        // `path` is the entry of that name (see fileKind for what it holds)
    NotFound,     // no entry of that name, in any case; `path` is where it would go
    InvalidName,  // nameHasFolder: nothing was looked up
  };
  Status status = Status::NotFound;
  QString name;  // the file's name as stored in the folder, or as it was asked for
  QString path;  // the folder joined with `name`
};

// Finds `name` (extension added by withExtension) among the entries of `folder`:
// the exact name first, else the first name, in byte order, equal to it ignoring
// case. Any entry matches (a file, a folder, a link that leads nowhere, a pipe),
// so that what it is can be told to the user rather than "not found".
ResolvedFile resolveFile(const QString& folder, const QString& name);

}  // namespace zelandra::engine
