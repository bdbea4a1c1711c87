#pragma once

#include "database/engine.h"
#include "database/engine_error.h"
#include "support/carpeta_temporal.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The tests every engine must pass. An engine joins them with
//   INSTANTIATE_TEST_SUITE_P(Name, EngineConformance, ::testing::Values(EngineFactory{...}),
//                            nombreDelMotor);
// The tests build everything they need through the Engine interface only.

namespace zelandra::testing {

struct EngineFactory {
  std::string name;
  // Makes an engine whose working folder is `folder` (an empty folder of the test).
  std::function<std::unique_ptr<database::Engine>(const QString& folder)> make;
};

inline void PrintTo(const EngineFactory& factory, std::ostream* os) {
  *os << factory.name;
}

inline std::string nombreDelMotor(const ::testing::TestParamInfo<EngineFactory>& info) {
  return info.param.name;
}

// Success when `accion` throws an EngineError with number `codigo` whose text names
// every entry of `nombres`; the failure says what happened instead.
inline ::testing::AssertionResult lanza(const std::function<void()>& accion,
                                        database::ErrorCode codigo,
                                        const QStringList& nombres = {}) {
  try {
    accion();
  } catch (const database::EngineError& error) {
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
inline std::string str(const database::Value& value) {
  return database::describe(value).toStdString();
}

class EngineConformance : public ::testing::TestWithParam<EngineFactory> {
 protected:
  void SetUp() override;

  database::Engine& motor() { return *motor_; }

  // The database "Prueba.mdb" with the table "Estaciones" (see conformance_test.cpp)
  // and no rows.
  std::unique_ptr<database::Database> creaPrueba();

  CarpetaTemporal carpeta_;
  std::unique_ptr<database::Engine> motor_;
};

}  // namespace zelandra::testing
