/*
 * Rounds and compares floating-point values with a tolerance at the ninth decimal, and converts
 * between bytes and hexadecimal text. The decoding functions share HexValue, whose -1 marks a
 * character that is no digit; HexToBytes turns that into an exception, which its two wrappers turn
 * into a flag or a fallback.
 */
#include "fiscal/codes/math_utils.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/windows1252.h"

namespace velnor {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Scales so that the wanted digit is the units digit, moves half a unit away from zero and cuts.
// At position 0, 2.5 becomes 3.0 and -2.5 becomes -3.0; adding 0.5 to both would give -2.
long double RoundHalfAwayFromZero(long double value, int position) {
  const long double p = std::pow(10.0L, position);
  const long double scaled = value / p;
  return (value < 0 ? std::trunc(scaled - 0.5L) : std::trunc(scaled + 0.5L)) * p;
}

std::int64_t TruncateWithTolerance(long double value) {
  const long double rounded = std::trunc(RoundHalfAwayFromZero(value, -9));
  // The 64-bit range is [-2^63, 2^63); NaN fails both tests.
  if (!(rounded >= -0x1p63L && rounded < 0x1p63L))
    throw std::out_of_range("Número fora da faixa dos inteiros de 64 bits");
  // The range test must come first, since converting a floating value that does not fit is
  // undefined.
  return static_cast<std::int64_t>(rounded);
}

int CompareWithTolerance(double a, double b, double tolerance) {
  // Rounded at the ninth decimal through a 64-bit integer where it fits; a larger
  // difference (or NaN) is taken as it is, so that it never passes for equal.
  const double diff = std::fabs(a - b);
  // For 0.3 and 0.29 the difference is slightly above 0.01; scaled it is about 10000000.5, cut to
  // 10000000, and divided back it is 0.01, so a tolerance of 0.01 accepts it.
  const double scaled = diff * 1e9 + 0.5;
  const double rounded =
      scaled < 9.2e18 ? static_cast<double>(static_cast<std::int64_t>(scaled)) / 1e9 : diff;
  // Written as a negation so that NaN enters the branch too; a < b is false for it, and the result
  // is 1.
  if (!(rounded <= tolerance)) return a < b ? -1 : 1;
  return 0;
}

void SetBit(std::int32_t& value, int bit) {
  // The shift is done unsigned so that bit 31 can be set, which makes the value negative. Bit 33
  // is masked to 1 and adds 2.
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | (1u << (bit & 31)));
}

std::string HexToBytes(std::string_view hex) {
  const std::string_view t = text::TrimView(hex);
  std::string out;
  out.reserve(t.size() / 2);
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
    const int high = HexValue(t[i]);
    const int low = HexValue(t[i + 1]);
    if (high < 0 || low < 0)
      throw EConvertError("'$" + std::string(t.substr(i, 2)) + "' não é um valor inteiro válido");
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

bool TryHexToBytes(std::string_view hex, std::string& out) {
  // HexToBytes throws before the assignment, so after a failure `out` is empty and holds no
  // partial result.
  out.clear();
  try {
    out = HexToBytes(hex);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

std::string HexToBytesOrDefault(std::string_view hex, std::string_view fallback) {
  std::string out;
  // Empty text decodes to no bytes and counts as a success, so it gives an empty result, not the
  // fallback.
  return TryHexToBytes(hex, out) ? out : std::string(fallback);
}

std::string BytesToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // A plain char may be negative, and would then index outside kDigits.
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string DecodeHexEscapes(std::string_view text) {
  // Converted before decoding, because the decoded bytes are already Windows-1252: "\xE7" becomes
  // the single byte 14 * 16 + 7 = 231, which a later conversion from UTF-8 would misread.
  std::string bytes = text::Utf8ToAnsi(text);
  std::size_t p = bytes.find("\\x");
  while (p != std::string::npos) {
    if (p + 3 < bytes.size() && HexValue(bytes[p + 2]) >= 0 && HexValue(bytes[p + 3]) >= 0) {
      const std::string escape = bytes.substr(p, 4);
      const char value = static_cast<char>(HexValue(escape[2]) * 16 + HexValue(escape[3]));
      bytes = text::ReplaceAll(bytes, escape, std::string(1, value));
      p = bytes.find("\\x", p + 1);
    } else {
      p = bytes.find("\\x", p + 4);
    }
  }
  return bytes;
}

}  // namespace velnor
