// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine_error.h"
#include "engine/value.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelandra::testing {

// Success when `accion` throws an EngineError with number `codigo` whose text names
// every entry of `nombres`; the failure says what happened instead.
inline ::testing::AssertionResult lanza(const std::function<void()>& accion,
                                        engine::ErrorCode codigo, const QStringList& nombres = {}) {
  try {
    accion();
  } catch (const engine::EngineError& error) {
    if (error.code() != codigo) {
      return ::testing::AssertionFailure()
             << "error " << error.number() << " en vez de " << static_cast<int>(codigo) << ": "
             << error.text().toStdString();
    }
    for (const QString& nombre : nombres) {
      if (!error.text().contains(nombre)) {
        return ::testing::AssertionFailure() << "el texto no nombra '" << nombre.toStdString()
                                             << "': " << error.text().toStdString();
      }
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no lanzó el error " << static_cast<int>(codigo);
}

// A value as test output shows it (Null, "text", True, 16:5, 32:5, 1.5).
inline std::string str(const engine::Value& value) {
  return engine::describe(value).toStdString();
}

}  // namespace zelandra::testing
