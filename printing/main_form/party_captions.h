#pragma once

// The parties' fields of the editable layouts, with the words that introduce
// what their boxes cut in the additional data.

#include <string_view>

#include "printing/main_form/layout_plan.h"

namespace velnor {

// The field the additional data of the layouts holds.
inline constexpr std::string_view kAdditionalDataField = "InfAdic";

// The caption of the first party's field of the text ("" when it has none).
std::string_view PartyCaption(const FieldText& text);

}  // namespace velnor
