/*
 * Decodes, encodes, counts, cuts and case-maps UTF-8 text. DecodeAt is the one place that judges
 * whether a sequence is valid; the readers build on it, directly or through CharByteLength and
 * NextChar, which step over an invalid byte as one character so that loops keep advancing.
 * AsciiRun lets validation, counting and offset searches pass over plain ASCII without decoding
 * it. Cutting works by turning a character index into a byte offset first, and the views it
 * returns point into the caller's text, which must outlive them.
 */
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/text/ascii_case.h"

namespace velnor::text {
namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one valid sequence at pos; returns its length, or 0 when invalid.
std::size_t DecodeAt(std::string_view s, std::size_t pos, char32_t& cp) {
  // pos must lie inside the text, as the first byte is read without a test.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char b0 = at(0);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and this test must precede the reads of
  // its further bytes.
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if (!IsContinuation(at(i))) return 0;
    cp = (cp << 6) | (at(i) & 0x3F);
  }
  // min rejects overlong forms: C0 80 would decode to 0, below the 0x80 that two bytes must reach.
  // By contrast C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::size_t AsciiRun(std::string_view s, std::size_t pos) {
  // The top bit of each of the eight bytes. The mask is the same in any byte order, so the loaded
  // words need no swapping.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::size_t start = pos;
  std::uint64_t word;
  // Four words a test over long texts, then a word a test.
  for (std::uint64_t words[4]; pos + sizeof words <= s.size(); pos += sizeof words) {
    std::memcpy(words, s.data() + pos, sizeof words);
    // This tells only that a non-ASCII byte lies somewhere in the 32. pos stays put, and the finer
    // loops below find the exact place.
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
  }
  for (; pos + sizeof word <= s.size(); pos += sizeof word) {
    std::memcpy(&word, s.data() + pos, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  // Past a clean last full word, the bytes left are read as the text's last
  // eight, some of them read again.
  if (pos + sizeof word > s.size() && pos < s.size() && s.size() >= sizeof word) {
    std::memcpy(&word, s.data() + s.size() - sizeof word, sizeof word);
    if ((word & kHighBits) == 0) return s.size() - start;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos - start;
}

std::size_t CharByteLength(std::string_view s, std::size_t pos) {
  char32_t cp;
  const std::size_t len = DecodeAt(s, pos, cp);
  return len == 0 ? 1 : len;
}

char32_t NextChar(std::string_view s, std::size_t& pos) {
  char32_t cp;
  const std::size_t len = DecodeAt(s, pos, cp);
  if (len == 0) {
    ++pos;
    return kReplacementChar;
  }
  pos += len;
  return cp;
}

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  char32_t cp;
  // The step runs after pos has moved past the decoded character, so DecodeAt is called only at
  // non-ASCII bytes.
  for (std::size_t pos = AsciiRun(s, 0); pos < s.size(); pos += AsciiRun(s, pos)) {
    const std::size_t len = DecodeAt(s, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::optional<std::u32string> DecodeUtf8Strict(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  char32_t cp;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t len = DecodeAt(s, pos, cp);
    if (len == 0) return std::nullopt;
    out += cp;
    pos += len;
  }
  return out;
}

std::u32string DecodeUtf8Lenient(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) out += NextChar(s, pos);
  return out;
}

std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); ++count) {
    const std::size_t ascii = AsciiRun(s, pos);
    if (ascii > 0) {
      pos += ascii;
      // The loop's own ++count adds the last one: for "abé" the run of 2 adds 1 here and 1 there,
      // then "é" makes 3.
      count += ascii - 1;
    } else {
      pos += CharByteLength(s, pos);
    }
  }
  return count;
}

std::size_t ByteOffsetOfChar(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  while (pos < s.size() && index > 0) {
    // The run is looked for no further than the characters still wanted.
    const std::string_view window = index < s.size() - pos ? s.substr(0, pos + index) : s;
    // The window ends at pos + index, so the run cannot exceed index and the unsigned subtraction
    // below cannot wrap.
    const std::size_t ascii = AsciiRun(window, pos);
    if (ascii > 0) {
      pos += ascii;
      index -= ascii;
    } else {
      pos += CharByteLength(s, pos);
      --index;
    }
  }
  return pos;
}

std::string_view LeftChars(std::string_view s, std::size_t count) {
  return s.substr(0, ByteOffsetOfChar(s, count));
}

std::string_view MidChars(std::string_view s, std::size_t start, std::size_t count) {
  // A start past the end gives the offset s.size(), for which substr returns an empty view rather
  // than throwing.
  const std::string_view rest = s.substr(ByteOffsetOfChar(s, start));
  return count == std::string_view::npos ? rest : LeftChars(rest, count);
}

char32_t UpperChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c < 0x80) return c;
  // Latin-1: à..þ (not ÷) to À..Þ; ÿ to Ÿ. ß and µ have no same-length capital here.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs (capital even, small odd), except the ranges that pair the other way.
  if (c >= 0x100 && c <= 0x17F) {
    const bool oddIsCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Here the capital comes just before its small letter on an odd value: U+013A goes to U+0139,
    // while elsewhere U+0101 goes to U+0100.
    if (oddIsCapital) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

char32_t LowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    const bool oddIsCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // U+0130 is left alone because its small letter is the one-byte i.
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddIsCapital) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

namespace {

template <typename Map>
std::string MapChars(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t start = pos;
    const char32_t c = NextChar(s, pos);
    // A genuine U+FFFD takes three bytes, so a length of 1 marks a malformed byte. Writing U+FFFD
    // for it would lose the byte and shift later positions.
    if (c == kReplacementChar && pos - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80)
      out += s[start];  // keep a malformed byte as it is
    else
      AppendUtf8(out, map(c));
  }
  return out;
}

}  // namespace

std::string UpperCase(std::string_view s) {
  // Most texts upper-cased are tags and codes, ASCII all through.
  if (AsciiRun(s, 0) != s.size()) return MapChars(s, UpperChar);
  std::string out(s);
  for (char& c : out) c = AsciiUpperChar(c);
  return out;
}
std::string LowerCase(std::string_view s) { return MapChars(s, LowerChar); }

}  // namespace velnor::text
