// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine_error.h"
#include "engine/file_names.h"
#include "sql/sql_dialect.h"
#include "sql/sql_runner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>

// One open connection of Qt's SQL module to one database file, shared by the SQL
// database (sql_database.h) that owns it and the recordsets it hands out.

namespace zelandra::sql {

// The EngineError for a failed statement: the dialect classifies it; a failure
// without a wording of its own becomes engineFailure with `doing` (Spanish, what
// was being done, e.g. "no se pudo leer la tabla 'Banda'") and the driver's text.
engine::EngineError sqlFailure(const SqlDialect& dialect, const QSqlError& error,
                               const QString& file, const QString& doing);

class SqlConnection final : public SqlRunner {
 public:
  // Takes over `database`, open and registered under `connectionName`, which no
  // one else uses. `file` names the database in messages; `path` is where it is
  // on disk (empty: nowhere the system can copy it from).
  SqlConnection(std::shared_ptr<const SqlDialect> dialect, QSqlDatabase database,
                QString connectionName, QString file, QString path = {});
  ~SqlConnection() override;
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  const SqlDialect& dialect() const { return *dialect_; }
  const QString& file() const override { return file_; }
  const QString& path() const { return path_; }
  QSqlDatabase& driver() override { return database_; }

  bool isOpen() const { return open_; }
  // Throws engineFailure once the connection is closed.
  void checkOpen() const;

  QSqlQuery run(const QString& sql, const QVariantList& parameters, const QString& doing) override;

  // The same without throwing: false on failure, the error in query.lastError().
  bool tryRun(QSqlQuery& query, const QString& sql, const QVariantList& parameters);

  bool readFirst(const QString& sql, const QVariantList& parameters, const QString& doing,
                 const std::function<void(const QSqlQuery&)>& read) override;

  engine::EngineError failure(const QSqlError& error, const QString& doing) const override;

  // Counters that recordsets compare with what they hold, to know when to read
  // again: rows changed through this connection, layout changed. A rollback
  // counts as both.
  quint64 rowsVersion() const { return rowsVersion_; }
  quint64 layoutVersion() const { return layoutVersion_; }
  void rowsChanged() { ++rowsVersion_; }
  // Also lets go of the kept statements, which may name what changed.
  void layoutChanged();

  // Closes the connection and removes it from Qt's registry; an open transaction
  // is lost. Idempotent, never throws.
  void close();

 private:
  std::shared_ptr<const SqlDialect> dialect_;
  QSqlDatabase database_;
  QString connectionName_;
  QString file_;
  QString path_;
  // A statement kept prepared, and when it was last used, to let go of the one
  // unused the longest once there are KeptStatements.
  struct Kept {
    QSqlQuery query;
    bool prepared = false;
    quint64 lastUse = 0;
    bool inUse = false;
  };
  static constexpr std::size_t KeptStatements = 32;
  Kept& kept(const QString& sql);

  std::map<QString, Kept> kept_;
  quint64 uses_ = 0;
  bool open_ = true;
  quint64 rowsVersion_ = 0;
  quint64 layoutVersion_ = 0;
};

// How long a statement waits for another program's lock before it fails, on every
// engine and every connection of this program.
inline constexpr int LockWaitMs = 2500;

// Opens a connection through Qt's SQL `driver` (e.g. "QSQLITE") to `file`, under a
// connection name of its own, once `configure` has set the database name and
// options. On failure the connection name is released and the driver's error is
// returned in `failed` (nullptr result); when Qt lacks the driver altogether,
// throws engineFailure naming the Debian `package` that brings it.
std::shared_ptr<SqlConnection> openConnection(std::shared_ptr<const SqlDialect> dialect,
                                              const QString& driver, const QString& package,
                                              const engine::ResolvedFile& file,
                                              const std::function<void(QSqlDatabase&)>& configure,
                                              QSqlError& failed);

}  // namespace zelandra::sql
