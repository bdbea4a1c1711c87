#include "engine/engine.h"

namespace zelandra::engine {

QString Query::text() const {
  QString sql = QStringLiteral("SELECT * FROM ") + table;
  for (std::size_t i = 0; i < where.size(); ++i) {
    sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + where[i].field +
           QStringLiteral(" = ?");
  }
  return sql;
}

Transaction::Transaction(Database& database, Exclusion exclusion) : database_(database) {
  switch (exclusion) {
    case Exclusion::Writers:
      database_.BeginTrans();
      return;
    case Exclusion::Everyone:
      database_.BeginExclusiveTrans();
      return;
  }
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    database_.Rollback();
  } catch (...) {
    // The database rolls back on its own when it closes; nothing better to do here.
  }
}

void Transaction::commit() {
  database_.CommitTrans();
  done_ = true;
}

bool hasField(Database& database, const QString& table, const QString& name) {
  const std::vector<FieldDef> fields = database.Fields(table);
  for (const FieldDef& field : fields) {
    if (field.Name == name) return true;
  }
  return false;
}

}  // namespace zelandra::engine
