#pragma once

// The table of two-letter country codes.

#include <array>
#include <string_view>

namespace velnor {

// Two-letter country codes (ISO 3166-1 alpha-2, without "AX"), in the table's own order.
extern const std::array<std::string_view, 248> IsoCountryCodes;

}  // namespace velnor
