// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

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
  std::function<std::unique_ptr<engine::Engine>(const QString& folder)> make;
};

inline void PrintTo(const EngineFactory& factory, std::ostream* os) {
  *os << factory.name;
}

inline std::string nombreDelMotor(const ::testing::TestParamInfo<EngineFactory>& info) {
  return info.param.name;
}

class EngineConformance : public ::testing::TestWithParam<EngineFactory> {
 protected:
  void SetUp() override;

  engine::Engine& motor() { return *motor_; }

  // The database "Prueba.mdb" with the table "Estaciones" (see conformance_test.cpp)
  // and no rows.
  std::unique_ptr<engine::Database> creaPrueba();

  CarpetaTemporal carpeta_;
  std::unique_ptr<engine::Engine> motor_;
};

}  // namespace zelandra::testing
