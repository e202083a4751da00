/*
 * Ranks two version texts by cutting both into the same number of parts, bringing the parts into a
 * comparable form and adding up weighted differences.
 */
#include "platform/text/version_compare.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

std::vector<std::string_view> SplitParts(std::string_view text, char separator, std::size_t count) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (parts.size() < count) {
    // from == size is still a real, empty part after a trailing separator; only size + 1 means
    // used up, and then empty parts fill the shorter version.
    if (from > text.size()) {
      parts.emplace_back();
      continue;
    }
    const std::size_t at = text.find(separator, from);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    parts.push_back(text.substr(from, end - from));
    from = at == std::string_view::npos ? text.size() + 1 : at + 1;
  }
  return parts;
}

std::string Comparable(std::string_view part) {
  const std::string trimmed = text::Trim(part);
  if (trimmed.empty()) return "000000000";
  // Equal widths make text order match number order: "000000010" sorts after "000000009", whereas
  // "10" would sort before "9".
  if (IsDigitsOnly(trimmed)) return PadLeft(trimmed, 9, U'0');
  return trimmed;
}

}  // namespace

double CompareVersionTexts(std::string_view first, std::string_view second, char separator) {
  if (text::TrimView(first) == text::TrimView(second)) return 0;
  const auto separators = [separator](std::string_view s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), separator));
  };
  const std::size_t n = std::max(separators(first), separators(second)) + 1;
  const std::vector<std::string_view> a = SplitParts(first, separator, n);
  const std::vector<std::string_view> b = SplitParts(second, separator, n);
  double result = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int c = Comparable(a[i]).compare(Comparable(b[i]));
    // A weight exceeds the sum of all lower ones (100 against 10 + 1), so the first differing part
    // decides the sign.
    const double weight = std::pow(10.0, static_cast<double>(n - 1 - i));
    if (c > 0) result += weight;
    else if (c < 0) result -= weight;
  }
  return result;
}

}  // namespace velnor
