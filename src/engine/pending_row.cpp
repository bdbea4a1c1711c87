// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pending_row.h"

#include "engine/conversion.h"
#include "engine/engine_error.h"

namespace zelandra::engine {

void PendingRow::set(const FieldDef& field, const QString& table, const Value& value) {
  if (mode_ == Mode::None) throw updateWithoutEdit(table);
  // The conversion comes first: when it throws, changes_ is untouched and an earlier value for the
  // field stays.
  Value converted = convertForField(field, table, value);
  for (auto& [name, set] : changes_) {
    if (name == field.Name) {
      set = std::move(converted);
      return;
    }
  }
  changes_.emplace_back(field.Name, std::move(converted));
}

const Value* PendingRow::find(const QString& storedName) const {
  for (const auto& [name, value] : changes_) {
    if (name == storedName) return &value;
  }
  return nullptr;
}

std::optional<Value> PendingRow::read(const FieldDef& field) const {
  if (mode_ == Mode::None) return std::nullopt;
  if (const Value* set = find(field.Name)) return *set;
  // An optional holding Null, not an empty one: the caller takes it as the answer and looks for no
  // stored row. MemoryRecordset applies the field's default only in Update.
  if (mode_ == Mode::AddNew) return Value();
  return std::nullopt;
}

}  // namespace zelandra::engine
