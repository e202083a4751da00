#pragma once

// Windows-1252 ("ANSI") exactly as Windows maps it: all 256 bytes decode, the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1
// controls of the same value and back.

#include <string>
#include <string_view>

namespace velnor::text {

inline constexpr char kAnsiDefaultChar = '?';

char32_t AnsiByteToChar(unsigned char byte);
// The byte of a character, or -1 when the code page lacks it.
int CharToAnsiByte(char32_t c);

// Windows-1252 bytes to UTF-8 text (exact).
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 text to Windows-1252 bytes; a character the code page lacks becomes "?".
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace velnor::text
