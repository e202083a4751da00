#pragma once

// GS1 company-prefix ranges a GTIN may begin with.

#include <cstdint>
#include <span>
#include <string_view>

namespace velnor {

struct TRangePrefixGTIN {
  std::int32_t fxPrefixIni;
  std::int32_t fxPrefixFim;  // inclusive
  std::int32_t indEsp;       // 1: restricted or special use
  std::string_view fxPaisNome;
};

// The ranges in their table order.
std::span<const TRangePrefixGTIN> GTINPrefixTable();

// True when `prefix` lies inside one of the ranges.
bool IsKnownGTINPrefix(std::int32_t prefix);

}  // namespace velnor
