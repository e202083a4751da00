#include "platform/text/string_basics.h"

#include <algorithm>
#include <cstring>

#include "platform/text/ascii_case.h"
#include "platform/text/utf8.h"

namespace velnor::text {
std::string Trim(std::string_view s) { return std::string(TrimView(s)); }
std::string TrimRight(std::string_view s) { return std::string(TrimRightView(s)); }

std::size_t Find(std::string_view s, std::string_view pattern, std::size_t from) {
  if (from > s.size()) return std::string_view::npos;
  // An empty view may have no storage at all, which memmem must not be given.
  if (pattern.empty()) return from;
  const std::string_view rest = s.substr(from);
  if (rest.size() < pattern.size()) return std::string_view::npos;
  const void* at = memmem(rest.data(), rest.size(), pattern.data(), pattern.size());
  return at == nullptr ? std::string_view::npos
                       : static_cast<std::size_t>(static_cast<const char*>(at) - s.data());
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = Find(s, from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(s.substr(pos));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // An ASCII letter's upper case is ASCII and no other character's is, so when
  // one side is ASCII the bytes compare with ASCII letter case ignored.
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) || ascii(b)) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiUpperChar(x) == AsciiUpperChar(y); });
  }
  return UpperCase(a) == UpperCase(b);
}

std::string AsciiUpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpperChar(c);
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiUpperCase(a) == AsciiUpperCase(b);
}

}  // namespace velnor::text
