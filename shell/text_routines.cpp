/*
 * Trims, pads, repeats and filters short texts into new strings that own their characters, with
 * TrimBlanks and IsBlankDate both starting from TrimRightBlanks so that the three agree on what a
 * trailing blank is.
 */
#include "shell/text_routines.h"

#include "platform/text/text_utils.h"

namespace velnor {

std::string TrimRightBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  const std::string right = TrimRightBlanks(text);
  const std::size_t first = right.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : right.substr(first);
}

bool IsBlankDate(std::string_view text) {
  const std::string trimmed = TrimRightBlanks(text);
  return trimmed.empty() || trimmed == "  /  /";
}

std::string FormatIntegerWithLeadingZeros(std::int64_t n, int width) {
  const std::string digits = std::to_string(n);
  // Negative when the number is already wider than `width`; ReplicateText turns that into no
  // filling, so 1234 at width 3 gives -1 and stays "1234".
  const int missing = width - static_cast<int>(digits.size());
  return ReplicateText("0", missing) + digits;
}

std::string ReplicateText(std::string_view text, int count) {
  std::string out;
  if (count <= 0) return out;
  out.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string StripNonDigits(std::string_view text) { return KeepDigitsOnly(text); }

}  // namespace velnor
