// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_engine.h"

#include "engine/engine_error.h"
#include "engine/file_kind.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sqlite_dialect.h"

#include <QSqlError>
#include <QUrl>

#include <utility>

namespace zelandra::sql {

namespace {

// SQLite takes an empty file for a new database and says little about others:
// what the file holds is checked before SQLite sees it.
void checkKind(const engine::ResolvedFile& file, const QString& accessNotice) {
  switch (engine::readableFileKind(file)) {
    case engine::FileKind::Sqlite:
      return;
    case engine::FileKind::Access: {
      QString why = QStringLiteral(
          "es una base de datos de Access, y este programa abre bases de datos SQLite.");
      if (!accessNotice.isEmpty()) why += QLatin1Char(' ') + accessNotice;
      throw engine::notADatabase(file.name, why);
    }
    case engine::FileKind::Other:
    case engine::FileKind::Folder:
    case engine::FileKind::Special:
    case engine::FileKind::DanglingLink:
    case engine::FileKind::LinkLoop:
    case engine::FileKind::Unreadable:
      break;
  }
  throw engine::notADatabase(file.name, QStringLiteral("no es una base de datos."));
}

class SqliteEngine final : public engine::Engine {
 public:
  SqliteEngine(QString folder, QString accessNotice)
      : folder_(std::move(folder)),
        accessNotice_(std::move(accessNotice)),
        dialect_(makeSqliteDialect()) {}

  std::unique_ptr<engine::Database> OpenDatabase(const QString& fileName) override {
    const engine::ResolvedFile file = engine::existingFile(folder_, fileName);
    checkKind(file, accessNotice_);
    std::shared_ptr<SqlConnection> connection = connect(file);
    // SQLite reads the file only at the first statement: a lock, or damage past
    // the header, shows here rather than at some later operation.
    connection->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {},
                    QStringLiteral("no se pudo leer la base de datos"));
    return makeSqlDatabase(std::move(connection), fileName);
  }

  std::unique_ptr<engine::Database> CreateDatabase(const QString& fileName) override {
    return createSqliteDatabase(folder_, fileName,
                                [this](const engine::ResolvedFile& file) { return connect(file); });
  }

 private:
  std::shared_ptr<SqlConnection> connect(const engine::ResolvedFile& file) {
    QSqlError failed;
    auto connection = openConnection(
        dialect_, QStringLiteral("QSQLITE"), QStringLiteral("libqt6sql6-sqlite"), file,
        [&file](QSqlDatabase& database) {
          // "mode=rw" opens an existing file only: SQLite would otherwise create one.
          QUrl uri = QUrl::fromLocalFile(file.path);
          uri.setQuery(QStringLiteral("mode=rw"));
          database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
          database.setConnectOptions(
              QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMs));
        },
        failed);
    if (connection) return connection;
    throw sqlFailure(*dialect_, failed, file.name, QStringLiteral("no se pudo abrir el archivo"));
  }

  QString folder_;
  QString accessNotice_;
  std::shared_ptr<const SqlDialect> dialect_;
};

}  // namespace

std::unique_ptr<engine::Engine> makeSqliteEngine(const QString& folder,
                                                 const QString& accessNotice) {
  return std::make_unique<SqliteEngine>(folder, accessNotice);
}

}  // namespace zelandra::sql
