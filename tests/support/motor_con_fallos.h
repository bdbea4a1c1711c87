// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zelandra::testing {

// An engine that wraps another one and can make one write operation fail, to test
// what a failure halfway through leaves behind. Every database and recordset it
// hands out is a wrapper too, and all of them share one count of the write
// operations: AddNew, Edit, SetValue, Update, Delete, DeleteRows, AppendField,
// DeleteField, CreateTable and CommitTrans. Reads, opening, Close, BeginTrans and
// Rollback pass through uncounted and never fail.
//
// Typical use: run a job once unarmed to learn operaciones() = n; then, for each k
// in 1..n, on fresh databases, fallaEn(k), run the job again and check what it left.
class MotorConFallos : public engine::Engine {
 public:
  // `motor` must outlive this engine and everything it hands out.
  explicit MotorConFallos(engine::Engine& motor);
  ~MotorConFallos() override;

  // The k-th write operation (counted from 1 since this engine was made) throws
  // engine::locked(file) instead of running, as when the logging program grabs the
  // file; the operations after it run normally. 0 disarms.
  void fallaEn(long k);

  // How many write operations were attempted so far, the failed one included.
  long operaciones() const;

  // One line per write operation attempted, in order ("Update Concursos",
  // "SetValue Concursos.3"), for failure messages.
  QStringList registro() const;

  // The name of every database opened through this engine, in order.
  QStringList aperturas() const;

  std::unique_ptr<engine::Database> OpenDatabase(const QString& fileName) override;
  std::unique_ptr<engine::Database> CreateDatabase(const QString& fileName) override;

  struct Contador;

 private:
  engine::Engine& motor_;
  std::shared_ptr<Contador> contador_;
};

}  // namespace zelandra::testing
