#pragma once

// A small valid note for the writer tests: one item, its totals, no freight,
// one cash payment where the layout has payments, and placeholder signature
// values, so that a test changes only the group it looks at.

#include <filesystem>
#include <string>
#include <string_view>

#include "nfe/model/nfe.h"

namespace velnor::test {

// versao 3.10 or 4.00; modelo 55 (with a recipient) or 65 (without).
void FillMinimalNote(TNFe& nfe, double versao, int modelo);

// nfe_v4.00.xsd of PL_009_V4 or nfe_v3.10.xsd of PL_008i2.
std::filesystem::path NoteSchema(double versao);

// From the first "<tag" (or "<tag>" when exact) to the end of its closing tag;
// empty when absent.
std::string ElementText(std::string_view xml, std::string_view tag);

}  // namespace velnor::test
