// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/progress.h"

namespace zelandra::engine {

namespace {

thread_local Progress* listening = nullptr;
// The listener of the outermost step under way, if any.
thread_local Progress* inStep = nullptr;

}  // namespace

ProgressScope::ProgressScope(Progress& listener) : previous_(listening) {
  listening = &listener;
}

ProgressScope::~ProgressScope() {
  listening = previous_;
}

// An inner step gets a null listener_, so its destructor returns early and leaves inStep to the
// outer step.
ProgressStep::ProgressStep(const QString& what) : listener_(inStep ? nullptr : listening) {
  if (listener_ == nullptr) return;
  inStep = listener_;
  listener_->begin(what);
}

ProgressStep::~ProgressStep() {
  if (listener_ == nullptr) return;
  // Cleared before end(), so a report made from inside end() reaches nobody and a step begun there
  // counts as an outermost one.
  inStep = nullptr;
  listener_->end();
}

void reportProgress(qint64 done, qint64 total) {
  if (inStep != nullptr && total > 0) inStep->advance(done, total);
}

}  // namespace zelandra::engine
