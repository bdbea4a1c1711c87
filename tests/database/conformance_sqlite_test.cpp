/*
 * Runs the shared engine tests against the SQLite engine, which the factory builds for each test's
 * folder.
 */
#include "database/conformance.h"
#include "database/sqlite_engine.h"

namespace zelandra::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(Sqlite, EngineConformance,
                         ::testing::Values(EngineFactory{"Sqlite", database::makeSqliteEngine}),
                         nombreDelMotor);

}  // namespace
}  // namespace zelandra::testing
