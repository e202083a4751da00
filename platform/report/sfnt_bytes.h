#pragma once

// Big-endian numbers of TrueType tables, read and written in place. Reads
// past the end answer 0: a short table then reads as empty.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor::report::sfnt {

inline std::uint32_t U16(std::string_view s, std::size_t at) {
  if (at + 2 > s.size()) return 0;
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) << 8) | static_cast<std::uint8_t>(s[at + 1]);
}
inline int S16(std::string_view s, std::size_t at) { return static_cast<std::int16_t>(U16(s, at)); }
inline std::uint32_t U32(std::string_view s, std::size_t at) { return (U16(s, at) << 16) | U16(s, at + 2); }

inline void Put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}
inline void Append16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v);
}
inline void Append32(std::string& s, std::uint32_t v) {
  Append16(s, v >> 16);
  Append16(s, v & 0xFFFF);
}

}  // namespace velnor::report::sfnt
