/*
 * Translates between Windows-1252 bytes and UTF-8, using one table in both directions for the
 * bytes 0x80 to 0x9F, where the two code spaces differ.
 */
#include "platform/text/windows1252.h"

#include <array>

#include "platform/text/utf8.h"

namespace velnor::text {
namespace {

// Bytes 0x80-0x9F; every other byte is the code point of its own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t AnsiByteToChar(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

int CharToAnsiByte(char32_t c) {
  // Code points 0x80 to 0x9F must go through the table: U+0081 is found at its own place, but
  // U+0080 gives -1, since byte 0x80 belongs to U+20AC.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 8);
  for (std::size_t pos = 0; pos < ansi.size();) {
    const std::size_t ascii = AsciiRun(ansi, pos);
    out.append(ansi.substr(pos, ascii));
    pos += ascii;
    // The run stopped at a non-ASCII byte or at the end, so at most one byte is converted before
    // the next run.
    if (pos < ansi.size()) AppendUtf8(out, AnsiByteToChar(static_cast<unsigned char>(ansi[pos++])));
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      out += utf8[pos++];
      continue;
    }
    // NextChar turns an invalid byte into U+FFFD, which the table lacks, so malformed input also
    // ends as kAnsiDefaultChar.
    const int byte = CharToAnsiByte(NextChar(utf8, pos));
    out += byte < 0 ? kAnsiDefaultChar : static_cast<char>(byte);
  }
  return out;
}

}  // namespace velnor::text
