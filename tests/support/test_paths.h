#pragma once

// Where the tests find the source tree, the schemas and the sample documents.

#include <filesystem>

namespace velnor::test {

// Root of the source tree.
std::filesystem::path SourceDir();

// The national XSD schemas: $VELNOR_TEST_SCHEMAS, else the project's schemas/.
std::filesystem::path SchemasDir();

// Authorised documents written by other software, for reader tests.
std::filesystem::path SamplesDir();

}  // namespace velnor::test
