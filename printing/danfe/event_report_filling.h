#pragma once

// What the event and voiding reports' handlers share: the font rules they
// apply before filling and two text helpers; their texts of the environment
// and addresses are in nfe/danfe_texts/formats.h.

#include <string>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor {

class TKespNFeDANFeRL;

namespace form_filling {

// Every control of every band takes the face of the component's font (Courier
// New one point smaller); with `boldValues`, value labels follow Negrito.
void ApplyComponentFont(report::ReportLayout& layout, const TKespNFeDANFeRL& danfe, bool boldValues);

// The characters `from` to `to` (counted from 1) of the text, as far as it has them.
std::string Characters(const std::string& text, std::size_t from, std::size_t to);
// The non-empty parts joined with the separator.
std::string JoinPresent(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace form_filling
}  // namespace velnor
