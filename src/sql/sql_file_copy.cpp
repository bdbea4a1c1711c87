#include "sql/sql_file_copy.h"

#include "database/engine_error.h"
#include "sql/sql_connection.h"
#include "sql/sqlite_dialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace zelandra::database {

namespace {

void vacuumInto(const ResolvedFile& source, const QString& destination) {
  const std::shared_ptr<const SqlDialect> dialect = makeSqliteDialect();
  QSqlError failed;
  std::shared_ptr<SqlConnection> connection = openConnection(
      dialect, QStringLiteral("QSQLITE"), QStringLiteral("libqt6sql6-sqlite"), source,
      [&source](QSqlDatabase& database) {
        QUrl uri = QUrl::fromLocalFile(source.path);
        uri.setQuery(QStringLiteral("mode=ro"));
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2500"));
      },
      failed);
  if (!connection) {
    throw sqlFailure(*dialect, failed, source.name,
                     QStringLiteral("no se pudo abrir el archivo para copiarlo"));
  }
  QString target = destination;
  target.replace(QLatin1Char('\''), QLatin1String("''"));
  connection->run(QStringLiteral("VACUUM INTO '%1'").arg(target), {},
                  QStringLiteral("no se pudo hacer la copia de seguridad en '%1'")
                      .arg(QFileInfo(destination).fileName()));
  connection->close();
}

void copyBytes(const ResolvedFile& source, const QString& destination) {
  QFile original(source.path);
  if (!original.copy(destination)) {
    throw engineFailure(
        source.name,
        QStringLiteral("no se pudo copiar el archivo en '%1' (%2). Compruebe que "
                       "hay espacio en el disco y que se puede escribir en la "
                       "carpeta.")
            .arg(legible(QFileInfo(destination).fileName()), legible(original.errorString())));
  }
}

}  // namespace

void copyDatabaseFile(SqlDialect::FileCopy how, const ResolvedFile& source,
                      const QString& destination) {
  if (QFileInfo::exists(destination)) {
    throw engineFailure(QFileInfo(destination).fileName(),
                        QStringLiteral("ya existe un archivo con ese nombre"));
  }
  try {
    switch (how) {
      case SqlDialect::FileCopy::VacuumInto:
        vacuumInto(source, destination);
        return;
      case SqlDialect::FileCopy::Bytes:
        copyBytes(source, destination);
        return;
    }
  } catch (...) {
    QFile::remove(destination);
    throw;
  }
}

}  // namespace zelandra::database
