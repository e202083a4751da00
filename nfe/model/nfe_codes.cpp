#include "nfe/model/nfe_codes.h"

#include <cmath>

namespace velnor {
namespace {

template <typename E, std::size_t N>
double NumberOf(E value, const std::array<NumberedCodeEntry<E>, N>& table) {
  for (const auto& row : table) {
    if (row.value == value) return row.number;
  }
  return 0.0;
}

}  // namespace

TpcnVersaoDF ConvertNumberToVersaoDF(bool& ok, double version) {
  ok = !std::isnan(version);
  if (!ok) return ve310;
  // The literal 3.1 is the double nearest to it, so that double counts as 3.10.
  if (version < 3.0) return ve200;
  if (version < 3.1) return ve300;
  if (version < 4.0) return ve310;
  return ve400;
}

double ConvertVersaoDFToNumber(TpcnVersaoDF value) { return NumberOf(value, kTpcnVersaoDFCodes); }

double ConvertVersaoQrCodeToNumber(TpcnVersaoQrCode value) {
  return NumberOf(value, kTpcnVersaoQrCodeCodes);
}

}  // namespace velnor
