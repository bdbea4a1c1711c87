// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlField>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

// A Qt SQL driver that runs nothing: it records every statement it is given, with
// the values bound to it, and answers from a script written by the test. It stands
// in for a database engine that this machine lacks, so that the SQL a dialect
// produces can be checked as text and the backend fed with the rows it expects.

namespace zelandra::testing {

// One statement as the driver received it: the SQL text as prepared (with its '?')
// and the values bound to it, in order.
struct SentenciaGrabada {
  QString sql;
  QVariantList valores;
};

// What the fake driver knows and has seen; shared between the test and the driver.
// The test may change it between statements; the driver reads it at each call.
struct GuionSql {
  // Tables the catalogue reports, in order: name, columns (QSqlField with name, sqlType
  // via setSqlType = the ODBC SQL type code, length, requiredStatus), and the primary
  // key's column names (empty: none). Tables are looked up ignoring case. Every key
  // column must be one of the columns; a key naming another is reported as a test
  // failure.
  struct Tabla {
    QString nombre;
    std::vector<QSqlField> columnas;
    QStringList clave;
  };
  std::vector<Tabla> tablas;

  // Answers: the first unused answer whose `contiene` is a substring of an executed
  // statement's SQL (case-sensitive; an empty `contiene` matches any statement) is
  // used once (removed from `respuestas`) and gives that statement its rows (each row
  // a QVariantList, one value per selected column). A statement without an answer
  // gives no rows. numRowsAffected of any statement is `filasAfectadas` of its answer,
  // or 1 without one. Rows are read with value(i); reading a column that the row
  // does not have is reported as a test failure. The result's record() has one
  // unnamed field per value of the first row.
  struct Respuesta {
    QString contiene;
    std::vector<QVariantList> filas;
    int filasAfectadas = 1;
  };
  std::vector<Respuesta> respuestas;

  bool conTransacciones = true;  // what hasFeature(Transactions) says

  // Every executed statement in order, failed ones included; transaction calls are
  // recorded as the pseudo-statements "BEGIN TRANSACTION", "COMMIT", "ROLLBACK" (no
  // values). With conTransacciones false, QSqlDatabase refuses transaction calls
  // before they reach the driver, and nothing is recorded.
  std::vector<SentenciaGrabada> sentencias;

  // When a statement's SQL contains this (non-empty) text, its exec fails with a
  // QSqlError whose databaseText is `textoDelFallo` (to test error wording); no
  // answer is consumed. The pseudo-statements of transactions fail the same way:
  // the call returns false and QSqlDatabase::lastError() carries the text.
  QString fallaSi;
  QString textoDelFallo;
};

// A connection named `nombre` on the fake driver, open, for `guion`. The caller
// removes it with QSqlDatabase::removeDatabase when done (after dropping handles).
QSqlDatabase conexionGrabadora(std::shared_ptr<GuionSql> guion, const QString& nombre);

// The values among those `guion` recorded that the Access driver refuses or
// misreads, one line each ("DELETE FROM ... <- 64-bit integer 37"):
//  - a 64-bit integer: Jet has no BIGINT, and the driver answers "Optional feature
//    not implemented" to such a parameter;
//  - a Null without a type, which Qt's ODBC driver binds as binary data;
//  - a Yes/No field of the catalogue compared with a bound value in a WHERE:
//    Jet stores Yes as -1, so a bound 1 finds nothing.
// Empty when every statement binds what Access takes.
QStringList rechazosDeAccess(const GuionSql& guion);

}  // namespace zelandra::testing
