#pragma once

// Codes of the payment group (payment form, card brand, payment integration)
// with the texts printed for forms and brands, and of the import declaration's
// transport and intermediation. The values, codes and texts are the rows of
// payment_transport_codes.def.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "fiscal/codes/payment_transport_codes.def"
#include "fiscal/codes/code_enums.inc"

using FormaPagamentoRow = LabelledCodeEntry<TpcnFormaPagamento>;
using BandeiraCartaoRow = LabelledCodeEntry<TpcnBandeiraCartao>;

#include "fiscal/codes/code_tables.inc"

// The free text xPag of an "other" payment that has one, else the form's text.
inline std::string TpcnFormaPagamentoAndXPagToDescription(TpcnFormaPagamento value,
                                                          std::string_view xPag) {
  if (value == fpOutro && !xPag.empty()) return std::string(xPag);
  return TpcnFormaPagamentoToDescription(value);
}

}  // namespace velnor
