/*
 * Formats quantities, unit values and rates with the settings held in TCasasDecimais. Mask picks
 * either the caller's own mask or one built from the number of places, and the three formatting
 * functions pass it the pair for their kind of number.
 */
#include "nfe/danfe_texts/decimal_places.h"

#include <algorithm>
#include <cmath>

#include "fiscal/codes/number_utils.h"
#include "platform/numbers/number_format.h"

namespace velnor {

void TCasasDecimais::SetqCom(int value) { FqCom = std::clamp(value, 0, 4); }
void TCasasDecimais::SetvUnCom(int value) { FvUnCom = std::clamp(value, 0, 10); }
void TCasasDecimais::SetAliquota(int value) { FAliquota = std::clamp(value, 0, 4); }

namespace danfe {
namespace {

// The places are ignored under tdetMascara and the stored mask is ignored otherwise. The setters'
// clamps keep the narrowing cast within range.
std::string Mask(const TCasasDecimais& casas, const std::string& mask, int decimals) {
  return casas.Formato() == tdetMascara ? mask : BuildDecimalMask(static_cast<std::int16_t>(decimals), true);
}

}  // namespace

std::string Quantity(double value, bool forceDecimals, const TCasasDecimais& places) {
  // With two places, 2.5 has a fraction and uses the mask, while 3 does so only when forced.
  if (value - std::trunc(value) > 0 || forceDecimals)
    return FormatFloatCommaDecimal(value, Mask(places, places.MaskqCom(), places.qCom()));
  return FloatToStrGeneral(value);
}

std::string UnitValue(double value, const TCasasDecimais& places) {
  return FormatFloatCommaDecimal(value, Mask(places, places.MaskvUnCom(), places.vUnCom()));
}

std::string Rate(double value, const TCasasDecimais& places) {
  return FormatFloatCommaDecimal(value, Mask(places, places.MaskAliquota(), places.Aliquota()));
}

}  // namespace danfe
}  // namespace velnor
