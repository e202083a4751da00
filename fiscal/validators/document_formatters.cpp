/*
 * Prints document numbers in their usual layouts. The fixed-width ones bring the number to its
 * width with zeros on the left and hand it to ApplyMask, which fills a mask from the right. State
 * registrations and phones first choose a mask by state, length or leading characters, and a plate
 * is only split by a dash. None of this checks whether a number is valid: a short or wrong one
 * still comes out in the layout.
 */
#include "fiscal/validators/document_formatters.h"

#include <algorithm>

#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

enum class MaskWhen { kAlways, kLengthAbove, kLengthIs, kFirstCharP };

// State-registration masks; a UF with two entries takes the first whose condition
// holds on the registration as passed (separators included).
struct StateMask {
  // Two-letter acronyms exactly one space apart, as ListsUf steps through them three characters at
  // a time.
  std::string_view ufs;
  MaskWhen when;
  int length;
  std::string_view mask;
};

// The search stops at the first match, so a conditional entry must stand before the kAlways entry
// of the same UF or it would never be reached.
constexpr StateMask kStateMasks[] = {
    {"AC", MaskWhen::kAlways, 0, "**.***.***/***-**"},
    {"AL AP ES MA PI", MaskWhen::kAlways, 0, "*********"},
    {"AM GO MS SE", MaskWhen::kAlways, 0, "**.***.***-*"},
    {"BA", MaskWhen::kAlways, 0, "*******-**"},
    {"CE PB RR", MaskWhen::kAlways, 0, "********-*"},
    {"DF", MaskWhen::kAlways, 0, "***********-**"},
    {"MT", MaskWhen::kAlways, 0, "**********-*"},
    {"MG", MaskWhen::kAlways, 0, "***.***.***/****"},
    {"PA", MaskWhen::kAlways, 0, "**-******-*"},
    {"PR", MaskWhen::kAlways, 0, "***.*****-**"},
    {"PE", MaskWhen::kLengthAbove, 9, "**.*.***.*******-*"},
    {"PE", MaskWhen::kAlways, 0, "*******-**"},
    {"RJ", MaskWhen::kAlways, 0, "**.***.**-*"},
    {"RN", MaskWhen::kLengthAbove, 9, "**.*.***.***-*"},
    {"RN", MaskWhen::kAlways, 0, "**.***.***-*"},
    {"RS", MaskWhen::kAlways, 0, "***/*******"},
    {"RO", MaskWhen::kLengthAbove, 13, "*************-*"},
    {"RO", MaskWhen::kAlways, 0, "***.*****-*"},
    {"SC", MaskWhen::kAlways, 0, "***.***.***"},
    {"SP", MaskWhen::kFirstCharP, 0, "*-********.*/***"},
    {"SP", MaskWhen::kAlways, 0, "***.***.***.***"},
    {"TO", MaskWhen::kLengthIs, 11, "**.**.******-*"},
    {"TO", MaskWhen::kAlways, 0, "**.***.***-*"},
};

bool ListsUf(std::string_view ufs, std::string_view uf) {
  if (uf.size() != 2) return false;
  for (std::size_t i = 0; i + 2 <= ufs.size(); i += 3)
    if (ufs.substr(i, 2) == uf) return true;
  return false;
}

bool MaskApplies(const StateMask& entry, std::string_view registration, int length) {
  switch (entry.when) {
    case MaskWhen::kAlways: return true;
    case MaskWhen::kLengthAbove: return length > entry.length;
    case MaskWhen::kLengthIs: return length == entry.length;
    // The length is tested first, so front() is not called on an empty text.
    case MaskWhen::kFirstCharP: return length > 1 && registration.front() == 'P';
  }
  return false;
}

// `digits` brought to `width` with "0" on the left (cut when longer), then masked.
std::string FixedLayout(std::string_view digits, int width, std::string_view mask) {
  return ApplyMask(PadLeft(digits, width, U'0'), mask);
}

}  // namespace

std::string ApplyMask(std::string_view value, std::string_view mask) {
  // Decoded to characters so that one "*" takes a whole accented letter and not one byte of it.
  const std::u32string chars = text::DecodeUtf8Lenient(text::TrimView(value));
  const std::u32string pattern = text::DecodeUtf8Lenient(mask);
  std::u32string out;
  // Counts the characters not yet placed, taken from the end. With the mask "***-*", "12" gives
  // "001-2", while "123456" gives "345-6" and loses its first two characters.
  std::size_t remaining = chars.size();
  for (auto it = pattern.rbegin(); it != pattern.rend(); ++it) {
    if (*it != U'*')
      out += *it;
    else
      out += remaining > 0 ? chars[--remaining] : U'0';
  }
  std::reverse(out.begin(), out.end());
  return text::EncodeUtf8(out);
}

std::string FormatCPF(std::string_view number) {
  return FixedLayout(KeepDigitsOnly(number), 11, "***.***.***-**");
}

std::string FormatCNPJ(std::string_view number) {
  return FixedLayout(KeepDigitsOnly(number), 14, "**.***.***/****-**");
}

std::string FormatCAEPF(std::string_view number) {
  return FixedLayout(KeepDigitsOnly(number), 14, "***.***.***/***-**");
}

std::string FormatCNPJOrCPF(std::string_view number) {
  const std::string digits = KeepDigitsOnly(number);
  // Without this, an empty number would be padded and printed as a CPF of zeros.
  if (digits.empty()) return {};
  return digits.size() == 14 ? FormatCNPJ(digits) : FormatCPF(digits);
}

std::string StateRegistrationMask(std::string_view registration, std::string_view uf) {
  const std::string upperUf = text::UpperCase(uf);
  const int length = TextLength(registration);
  for (const StateMask& entry : kStateMasks)
    if (ListsUf(entry.ufs, upperUf) && MaskApplies(entry, registration, length))
      return std::string(entry.mask);
  // A UF without an entry gets a mask of stars only, so no separators are put in.
  return std::string(static_cast<std::size_t>(length), '*');
}

std::string FormatStateRegistration(std::string_view registration, std::string_view uf) {
  if (text::UpperCase(text::TrimView(registration)) == "ISENTO") return std::string(registration);
  // The mask is chosen from the registration as passed, but filled with its letters and digits
  // only, so old separators are not doubled.
  return ApplyMask(KeepLettersAndDigitsOnly(registration),
                   StateRegistrationMask(registration, uf));
}

std::string FormatCEP(std::string_view postalCode) {
  std::string digits = KeepDigitsOnly(postalCode);
  // Up to five digits are read as the first part of the code: "1310" becomes "01310" and then
  // "01310-000". Six or seven digits are a full code that lost its leading zeros: "1310100"
  // becomes "01310-100". No digits give "00000-000".
  if (digits.size() < 5) digits = PadLeft(digits, 5, U'0');
  digits = digits.size() == 5 ? PadRight(digits, 8, U'0') : PadLeft(digits, 8, U'0');
  return ApplyMask(digits, "*****-***");
}

std::string FormatCEPFromInteger(std::int64_t postalCode) {
  return FormatCEP(std::to_string(postalCode));
}

std::string FormatPhone(std::string_view number, std::string_view areaCode) {
  std::string digits = KeepDigitsOnly(number);
  // Noted before the zeros are removed, because the choice of the 0800 mask below depends on it.
  const bool leadingZero = !digits.empty() && digits.front() == '0';
  digits = RemoveLeadingZeros(digits);
  int n = static_cast<int>(digits.size());
  if (n == 0 || digits == "0") return {};

  if (n <= 9 && !areaCode.empty()) {
    digits = LeftChars(areaCode, 2) + digits;
    // The length is raised by a fixed 2, so the area code is expected to have two characters.
    n += 2;
  }
  // "550011987654321" keeps "55", loses the two zeros after it and, now 13 digits long, prints as
  // "+55(11)98765-4321".
  if (n > 12) {
    // The country code fills "+**"; the rest loses its leading zeros.
    digits = digits.substr(0, 2) + RemoveLeadingZeros(digits.substr(2));
    n = static_cast<int>(digits.size());
  }

  // The length picks the layout. "08001234567" has 10 digits once its zero is gone, and "00" after
  // the 8 selects the mask with 11 stars, whose spare star puts the zero back: "0800-123-4567".
  std::string_view mask;
  if (n < 9)
    mask = "****-****";
  else if (n == 9)
    mask = "*****-****";
  else if (n == 10)
    mask = leadingZero && digits.substr(1, 2) == "00" ? "****-***-****" : "(**)****-****";
  else if (n == 11)
    mask = "(**)*****-****";
  else if (n == 12)
    mask = "+**(**)****-****";
  else
    mask = "+**(**)*****-****";
  return ApplyMask(digits, mask);
}

std::string FormatPIS(std::string_view number) {
  // Only blanks are trimmed here, so the number should come without separators; they would take up
  // places of the mask.
  return FixedLayout(text::TrimView(number), 11, "**.*****.***.*");
}

std::string FormatCheque(std::string_view number) {
  return FixedLayout(text::TrimView(number), 7, "******-*");
}

std::string FormatPlate(std::string_view plate) {
  const std::string upper = text::UpperCase(text::TrimView(plate));
  // Three characters, a dash and up to four more; a longer plate is cut, and a short one still
  // gets its dash.
  return std::string(text::LeftChars(upper, 3)) + "-" + std::string(text::MidChars(upper, 3, 4));
}

std::string FormatSUFRAMA(std::string_view number) { return std::string(number); }

}  // namespace velnor
