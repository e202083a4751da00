#pragma once

// Pieces of XML text cut without parsing, for messages the operations splice.

#include <string>
#include <string_view>

namespace velnor {

// The value of the attribute `name` in a start tag's text; empty when absent.
std::string AttributeOfTag(std::string_view tag, std::string_view name);
// The n-th (from 1) element `name` of the text with its tags; empty when there
// are fewer. Elements of that name must not nest.
std::string NthElement(std::string_view xml, std::string_view name, int n);

}  // namespace velnor
