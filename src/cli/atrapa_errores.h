// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <QTextStream>

#include <exception>

namespace zelandra::cli {

// Every command's exit status for a database error, after the roll-back.
inline constexpr int SalidaErrorBase = 2;

// Writes the program's one line about why a command refused or failed, the last
// line it writes on `errores`: "zelandra-cli: " and `texto`, its line breaks
// turned into spaces so that a script reads it with one line.
inline void diceError(QTextStream& errores, const QString& texto) {
  errores << "zelandra-cli: " << QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '))
          << Qt::endl;
}

// Runs the work of a command, catching at the command's boundary every error it
// raises: an engine error's text, or a fault of the program said as such, goes to
// `errores` through diceError, and the status is SalidaErrorBase. Transactions the work held have
// been rolled back on the way here.
template <typename Trabajo>
int atrapaErrores(QTextStream& errores, Trabajo&& trabajo) {
  try {
    return trabajo();
  } catch (const engine::EngineError& error) {
    diceError(errores, error.text());
  } catch (const std::exception& error) {
    diceError(errores, QStringLiteral("error interno: %1")
                           .arg(engine::legible(QString::fromLocal8Bit(error.what()))));
  }
  return SalidaErrorBase;
}

}  // namespace zelandra::cli
