#pragma once

// A small valid note for the writer tests: one item, its totals, no freight,
// one cash payment where the layout has payments, and placeholder signature
// values, so that a test changes only the group it looks at.

#include <filesystem>
#include <string>
#include <string_view>

#include "nfe/model/nfe.h"
#include "tests/nfe/writer/note_schema_helpers.h"

namespace velnor::test {

// versao 3.10 or 4.00; modelo 55 (with a recipient) or 65 (without).
void FillMinimalNote(TNFe& nfe, double versao, int modelo);

}  // namespace velnor::test
