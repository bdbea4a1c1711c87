// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

namespace zelandra::sql {

// What a dialect may do on an open connection: run a statement, read the driver's
// catalogue, and word a failure. The connection (sql_connection.h) is the one
// implementation; dialects know only this.
class SqlRunner {
 public:
  virtual ~SqlRunner() = default;

  // The database's name in messages.
  virtual const QString& file() const = 0;

  // The driver's connection, for what goes through the driver itself
  // (transactions, the column catalogue, the primary keys).
  virtual QSqlDatabase& driver() = 0;

  // Prepares `sql`, binds `parameters` to its '?' in order, and executes it; a
  // SELECT comes back before its first row. Throws the failure's EngineError,
  // `doing` (Spanish, what was being done) naming it when it has no wording of its own.
  virtual QSqlQuery run(const QString& sql, const QVariantList& parameters,
                        const QString& doing) = 0;

  // Runs a SELECT of which at most the first row is read, and hands that row to
  // `read`; false when there is none. Where the dialect keeps statements, the
  // statement stays prepared for the next run of the same text, reset before this
  // returns so that it holds no lock. Throws as run does.
  virtual bool readFirst(const QString& sql, const QVariantList& parameters, const QString& doing,
                         const std::function<void(const QSqlQuery&)>& read) = 0;

  // The number in the first row of a SELECT (a count, a version), read as
  // readFirst does; throws as it does, and when there is no row.
  qint64 readNumber(const QString& sql, const QVariantList& parameters, const QString& doing) {
    qint64 found = 0;
    if (!readFirst(sql, parameters, doing,
                   [&found](const QSqlQuery& row) { found = row.value(0).toLongLong(); })) {
      throw failure(QSqlError(), doing);
    }
    return found;
  }

  // The EngineError for a failed statement or driver call.
  virtual engine::EngineError failure(const QSqlError& error, const QString& doing) const = 0;
};

}  // namespace zelandra::sql
