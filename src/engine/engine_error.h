// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace zelandra::engine {

// Error numbers follow Jet's, so that a user who reports one can be helped with
// the logging program's own documentation.
enum class ErrorCode : int {
  NoCurrentRow = 3021,
  UpdateWithoutEdit = 3020,
  FileNotFound = 3024,
  DiskFull = 3026,
  Locked = 3045,
  TableExists = 3010,
  TableNotFound = 3078,
  TransactionFailed = 3034,
  FieldTooSmall = 3163,
  DuplicateField = 3191,
  FieldNotFound = 3265,
  Required = 3314,
  ZeroLength = 3315,
  NotADatabase = 3343,
  TypeConversion = 3421,
  InvalidName = 3125,
  EngineFailure = 3146,
};

// The one exception type of every engine: a number and a Spanish text that names
// the file, table or field concerned and says what the user can do about it.
class EngineError : public std::runtime_error {
 public:
  EngineError(ErrorCode code, const QString& text);

  int number() const { return number_; }
  ErrorCode code() const { return static_cast<ErrorCode>(number_); }
  const QString& text() const { return text_; }

 private:
  int number_;
  QString text_;
};

// `text` as a message shows it: control characters (a line break, the escape that
// would take over a terminal) written as \n, \r, \t or \u{1b}; everything else
// as it is. Every name and value an error or a message quotes goes through it.
QString legible(const QString& text);

// The errors every engine raises, worded once so that all engines speak alike.
EngineError fileNotFound(const QString& file);
EngineError notADatabase(const QString& file, const QString& why);
EngineError locked(const QString& file);
EngineError diskFull(const QString& file);
// Another program put another file in the place of `file` (restored a copy of it)
// while this one had it open: what this one would write would go to a file that
// is no longer there.
EngineError replacedWhileOpen(const QString& file);
EngineError tableNotFound(const QString& table, const QString& file);
EngineError tableExists(const QString& table, const QString& file);
EngineError fieldNotFound(const QString& field, const QString& table);
EngineError duplicateField(const QString& field, const QString& table);
EngineError noCurrentRow(const QString& table);
EngineError updateWithoutEdit(const QString& table);
EngineError fieldTooSmall(const QString& field, const QString& table, int size,
                          const QString& value);
EngineError zeroLength(const QString& field, const QString& table);
EngineError required(const QString& field, const QString& table);
EngineError typeConversion(const QString& field, const QString& table, const QString& value);
EngineError transactionFailed(const QString& file, const QString& why);
EngineError engineFailure(const QString& file, const QString& why);
// A database name with a folder part: databases are opened by name in the
// engine's working folder.
EngineError nameWithFolder(const QString& fileName);
// The registry names a book whose name cannot be a file name in the working folder.
EngineError invalidBookName(const QString& book);
// The book registry exists but cannot be read: the start-up stops rather than
// guess which databases are the user's. `cause` is the engine's own error.
EngineError unreadableRegistry(const QString& registry, const EngineError& cause);
// `table` of `file` is not laid out as the system writes it: `position` should
// hold `expected` and holds `found`.
EngineError unexpectedField(const QString& table, const QString& file, int position,
                            const QString& expected, const QString& found);
// `table` of `file` has `count` fields and the system writes `needed`.
EngineError tooFewFields(const QString& table, const QString& file, int count, int needed);

}  // namespace zelandra::engine
