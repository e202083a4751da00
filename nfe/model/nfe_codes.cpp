#include "nfe/model/nfe_codes.h"

#include <cmath>

namespace velnor {
namespace {

template <typename E>
struct VersionNumber {
  E value;
  double number;
};

constexpr auto kVersaoDFNumbers = std::to_array<VersionNumber<TpcnVersaoDF>>({
    {ve200, 2.0},
    {ve300, 3.0},
    {ve310, 3.1},
    {ve400, 4.0},
});

constexpr auto kVersaoQrCodeNumbers = std::to_array<VersionNumber<TpcnVersaoQrCode>>({
    {veqr000, 0.0},
    {veqr100, 1.0},
    {veqr200, 2.0},
});

template <typename E, std::size_t N>
double NumberOf(E value, const std::array<VersionNumber<E>, N>& table) {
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

double ConvertVersaoDFToNumber(TpcnVersaoDF value) { return NumberOf(value, kVersaoDFNumbers); }

double ConvertVersaoQrCodeToNumber(TpcnVersaoQrCode value) {
  return NumberOf(value, kVersaoQrCodeNumbers);
}

}  // namespace velnor
