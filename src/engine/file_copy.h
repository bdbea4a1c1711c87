// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QString>

#include <utility>

namespace zelandra::engine {

// Copies the bytes of the file `source` into the new file `destination` (which
// must not exist), written there directly (no temporary file of its own, so that
// whatever a kill leaves is `destination`, which its caller knows how to find).
// Empty when done, else a Spanish reason: platform::DiskFullReason when the disk
// is full.
platform::Failure copyBytes(const QString& source, const QString& destination);

// A file being made at `path`, removed when the guard is destroyed unless keep()
// ran first: what a step leaves half made when it throws goes with the exception.
class PartialFile {
 public:
  explicit PartialFile(QString path) : path_(std::move(path)) {}
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // The file is whole: it stays.
  void keep() { kept_ = true; }

 private:
  QString path_;
  bool kept_ = false;
};

}  // namespace zelandra::engine
