#include <gtest/gtest.h>

#include "tests/windows/qt_fixture.h"

namespace {
// Registered before main runs the tests.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new velnor::test::QtEnvironment);
}  // namespace
