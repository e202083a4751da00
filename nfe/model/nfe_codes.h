#pragma once

// Codes that only the NF-e layout uses: purpose, model, layout and QR-code
// versions, vehicle, weapon, scale and freight fields, event authorisation,
// intermediary, concession act, fuel origin and reduction reason. The values
// and their codes are the rows of nfe_codes.def.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "nfe/model/nfe_codes.def"
#include "fiscal/codes/code_enums.inc"

// A row of a version: its code and its number.
template <typename E>
struct NumberedCodeEntry {
  E value;
  std::string_view code;
  double number;
};

#include "fiscal/codes/code_tables.inc"

// "NFCe" for moNFCe, "NFe" for anything else: the prefix of service sections,
// file names and messages.
inline std::string TpcnModeloDFToPrefix(TpcnModeloDF value) {
  return value == moNFCe ? "NFCe" : "NFe";
}

// Whether `code` is the model's code, compared as exact text.
inline bool IsModelCode(std::string_view code, TpcnModeloDF model) {
  return code == ReadCodeOf(kTpcnModeloDFCodes, model);
}

// Below 3.0 ve200, below 3.1 ve300, below 4.0 ve310, else ve400, with ok true;
// only a NaN gives ve310 with ok false.
TpcnVersaoDF ConvertNumberToVersaoDF(bool& ok, double version);
// 2.0, 3.0, 3.1 or 4.0; 0 for a value outside the enumeration.
double ConvertVersaoDFToNumber(TpcnVersaoDF value);
// 0, 1.0 or 2.0; 0 for a value outside the enumeration.
double ConvertVersaoQrCodeToNumber(TpcnVersaoQrCode value);

// Where the DANFE shows the payment information: never, in the additional
// information, in a box of its own. No code.
enum TpcnInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };

}  // namespace velnor
