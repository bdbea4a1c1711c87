// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_file_copy.h"

#include "engine/engine_error.h"
#include "engine/progress.h"
#include "platform/platform.h"
#include "sql/sql_connection.h"
#include "sql/sql_dialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace zelandra::sql {

namespace {

// SQLite's lock bytes begin at 1 GiB; on Windows they are locked ranges that no
// other handle may read, even through SQLite's own handle of another connection.
constexpr sqlite3_int64 LockBytesOffset = 0x40000000;
constexpr qint64 Chunk = 1 << 20;

struct SqliteCloser {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

QString fileName(const QString& path) {
  return QFileInfo(path).fileName();
}

QString reasonOf(int code, sqlite3* database);

// The error of a call that returned `code` on `database`, naming `file`.
engine::EngineError failure(int code, sqlite3* database, const QString& file,
                            const QString& doing) {
  switch (code & 0xff) {
    case SQLITE_FULL:
      return engine::diskFull(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return engine::locked(file);
    default:
      break;
  }
  return engine::engineFailure(file,
                               QStringLiteral("%1 (%2)").arg(doing, reasonOf(code, database)));
}

// What went wrong, in Spanish: the system's own reason where SQLite reports one,
// else what SQLite's code means; SQLite's words are English.
QString reasonOf(int code, sqlite3* database) {
  const int systemCode = database != nullptr ? sqlite3_system_errno(database) : 0;
  switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      if (systemCode != 0) return platform::systemErrorReason(systemCode);
      break;
    default:
      break;
  }
  switch (code & 0xff) {
    case SQLITE_IOERR:
      return QStringLiteral("el disco ha dado un error de lectura o escritura");
    case SQLITE_CANTOPEN:
      return QStringLiteral("no se puede abrir el archivo");
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return QStringLiteral("no hay permiso para escribir");
    case SQLITE_CORRUPT:
      return QStringLiteral("el archivo está dañado");
    case SQLITE_NOTADB:
      return QStringLiteral("el archivo no es una base de datos de SQLite");
    case SQLITE_NOMEM:
      return QStringLiteral("no queda memoria");
    default:
      return QStringLiteral("error %1 de SQLite").arg(code);
  }
}

SqliteHandle open(const QString& path, int flags, const QString& file, const QString& doing) {
  sqlite3* database = nullptr;
  const int code = sqlite3_open_v2(path.toUtf8().constData(), &database, flags, nullptr);
  SqliteHandle handle(database);
  if (code != SQLITE_OK) throw failure(code, handle.get(), file, doing);
  sqlite3_busy_timeout(handle.get(), LockWaitMs);
  return handle;
}

void run(sqlite3* database, const char* sql, const QString& file, const QString& doing) {
  const int code = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) throw failure(code, database, file, doing);
}

QString readingSource() {
  return QStringLiteral("no se pudo leer el archivo para copiarlo");
}

QString writingCopy(const QString& destination) {
  return QStringLiteral("no se pudo hacer la copia de seguridad en '%1'")
      .arg(fileName(destination));
}

// The source open read-only, inside a read transaction: from here until it closes,
// no connection can write the file, and a journal left by a crash has been rolled
// back by whoever holds the write lock, or by the first reader.
SqliteHandle openForReading(const engine::ResolvedFile& source) {
  SqliteHandle handle = open(source.path, SQLITE_OPEN_READONLY, source.name, readingSource());
  run(handle.get(), "BEGIN; SELECT count(*) FROM sqlite_master", source.name, readingSource());
  return handle;
}

bool inWalMode(sqlite3* database, const QString& file) {
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &statement, nullptr);
  if (code != SQLITE_OK) throw failure(code, database, file, readingSource());
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
  if (sqlite3_step(statement) != SQLITE_ROW) return false;
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  return mode != nullptr && qstricmp(mode, "wal") == 0;
}

sqlite3_file* fileOf(sqlite3* database, const QString& file) {
  sqlite3_file* handle = nullptr;
  const int code = sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &handle);
  if (code != SQLITE_OK || handle == nullptr || handle->pMethods == nullptr) {
    throw failure(code == SQLITE_OK ? SQLITE_ERROR : code, database, file, readingSource());
  }
  return handle;
}

SqliteCopyWay wayFor(sqlite3* database, const QString& file) {
  if (inWalMode(database, file)) return SqliteCopyWay::Backup;
  sqlite3_file* handle = fileOf(database, file);
  sqlite3_int64 size = 0;
  const int code = handle->pMethods->xFileSize(handle, &size);
  if (code != SQLITE_OK) throw failure(code, database, file, readingSource());
  return size >= LockBytesOffset ? SqliteCopyWay::Backup : SqliteCopyWay::Bytes;
}

// The bytes of the file, read through SQLite's handle in large chunks: what a
// plain copy of the file costs, and no handle of our own on it.
void copyBytes(sqlite3* database, const engine::ResolvedFile& source, const QString& destination) {
  sqlite3_file* handle = fileOf(database, source.name);
  sqlite3_int64 size = 0;
  int code = handle->pMethods->xFileSize(handle, &size);
  if (code != SQLITE_OK) throw failure(code, database, source.name, readingSource());

  platform::NewFile copy(destination);
  // The disk is full, or the copy cannot be written for the system's reason.
  const auto cannotWrite = [&destination](const platform::Failure& why) {
    if (why == platform::DiskFullReason) return engine::diskFull(fileName(destination));
    return engine::engineFailure(
        fileName(destination),
        QStringLiteral("%1 (%2)").arg(writingCopy(destination), engine::legible(why)));
  };
  if (!copy.failure().isEmpty()) throw cannotWrite(copy.failure());
  QByteArray buffer(static_cast<qsizetype>(std::min<sqlite3_int64>(Chunk, size)),
                    Qt::Uninitialized);
  for (sqlite3_int64 offset = 0; offset < size;) {
    const int length = static_cast<int>(std::min<sqlite3_int64>(Chunk, size - offset));
    code = handle->pMethods->xRead(handle, buffer.data(), length, offset);
    if (code != SQLITE_OK) throw failure(code, database, source.name, readingSource());
    if (const platform::Failure why = copy.write(buffer.constData(), length); !why.isEmpty()) {
      throw cannotWrite(why);
    }
    offset += length;
    engine::reportProgress(offset, size);
  }
  if (const platform::Failure why = copy.close(); !why.isEmpty()) throw cannotWrite(why);
}

// SQLite's online backup, page by page, into a file that needs neither journal
// nor syncs of its own: half made it is removed, and whole it is flushed by the
// caller before it takes its name.
void copyByBackup(sqlite3* source, const engine::ResolvedFile& from, const QString& destination) {
  const QString copyName = fileName(destination);
  SqliteHandle copy = open(destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, copyName,
                           writingCopy(destination));
  run(copy.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", copyName,
      writingCopy(destination));
  sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
  if (backup == nullptr) {
    throw failure(sqlite3_errcode(copy.get()), copy.get(), copyName, writingCopy(destination));
  }
  const int step = sqlite3_backup_step(backup, -1);
  const int finish = sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) {
    // A failure reading the source is the source's; anything else is the copy's.
    if ((step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED)
      throw engine::locked(from.name);
    throw failure(step, copy.get(), copyName, writingCopy(destination));
  }
  if (finish != SQLITE_OK) throw failure(finish, copy.get(), copyName, writingCopy(destination));
  const int closed = sqlite3_close(copy.release());
  if (closed != SQLITE_OK) throw failure(closed, nullptr, copyName, writingCopy(destination));
}

// The copy through `reading`, the source open inside its read transaction, the
// way `way` (Bytes or Backup).
void copyThrough(SqliteCopyWay way, sqlite3* reading, const engine::ResolvedFile& source,
                 const QString& destination) {
  if (way == SqliteCopyWay::Bytes) {
    copyBytes(reading, source, destination);
  } else {
    copyByBackup(reading, source, destination);
  }
}

// VACUUM INTO through a read-only connection of Qt's driver: it reads the last
// committed state, and a connection that holds the write lock keeps every other
// writer out meanwhile.
void copyByVacuum(const std::shared_ptr<const SqlDialect>& dialect,
                  const engine::ResolvedFile& source, const QString& destination) {
  QSqlError failed;
  std::shared_ptr<SqlConnection> connection = openConnection(
      dialect, QStringLiteral("QSQLITE"), QStringLiteral("libqt6sql6-sqlite"), source,
      [&source](QSqlDatabase& database) {
        QUrl uri = QUrl::fromLocalFile(source.path);
        uri.setQuery(QStringLiteral("mode=ro"));
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMs));
      },
      failed);
  if (!connection) throw sqlFailure(*dialect, failed, source.name, readingSource());
  QString target = destination;
  target.replace(QLatin1Char('\''), QLatin1String("''"));
  connection->run(QStringLiteral("VACUUM INTO '%1'").arg(target), {}, writingCopy(destination));
  connection->close();
}

}  // namespace

bool qtUsesOurSqlite() {
  static const bool same = [] {
    const QString name = QStringLiteral("zelandra-misma-sqlite");
    bool result = false;
    {
      QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      probe.setDatabaseName(QStringLiteral(":memory:"));
      if (probe.open()) {
        // A limit no one sets, set through our SQLite and read back through the
        // driver's: only the same library in memory sees it.
        constexpr sqlite3_int64 Mark = 0x5A454C414E44;
        const sqlite3_int64 before = sqlite3_soft_heap_limit64(-1);
        sqlite3_soft_heap_limit64(Mark);
        QSqlQuery query(probe);
        result = query.exec(QStringLiteral("PRAGMA soft_heap_limit")) && query.next() &&
                 query.value(0).toLongLong() == Mark;
        sqlite3_soft_heap_limit64(before);
      }
      probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
  }();
  return same;
}

SqliteCopyWay sqliteCopyWay(const engine::ResolvedFile& source) {
  if (!qtUsesOurSqlite()) return SqliteCopyWay::Vacuum;
  const SqliteHandle reading = openForReading(source);
  return wayFor(reading.get(), source.name);
}

void copySqliteFileBy(SqliteCopyWay way, const std::shared_ptr<const SqlDialect>& dialect,
                      const engine::ResolvedFile& source, const QString& destination) {
  if (way == SqliteCopyWay::Vacuum) {
    copyByVacuum(dialect, source, destination);
    return;
  }
  const SqliteHandle reading = openForReading(source);
  copyThrough(way, reading.get(), source, destination);
}

void copySqliteFile(const std::shared_ptr<const SqlDialect>& dialect,
                    const engine::ResolvedFile& source, const QString& destination) {
  if (!qtUsesOurSqlite()) {
    copyByVacuum(dialect, source, destination);
    return;
  }
  // One read lock to choose the way and to copy: nothing changes in between.
  const SqliteHandle reading = openForReading(source);
  copyThrough(wayFor(reading.get(), source.name), reading.get(), source, destination);
}

}  // namespace zelandra::sql
