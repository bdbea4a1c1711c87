#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <QTextStream>

#include <exception>

namespace zelandra::cli {

// Every command's exit status for a database error, after the roll-back.
inline constexpr int SalidaErrorBase = 2;

// Runs the work of a command, catching at the command's boundary every error it
// raises: an engine error's text, or a fault of the program said as such, goes to
// `errores`, and the status is SalidaErrorBase. Transactions the work held have
// been rolled back on the way here.
template <typename Trabajo>
int atrapaErrores(QTextStream& errores, Trabajo&& trabajo) {
  try {
    return trabajo();
  } catch (const engine::EngineError& error) {
    errores << error.text() << Qt::endl;
  } catch (const std::exception& error) {
    errores << QStringLiteral("Error interno de zelandra-cli: %1")
                   .arg(engine::legible(QString::fromLocal8Bit(error.what())))
            << Qt::endl;
  }
  return SalidaErrorBase;
}

}  // namespace zelandra::cli
