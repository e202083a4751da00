#pragma once

// Text is UTF-8 in std::string. A "character" is one Unicode code point; a byte
// that does not start a valid sequence counts as one character of its own, so
// that counting and cutting never split or drop bytes of malformed input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velnor::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Byte length of the character that starts at `pos` (1 for an invalid byte).
std::size_t CharByteLength(std::string_view s, std::size_t pos);

// The number of ASCII bytes from pos on, counted eight at a time while it can:
// most texts are ASCII but for a few letters.
std::size_t AsciiRun(std::string_view s, std::size_t pos);

// Decodes the character at `pos`, advancing `pos`; an invalid byte gives U+FFFD.
char32_t NextChar(std::string_view s, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view chars);

bool IsValidUtf8(std::string_view s);
// The code points of valid UTF-8 (no overlongs, surrogates or values above U+10FFFF).
std::optional<std::u32string> DecodeUtf8Strict(std::string_view s);
// Every invalid byte becomes U+FFFD.
std::u32string DecodeUtf8Lenient(std::string_view s);

// Number of characters.
std::size_t CharCount(std::string_view s);
// Byte offset of the character numbered `index` (0-based); the size when past the end.
std::size_t ByteOffsetOfChar(std::string_view s, std::size_t index);
// The first `count` characters.
std::string_view LeftChars(std::string_view s, std::size_t count);
// `count` characters from character `start` (0-based), clipped to the text.
std::string_view MidChars(std::string_view s, std::size_t start,
                          std::size_t count = std::string_view::npos);

// Upper and lower case of one character, always a character of the same UTF-8
// length, so positions found in a case-folded copy hold in the original.
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

}  // namespace velnor::text
