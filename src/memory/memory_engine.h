// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>

#include <memory>

namespace zelandra::memory {

// The "files" of the in-memory engine: a set of databases that lives as long as
// the last handle to it. Several engines made on the same folder see the same
// databases, so a test can close everything and open the same databases again.
//
// The folder behaves like a case-sensitive file system: two databases may differ
// only in case. Names are looked up the way every engine looks up a file name: a
// name without extension gets ".mdb" as withExtension (file_names.h) adds it;
// an exact match first, else a case-insensitive one ("concurso.mdb" finds
// "Concurso.Mdb").
class MemoryFolder {
 public:
  MemoryFolder();
  ~MemoryFolder();
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  // Whether a database of that name exists.
  bool exists(const QString& fileName) const;

  // Marks a database as held by another program, as when the logging program has
  // it open: OpenDatabase then throws `locked` until it is unlocked. Handles open
  // already keep working. Throws fileNotFound when there is no such database.
  void setLocked(const QString& fileName, bool locked);

  struct Files;  // defined by the engine

 private:
  friend std::unique_ptr<engine::Engine> makeMemoryEngine(std::shared_ptr<MemoryFolder> folder);
  std::shared_ptr<Files> files_;
};

// An engine that keeps its databases in `folder`. CopyTo adds the copy to the same
// folder, named after the last part of the path it is given. It enforces the declared types,
// sizes, zero-length permissions, required fields and defaults as engine.h states.
// A transaction takes a copy of the whole database at BeginTrans and Rollback puts
// it back, rows and layout alike (changes made meanwhile through another handle on
// the same database are undone too). A recordset or database used after it, or its
// database, was closed throws engineFailure.
std::unique_ptr<engine::Engine> makeMemoryEngine(std::shared_ptr<MemoryFolder> folder);

}  // namespace zelandra::memory
