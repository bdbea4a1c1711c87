// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How far long work has gone, for whoever shows it: the command line draws a line
// on a terminal, a test records. The work reports whether anyone listens or not;
// with nobody listening a report costs a test of one pointer.
//
// A front end installs its listener for the length of a command (ProgressScope);
// the work marks each of its long steps (ProgressStep) and, inside one, how much
// of it is done (reportProgress). The listener belongs to the thread that
// installed it: work on another thread reports to nobody.

namespace zelandra::engine {

class Progress {
 public:
  virtual ~Progress() = default;
  // A step begins: `what` is what the user reads ("Copia de seguridad de 'Concurso.Mdb'").
  virtual void begin(const QString& what) = 0;
  // The step under way has done `done` of `total` (bytes, stages); 0 < total.
  virtual void advance(qint64 done, qint64 total) = 0;
  // The step is over, finished or abandoned: whatever shows it can go.
  virtual void end() = 0;
};

// Installs `listener` for this thread while the scope lives; the one it replaces
// comes back afterwards.
class ProgressScope {
 public:
  explicit ProgressScope(Progress& listener);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  Progress* previous_;
};

// One long step, from construction to destruction (an exception ends it too).
// Steps do not nest: a step inside another is folded into it (the inner one's
// reports count as the outer one's).
class ProgressStep {
 public:
  explicit ProgressStep(const QString& what);
  ~ProgressStep();
  ProgressStep(const ProgressStep&) = delete;
  ProgressStep& operator=(const ProgressStep&) = delete;

 private:
  Progress* listener_;
};

// How much of the step under way is done; nothing outside a step, or when no one
// listens, or when `total` is not positive.
void reportProgress(qint64 done, qint64 total);

}  // namespace zelandra::engine
