#pragma once

// Field calls shared by the tax, totals and payment groups of the NF-e writer:
// amounts (two decimals, up to 15 digits) and rates, whose precision follows
// the layout version.

#include <cstdint>
#include <string_view>

#include "fiscal/xml/gerador.h"
#include "platform/numbers/currency.h"

namespace velnor {

// tcDe2, 1 to 15 digits.
inline void WriteAmount(TGerador& gerador, std::string_view id, std::string_view tag,
                        std::int16_t occurrence, Currency value, std::string_view description) {
  gerador.wCampo(tcDe2, id, tag, 1, 15, occurrence, value, description);
}

// tcDe4 with 1 to 7 digits from layout 3.10 (usarDe4), else tcDe2 with 1 to 5.
inline void WriteRate(TGerador& gerador, bool usarDe4, std::string_view id, std::string_view tag,
                      std::int16_t occurrence, Currency value, std::string_view description) {
  if (usarDe4)
    gerador.wCampo(tcDe4, id, tag, 1, 7, occurrence, value, description);
  else
    gerador.wCampo(tcDe2, id, tag, 1, 5, occurrence, value, description);
}

inline std::int16_t Occurrence(bool required) { return required ? 1 : 0; }

}  // namespace velnor
