#pragma once

// Rounding with a tolerance, bit setting and hexadecimal conversions.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor {

// Rounded at the power-of-ten `position` (-2: two decimals), halves away from zero.
long double RoundHalfAwayFromZero(long double value, int position);
// Integer part after rounding at the ninth decimal: 2.9999999999 gives 3. Raises
// std::out_of_range beyond the 64-bit integers.
std::int64_t TruncateWithTolerance(long double value);
// 0 when |a - b| (rounded at the ninth decimal) is within the tolerance, else -1 or 1.
int CompareWithTolerance(double a, double b, double tolerance);
// Sets bit `bit` (taken modulo 32).
void SetBit(std::int32_t& value, int bit);

// Raises EConvertError on a pair that is not hexadecimal; an odd last digit is ignored.
std::string HexToBytes(std::string_view hex);
bool TryHexToBytes(std::string_view hex, std::string& out);
std::string HexToBytesOrDefault(std::string_view hex, std::string_view fallback);
// Two upper-case digits per byte.
std::string BytesToHex(std::string_view bytes);
// Every "\x" with two hexadecimal digits becomes the byte of that value (Windows-1252 out).
std::string DecodeHexEscapes(std::string_view text);

}  // namespace velnor
