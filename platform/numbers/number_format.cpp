/*
 * Turns doubles into text by a mask or in general form, and reads floating-point and whole numbers
 * back from text. FormatFloat picks the section of the mask that suits the value; FormatSection
 * then rounds the value through RoundDecimal and lays its digits into the parsed slots. Rounding
 * works on the shortest decimal that gives the double, not on its binary value, and Currency reads
 * its doubles through the same RoundDecimal. Parsed masks are shared between calls through a cache
 * of each thread. The Try functions report bad text by returning false and leave their output
 * alone.
 */
#include "platform/numbers/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// Adds one unit at the last digit of `digits`; returns false on carry out.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  // Reached when every digit was 9 and is now 0, or when there are no digits at all. The second
  // case lets a rounding to zero places pass its carry straight to the integer part.
  return false;
}

// An infinity has no digits to lay into a mask, so both formatting functions return this text
// before any rounding.
std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// One piece of a mask, in the order it is written out. The kind decides which field counts:
// `literal` for a Literal, `digit` for a Digit, neither for a Point.
struct MaskToken {
  enum Kind { Literal, Digit, Point } kind;
  char digit = 0;        // '0' or '#'
  std::string literal;
};

// "#,##0.0#" gives grouping, 4 integer slots, 2 fraction slots, minInteger 1 and minFraction 1: at
// least one digit before the point, one or two after it.
struct ParsedMask {
  std::vector<MaskToken> tokens;
  bool grouping = false;
  int integerSlots = 0;
  int fractionSlots = 0;
  int minInteger = 0;   // placeholders from the first integer "0" to the point
  int minFraction = 0;  // up to the last fraction "0"
  std::size_t literalLength = 0;  // the characters of all the literals
};

ParsedMask ParseMask(std::string_view mask) {
  ParsedMask m;
  m.tokens.reserve(mask.size() + 1);
  bool afterPoint = false;
  int firstZero = -1;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = mask.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? mask.size() : end;
      // The quotes themselves are dropped. A quote left open takes the rest of the mask as
      // literal, and setting `i` to the closing one makes the loop go on after it.
      m.tokens.push_back({MaskToken::Literal, 0, std::string(mask.substr(i + 1, stop - i - 1))});
      i = stop;
    } else if (c == '0' || c == '#') {
      m.tokens.push_back({MaskToken::Digit, c, {}});
      if (afterPoint) {
        ++m.fractionSlots;
        // The last "0" wins, so the "#" slots before it must be filled too: "0.#0" needs both
        // fraction digits.
        if (c == '0') m.minFraction = m.fractionSlots;
      } else {
        if (c == '0' && firstZero < 0) firstZero = m.integerSlots;
        ++m.integerSlots;
      }
    } else if (c == '.') {
      // Just the first point makes a token; later ones are dropped, and digits after them still
      // count as fraction slots.
      if (!afterPoint) m.tokens.push_back({MaskToken::Point, 0, {}});
      afterPoint = true;
    } else if (c == ',') {
      // The place of the comma does not matter, it switches grouping on for the whole integer
      // part. After the point it has no effect and is not printed.
      if (!afterPoint) m.grouping = true;
    } else {
      m.tokens.push_back({MaskToken::Literal, 0, std::string(1, c)});
    }
  }
  for (const MaskToken& t : m.tokens) m.literalLength += t.literal.size();
  if (firstZero >= 0) m.minInteger = m.integerSlots - firstZero;
  if (m.integerSlots == 0) {  // the integer digits still need a place: before the point
    std::size_t at = 0;
    while (at < m.tokens.size() && m.tokens[at].kind != MaskToken::Point) ++at;
    // ".00" thus works as "#.00", and a mask of literals alone gets the slot at its end. Being
    // "#", the slot prints nothing for a zero integer part.
    m.tokens.insert(m.tokens.begin() + at, {MaskToken::Digit, '#', {}});
    m.integerSlots = 1;
  }
  return m;
}

// The masks parsed before, by their text: a send formats a few masks thousands
// of times. Kept per thread; an unusual caller's many masks empty it now and then.
const ParsedMask& ParsedMaskOf(std::string_view mask) {
  struct TextHash {
    using is_transparent = void;
    // Hashing a view, with a transparent equality, lets find() look a mask up without building a
    // std::string.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  thread_local std::unordered_map<std::string, ParsedMask, TextHash, std::equal_to<>> parsed;
  // The last masks asked for, found again without hashing their text: a
  // report's columns take turns with a few masks. Entries of the map stay
  // where they are until it is emptied.
  struct Recent {
    std::string text;
    const ParsedMask* mask = nullptr;
  };
  thread_local std::array<Recent, 4> recent;
  thread_local std::size_t nextRecent = 0;
  for (const Recent& r : recent)
    if (r.mask != nullptr && r.text == mask) return *r.mask;
  auto it = parsed.find(mask);
  if (it == parsed.end()) {
    if (parsed.size() >= 256) {
      parsed.clear();
      // This must go with the clear(): the recent entries point into the map and would otherwise
      // point at destroyed masks.
      recent = {};
    }
    it = parsed.emplace(std::string(mask), ParseMask(mask)).first;
  }
  // The slots are refilled in turn, so the fifth different mask replaces the first.
  Recent& slot = recent[nextRecent++ % recent.size()];
  slot.text = it->first;
  slot.mask = &it->second;
  return it->second;
}

// A semicolon inside quotes does not split. The result has at least one section, empty for an
// empty mask, and its views point into `mask`.
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

std::string FormatSection(std::string_view section, double value, bool withSign,
                          const TFormatSettings& fs) {
  const ParsedMask& m = ParsedMaskOf(section);
  DecimalDigits d = RoundDecimal(value, m.fractionSlots);
  // Rounding fills all fraction slots; the zeros that came from "#" slots go again. With "0.0#",
  // 2.5 is first "50" and ends as "5", while 2 keeps one "0".
  while (static_cast<int>(d.fraction.size()) > m.minFraction && d.fraction.back() == '0')
    d.fraction.pop_back();
  std::string& digits = d.integer;
  if (static_cast<int>(digits.size()) < m.minInteger)
    digits.insert(0, m.minInteger - digits.size(), '0');

  const int length = static_cast<int>(digits.size());
  // Written into room for the most the mask can give: a sign, every digit with
  // its separators, the point and the literals.
  std::string out(1 + digits.size() + digits.size() / 3 + 1 + d.fraction.size() + m.literalLength, '\0');
  char* at = out.data();
  // A value that rounds to zero is not negative here, so -0.001 with "0.00" gives "0.00" without a
  // sign.
  if (withSign && d.negative) *at++ = '-';
  const auto emitDigit = [&](int i) {
    *at++ = digits[i];
    const int fromRight = length - 1 - i;
    if (m.grouping && fromRight > 0 && fromRight % 3 == 0) *at++ = fs.ThousandSeparator;
  };
  int integerSlot = 0;
  int fractionSlot = 0;
  bool afterPoint = false;
  for (const MaskToken& t : m.tokens) {
    if (t.kind == MaskToken::Literal) {
      at = std::copy(t.literal.begin(), t.literal.end(), at);
    } else if (t.kind == MaskToken::Point) {
      afterPoint = true;
      // No fraction digits left means no separator either: 3 with "0.##" is "3", not "3.".
      if (!d.fraction.empty()) *at++ = fs.DecimalSeparator;
    } else if (afterPoint) {
      if (fractionSlot < static_cast<int>(d.fraction.size())) *at++ = d.fraction[fractionSlot];
      ++fractionSlot;
    } else {
      // The leftmost slot takes every digit the slots to its right cannot hold.
      const int fromRight = m.integerSlots - 1 - integerSlot;
      // With 12345 and "#,##0", the first of 4 slots ends at index 5 - 1 - 3 = 1 and writes "12"
      // and the separator; the others write one digit each, for "12,345". For 5 the first three
      // slots get a negative `last` and write nothing.
      const int last = length - 1 - fromRight;
      const int first = integerSlot == 0 ? 0 : last;
      for (int i = std::max(first, 0); i <= last; ++i) emitDigit(i);
      ++integerSlot;
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

}  // namespace

namespace {

// Whether `magnitude` is the double of a decimal of at most four places and 15
// digits, and that decimal in ten-thousandths. Two such decimals never give the
// same double, so the decimal is the double's shortest form.
bool IsFourPlaceDecimal(double magnitude, std::int64_t& tenThousandths) {
  // Below this bound the scaled value has at most 15 digits, which a double holds exactly. The
  // negated test also turns NaN away.
  if (!(magnitude < 1e11)) return false;
  const auto scaled = static_cast<std::int64_t>(std::round(magnitude * 10000));
  // Both operands are exact, so the quotient is the double nearest to that decimal. 0.1 + 0.2
  // scales to 3000, but 0.3 is a different double, so it takes the longer way in RoundDecimal().
  if (static_cast<double>(scaled) / 10000 != magnitude) return false;
  tenThousandths = scaled;
  return true;
}

// RoundDecimal() of a decimal given in ten-thousandths.
DecimalDigits RoundTenThousandths(std::int64_t tenThousandths, int decimals) {
  constexpr std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};
  std::int64_t units = tenThousandths;
  int places = 4;
  if (decimals < 4) {
    const std::int64_t step = kPowers[4 - decimals];
    // 1.005 to two places: 10050 with step 100 gives (10050 + 50) / 100 = 101, that is "1" and
    // "01", though the double lies slightly below 1.005.
    units = (tenThousandths + step / 2) / step;  // half away from zero
    places = decimals;
  }
  DecimalDigits result;
  char buf[24];
  if (const std::int64_t whole = units / kPowers[places]; whole != 0)
    result.integer.assign(buf, std::to_chars(buf, buf + sizeof buf, whole).ptr);
  // Filled with zeros first, because beyond four decimals the loop below sets just the first four
  // places.
  result.fraction.assign(static_cast<std::size_t>(decimals), '0');
  for (std::int64_t i = places - 1, rest = units % kPowers[places]; i >= 0; --i, rest /= 10)
    result.fraction[i] = static_cast<char>('0' + rest % 10);
  return result;
}

}  // namespace

// An integer part of zero comes back as an empty string, so the mask decides whether a "0" is
// shown; the fraction has exactly `decimals` digits. The value must be finite, which the callers
// test first.
DecimalDigits RoundDecimal(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (std::int64_t tenThousandths = 0; IsFourPlaceDecimal(std::fabs(value), tenThousandths)) {
    DecimalDigits result = RoundTenThousandths(tenThousandths, decimals);
    result.negative = value < 0 && !result.IsZero();
    return result;
  }
  DecimalDigits result;
  char buf[64];
  const auto conv = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                  std::chars_format::scientific);
  const std::string_view sci(buf, conv.ptr - buf);
  const std::size_t e = sci.find('e');
  char mantissa[sizeof buf];
  std::size_t length = 0;
  for (char c : sci.substr(0, e))
    if (c != '.') mantissa[length++] = c;
  const std::string_view digits(mantissa, length);
  int exponent = 0;
  // from_chars takes no leading plus sign, so the one in "e+20" is stepped over.
  if (e != std::string_view::npos)
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);

  // The digits after the point: those of the mantissa past the integer part,
  // or as many zeros as the point is left of them, then all of them.
  const int integerLength = exponent + 1;
  // 0.00123456 is "1.23456e-03": integerLength is -2, so two zeros come before "123456". 1.5e20
  // has integerLength 21, so "15" is followed by 19 zeros.
  std::size_t leadingZeros = 0;
  std::string_view after = digits;
  if (integerLength > 0) {
    const std::size_t kept = std::min<std::size_t>(integerLength, length);
    result.integer.assign(digits.substr(0, kept));
    result.integer.append(integerLength - kept, '0');
    after = digits.substr(kept);
  } else {
    leadingZeros = static_cast<std::size_t>(-integerLength);
  }
  const std::size_t afterLength = leadingZeros + after.size();
  const auto digitAfter = [&](std::size_t k) { return k < leadingZeros ? '0' : after[k - leadingZeros]; };
  const std::size_t places = static_cast<std::size_t>(decimals);
  result.fraction.reserve(places);
  // 9.99996 to four places: the fraction "9999" is followed by a 6, turns into "0000" and carries;
  // the "9" becomes "0" and carries again, and the inserted "1" makes "10".
  for (std::size_t k = 0; k < std::min(places, afterLength); ++k) result.fraction += digitAfter(k);
  result.fraction.append(places - result.fraction.size(), '0');
  // Half away from zero: a carry out of the fraction goes on into the integer part.
  if (afterLength > places && digitAfter(places) >= '5' && !IncrementDigits(result.fraction) &&
      !IncrementDigits(result.integer))
    result.integer.insert(0, "1");
  result.integer.erase(0, result.integer.find_first_not_of('0'));
  result.negative = value < 0 && !result.IsZero();
  return result;
}

std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  // A mask of one section, the usual one, needs no splitting.
  if (mask.find(';') == std::string_view::npos)
    return mask.empty() ? FloatToStrGeneral(value, 15, fs) : FormatSection(mask, value, true, fs);
  const std::vector<std::string_view> sections = SplitSections(mask);
  if (sections[0].empty() && sections.size() == 1) return FloatToStrGeneral(value, 15, fs);

  if (sections.size() >= 2) {
    // Zero is judged after rounding to the first section's places, so -0.004 with "0.00;(0.00)"
    // counts as zero and prints "0.00", not "(0.00)".
    const bool isZero = RoundDecimal(value, ParsedMaskOf(sections[0]).fractionSlots).IsZero();
    if (isZero && sections.size() >= 3 && !sections[2].empty())
      return FormatSection(sections[2], 0.0, false, fs);
    if (value < 0 && !isZero && !sections[1].empty())
      return FormatSection(sections[1], -value, false, fs);
  }
  return FormatSection(sections[0], value, true, fs);
}

std::string FloatToStrGeneral(double value, int precision, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  char buf[64];
  const auto conv = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                  precision);
  std::string text(buf, conv.ptr);
  std::string out;
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) out += c == '.' ? fs.DecimalSeparator : c;
  if (e != std::string::npos) {
    out += 'E';
    // The exponent loses its plus sign and its leading zeros but keeps its last digit: "1e+20"
    // becomes "1E20" and "1.5e-07" becomes "1.5E-7".
    std::size_t i = e + 1;
    if (text[i] == '-') out += text[i];
    if (text[i] == '-' || text[i] == '+') ++i;
    while (i + 1 < text.size() && text[i] == '0') ++i;
    out += text.substr(i);
  }
  return out;
}

bool TryTextToFloat(std::string_view text, double& out, const TFormatSettings& fs) {
  const std::string_view t = text::TrimView(text);
  // The text is rebuilt in the form from_chars reads, with "." as separator and no leading plus.
  // Thousand separators are not accepted: with a decimal comma, "1.234,5" stops at the point and
  // fails.
  std::string normal;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') normal += '-';
    ++i;
  }
  int mantissaDigits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++mantissaDigits) normal += t[i];
  if (i < t.size() && t[i] == fs.DecimalSeparator) {
    normal += '.';
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++mantissaDigits) normal += t[i];
  }
  // Digits on either side of the separator are enough, so ",5" and "5," pass with a decimal comma
  // and "," alone does not.
  if (mantissaDigits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) normal += t[i++];
    int exponentDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++exponentDigits) normal += t[i];
    if (exponentDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double value = 0;
  const auto r = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // Text of the right form can still fail here, such as "1E999", which no double holds.
  if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) return false;
  out = value;
  return true;
}

double TextToFloat(std::string_view text, const TFormatSettings& fs) {
  double value = 0;
  if (!TryTextToFloat(text, value, fs))
    throw EConvertError("'" + std::string(text) + "' não é um valor numérico válido");
  return value;
}

namespace {

template <typename Int>
bool TryStrToWhole(std::string_view text, Int& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool plus = i < text.size() && text[i] == '+';
  if (plus) ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars reads a minus sign itself, so "+-5" would pass as -5 without this test. The empty
  // check comes first because `*first` may be read just when a character is left.
  if (first == last || (plus && *first == '-')) return false;
  Int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole rest must be digits, so "12 " fails although leading spaces are allowed. A number
  // too large for `Int` fails too: "3000000000" is refused for int and read for int64.
  if (error != std::errc() || end != last) return false;
  out = value;
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, int& out) { return TryStrToWhole(text, out); }

bool TryStrToInt(std::string_view text, std::int64_t& out) { return TryStrToWhole(text, out); }

// The fallback also stands in for an empty text and for a number beyond the range of int.
int StrToIntDef(std::string_view text, int fallback) {
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

}  // namespace velnor
