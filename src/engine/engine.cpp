// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine.h"

#include <stdexcept>
#include <utility>

namespace zelandra::engine {

// Each condition adds one placeholder, so values must be bound in the order of where. Two
// conditions on A and B give WHERE A = ? AND B = ?.
QString Query::text() const {
  QString sql = QStringLiteral("SELECT * FROM ") + table;
  for (std::size_t i = 0; i < where.size(); ++i) {
    sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + where[i].field +
           QStringLiteral(" = ?");
  }
  return sql;
}

// If the begin call throws, the object was never constructed, so its destructor does not run and
// nothing is rolled back.
Transaction::Transaction(Database& database, Exclusion exclusion) : database_(&database) {
  switch (exclusion) {
    case Exclusion::Writers:
      database.BeginTrans();
      return;
    case Exclusion::Everyone:
      database.BeginExclusiveTrans();
      return;
  }
}

Transaction::~Transaction() {
  rollBack();
}

// The source is left with a null pointer, so its destructor does nothing.
Transaction::Transaction(Transaction&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    // A transaction still open here is rolled back before the other is taken over.
    rollBack();
    database_ = std::exchange(other.database_, nullptr);
  }
  return *this;
}

void Transaction::commit() {
  if (database_ == nullptr) {
    throw std::logic_error("commit of a transaction that was committed already or moved");
  }
  database_->CommitTrans();
  // Cleared only after CommitTrans returns: if that throws, the destructor still rolls back.
  database_ = nullptr;
}

void Transaction::rollBack() noexcept {
  if (database_ == nullptr) return;
  try {
    database_->Rollback();
  } catch (...) {
    // The database rolls back on its own when it closes; nothing better to do here.
  }
  database_ = nullptr;
}

Reading::Reading(Database& database) : database_(database) {
  database_.BeginReading();
}

Reading::~Reading() {
  // An exception leaving a destructor would end the program.
  try {
    database_.EndReading();
  } catch (...) {
    // Nothing was written; the database ends what is left when it closes.
  }
}

bool hasField(Database& database, const QString& table, const QString& name) {
  const std::vector<FieldDef> fields = database.Fields(table);
  for (const FieldDef& field : fields) {
    // Case matters here: "name" does not find "Name".
    if (field.Name == name) return true;
  }
  return false;
}

}  // namespace zelandra::engine
