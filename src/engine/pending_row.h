// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "engine/value.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zelandra::engine {

// The row a recordset builds between AddNew or Edit and Update: which of the two
// it is, and the values set so far, each converted as its field stores it. Every
// engine's recordset keeps one, so that all of them read and write a pending row
// alike (engine.h, Recordset).
class PendingRow {
 public:
  enum class Mode { None, AddNew, Edit };

  Mode mode() const { return mode_; }

  // Starts a pending row of `mode`, dropping whatever was set before.
  void begin(Mode mode) {
    mode_ = mode;
    changes_.clear();
  }
  void cancel() { begin(Mode::None); }

  // Records `value` for `field` of `table`, as convertForField (conversion.h)
  // stores it; a later value for the same field replaces it. Throws what that
  // conversion throws, and updateWithoutEdit when no row is pending.
  void set(const FieldDef& field, const QString& table, const Value& value);

  // The value set for the field of that stored name; null when none was.
  const Value* find(const QString& storedName) const;

  // What reading `field` gives while a row is pending: the value set, or Null for
  // a field of a new row that was not set. Nothing when the stored row answers:
  // no row is pending, or an edited row's field was not set.
  std::optional<Value> read(const FieldDef& field) const;

  // The values set, by the field's stored name, in the order first set.
  const std::vector<std::pair<QString, Value>>& changes() const { return changes_; }

 private:
  Mode mode_ = Mode::None;
  std::vector<std::pair<QString, Value>> changes_;
};

}  // namespace zelandra::engine
