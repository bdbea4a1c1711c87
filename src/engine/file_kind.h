// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/file_names.h"

#include <QString>

// What a database file holds, read from its first bytes before any driver sees
// it: the one check that every engine, and the choice of engine, make.

namespace zelandra::engine {

enum class FileKind {
  Sqlite,        // "SQLite format 3\0" at the start
  Access,        // "Standard Jet DB" or "Standard ACE DB" at byte 4 (Jet and ACE)
  Other,         // a regular file of any other kind, an empty one included
  Folder,        // a folder
  Special,       // a pipe, a socket or a device: never opened, so never waited on
  DanglingLink,  // a symbolic link to something that does not exist
  LinkLoop,      // a symbolic link that leads back to itself through other links
  Unreadable,    // a regular file (or a link to one) that cannot be opened for reading
};

// The kind of the entry at `path`; a symbolic link counts as what it points at.
FileKind fileKind(const QString& path);

// What the entry at `path` of kind `kind` is, for a message that quotes it after
// "es" or "no es un archivo sino": "una carpeta", "un enlace a '…', que no
// existe"…; empty for Sqlite, Access, Other and Unreadable.
QString whatItIs(const QString& path, FileKind kind);

// The existing entry `name` of `folder`, found as resolveFile finds it; throws
// nameWithFolder for a name with a folder part, fileNotFound when there is none.
ResolvedFile existingFile(const QString& folder, const QString& name);

// The kind of `file`, found by resolveFile, when it is Sqlite, Access or Other.
// Throws for the rest: notADatabase saying what stands there instead of a
// regular file (a folder, a link to nothing, a loop of links, a pipe or a
// device), engineFailure for one that cannot be read.
FileKind readableFileKind(const ResolvedFile& file);

}  // namespace zelandra::engine
