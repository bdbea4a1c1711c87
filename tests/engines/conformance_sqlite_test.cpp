// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/conformance.h"
#include "sql/sqlite_engine.h"

namespace zelandra::testing {
namespace {

// Runs the tests declared with EngineConformance against SQLite too: the fixture's SetUp hands its
// folder path to this factory and keeps the engine that makeSqliteEngine returns for that test.
INSTANTIATE_TEST_SUITE_P(Sqlite, EngineConformance,
                         ::testing::Values(EngineFactory{"Sqlite",
                                                         [](const QString& carpeta) {
                                                           return sql::makeSqliteEngine(carpeta);
                                                         }}),
                         nombreDelMotor);

}  // namespace
}  // namespace zelandra::testing
