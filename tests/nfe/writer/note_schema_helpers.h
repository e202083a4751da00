#pragma once

// Looking at a written note: its schema, and the text of one of its elements.

#include <filesystem>
#include <string>
#include <string_view>

namespace velnor::test {

// nfe_v4.00.xsd of PL_009_V4 or nfe_v3.10.xsd of PL_008i2.
std::filesystem::path NoteSchema(double versao);

// The first element named `tag`, from its opening to its closing tag (inner
// elements of the same name counted), or the whole self-closing tag; empty
// when absent.
std::string ElementText(std::string_view xml, std::string_view tag);

}  // namespace velnor::test
