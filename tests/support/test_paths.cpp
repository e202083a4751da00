/*
 * Builds the test paths from the source root fixed at compile time; the schema folder can be
 * overridden at run time.
 */
#include "tests/support/test_paths.h"

#include <cstdlib>
#include <stdexcept>

namespace velnor::test {

std::filesystem::path SourceDir() { return VELNOR_SOURCE_DIR; }

std::filesystem::path SchemasDir() {
  std::filesystem::path dir;
  // An empty variable counts as unset. Whichever folder is chosen must exist, or the call throws.
  if (const char* env = std::getenv("VELNOR_TEST_SCHEMAS"); env && *env)
    dir = env;
  else
    dir = SourceDir() / "schemas";
  if (!std::filesystem::is_directory(dir))
    throw std::runtime_error("national schemas not found at " + dir.string() +
                             " (set VELNOR_TEST_SCHEMAS)");
  return dir;
}

std::filesystem::path SamplesDir() { return SourceDir() / "tests" / "data"; }

}  // namespace velnor::test
