#pragma once

#include <filesystem>

namespace velnor::test {

// Root of the source tree.
std::filesystem::path SourceDir();

// The national XSD schemas: $VELNOR_TEST_SCHEMAS, else shared/schemas beside the root.
std::filesystem::path SchemasDir();

// Authorised documents written by other software, for reader tests.
std::filesystem::path SharedSamplesDir();

}  // namespace velnor::test
