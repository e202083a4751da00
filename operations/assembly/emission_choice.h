#pragma once

// The emission type the input asks for: a contingency by its code in the
// emission types' table, the normal emission for any other text.

#include <array>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "operations/assembly/column_mapping.h"

namespace velnor {

inline constexpr auto kChosenContingencies =
    CodesOf(kTpcnTipoEmissaoCodes, std::to_array({teSVCAN, teSVCRS, teOffLine}));

// Compared as exact text.
inline TpcnTipoEmissao ChosenEmissionType(std::string_view code) {
  const TpcnTipoEmissao* type = assembly::FindCode(code, kChosenContingencies);
  return type != nullptr ? *type : teNormal;
}

}  // namespace velnor
