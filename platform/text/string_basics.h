#pragma once

// Small text helpers every layer uses. "Trim" removes blanks and control
// characters (bytes up to 0x20) at the ends, as the platform's Trim does.

#include <string>
#include <string_view>

namespace velnor::text {

// Inline: most texts have nothing to trim, and callers trim often.
inline bool IsTrimmedByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

inline std::string_view TrimLeftView(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsTrimmedByte(s[i])) ++i;
  return s.substr(i);
}

inline std::string_view TrimRightView(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsTrimmedByte(s[n - 1])) --n;
  return s.substr(0, n);
}

inline std::string_view TrimView(std::string_view s) {
  if (s.empty() || (!IsTrimmedByte(s.front()) && !IsTrimmedByte(s.back()))) return s;
  return TrimRightView(TrimLeftView(s));
}

std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);

// Position of `pattern` in `s` from `from` on; npos when absent. Long texts with
// many of the pattern's first character are searched much faster than by find.
std::size_t Find(std::string_view s, std::string_view pattern, std::size_t from = 0);

// Every occurrence of `from` replaced by `to`, left to right, not rescanned.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Letter case ignored for ASCII and Latin letters.
bool SameText(std::string_view a, std::string_view b);

// Only the ASCII letters a-z upper-cased; every other byte kept.
std::string AsciiUpperCase(std::string_view s);
// Letter case ignored for the ASCII letters only.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace velnor::text
