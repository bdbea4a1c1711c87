// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelandra::testing {

// A connection of the test's own to a database file, beside the engine's: it
// builds tables with plain SQL and holds locks, as another program would. It never
// waits for a lock.
class ConexionDirecta {
 public:
  explicit ConexionDirecta(const QString& ruta)
      : nombre_(QStringLiteral("prueba-directa-%1").arg(++cuenta_)) {
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
    base.setDatabaseName(ruta);
    base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!base.open()) ADD_FAILURE() << base.lastError().text().toStdString();
  }

  ~ConexionDirecta() {
    QSqlDatabase::database(nombre_, false).close();
    QSqlDatabase::removeDatabase(nombre_);
  }

  ConexionDirecta(const ConexionDirecta&) = delete;
  ConexionDirecta& operator=(const ConexionDirecta&) = delete;

  // Whether the statement ran; the error, if any, in `error`.
  bool intenta(const QString& sql, QString* error = nullptr) {
    QSqlQuery consulta(QSqlDatabase::database(nombre_, false));
    if (consulta.exec(sql)) return true;
    if (error != nullptr) *error = consulta.lastError().text();
    return false;
  }

  void ejecuta(const QString& sql) {
    QString error;
    if (!intenta(sql, &error)) ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
  }

  // The first column of every row the statement gives.
  QStringList columna(const QString& sql) {
    QSqlQuery consulta(QSqlDatabase::database(nombre_, false));
    QStringList valores;
    if (!consulta.exec(sql)) {
      ADD_FAILURE() << sql.toStdString() << ": " << consulta.lastError().text().toStdString();
      return valores;
    }
    while (consulta.next()) valores.append(consulta.value(0).toString());
    return valores;
  }

  QString valor(const QString& sql) {
    const QStringList valores = columna(sql);
    return valores.isEmpty() ? QString() : valores.first();
  }

 private:
  static inline int cuenta_ = 0;
  QString nombre_;
};

}  // namespace zelandra::testing
