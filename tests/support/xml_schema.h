#pragma once

// Validation of XML against an XSD schema, for tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::test {

// The errors of validating `xml` against the XSD file, one line each; empty
// when it validates. Nothing is fetched from the network.
std::vector<std::string> SchemaErrors(std::string_view xml, const std::filesystem::path& xsd);

}  // namespace velnor::test
