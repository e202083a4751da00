#pragma once

// Text routines shared by the components. A text is UTF-8; a "byte string"
// holds Windows-1252 bytes unless a routine says UTF-8. Positions are 1-based and
// widths count characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// Every message literal of the fiscal components passes through here unchanged.
std::string PassTextThrough(std::string_view text);

// Code pages and byte strings.
std::string DecodeToText(std::string_view bytes, bool utf8);
// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::string DecodeUtf8OrAnsi(std::string_view bytes);
std::string DecodeAnsiBytes(std::string_view bytes);
std::string EncodeAnsiBytes(std::string_view text);
// The UTF-8 bytes as they are.
std::string EncodeUtf8Bytes(std::string_view text);
// Characters Windows-1252 lacks become "?".
std::string PassThroughAnsiCodePage(std::string_view text);
std::string ByteToAnsiChar(unsigned char byte);

// Length, cutting and filling.
int TextLength(std::string_view text);
std::string LeftChars(std::string_view text, int count);
// The first `count` characters, less a character reference ("&#39;", "&amp;",
// "&#x2F;") that the cut would split: such a reference is left out whole.
std::string LeftCharsKeepingReferences(std::string_view text, int count);
// Always exactly `width` characters: filled on the right, or cut at the end.
std::string PadRight(std::string_view text, int width, char32_t fill = U' ');
// Always exactly `width` characters: filled on the left, or cut at the end.
std::string PadLeft(std::string_view text, int width, char32_t fill = U' ');
std::string PadLeftWithZeros(std::string_view text, int width);
std::string IntToZeroPaddedStr(std::int64_t value, int width);
// Zeros in front up to the width; a longer text stays whole.
std::string PadLeftWithZerosKeepLong(std::string_view text, std::uint8_t width);
std::string MakeSpaces(int count);
std::string RemoveLeadingZeros(std::string_view text);
// Spreads a line to exactly `width` characters by widening its separators.
std::string JustifyAtSeparator(std::string_view text, int width, char32_t separator,
                               char32_t fill, bool trim);

// Search, extraction and splitting.
std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, bool include = false);
std::string DeleteAllOccurrences(std::string_view sub, std::string_view text);
std::string UseDefaultIfEmpty(std::string_view text, std::string_view fallback,
                              bool trim = true);
int FindLastOccurrence(std::string_view sub, std::string_view text);
int CountOccurrences(std::string_view text, std::string_view sub);
// The first of `candidates` (default ";,|") found in the text, else a blank.
std::string DetectSeparator(std::string_view text, std::string_view candidates = "");
// Appends the pieces of `text` split at `delimiter` (blanks do not split; quoted
// pieces keep delimiters) and returns their number; 0 for an empty text.
int SplitToList(std::string_view text, char delimiter, std::vector<std::string>& list,
                char quote = '"');
std::string ReplaceLineBreaks(std::string_view text, std::string_view marker);
// Breaks a Windows-1252 byte string into lines of `columns`, each ending in LF.
std::string WrapLines(std::string_view bytes, int columns, int lineLimit = 0, bool pad = false);

// Character classes (ASCII only) and filters.
bool IsAsciiLetter(char32_t c);
bool IsAsciiDigit(char32_t c);
bool IsHexDigit(char32_t c);
bool IsBase64Char(char32_t c);
bool IsAsciiLetterOrDigit(char32_t c);
bool IsDigitsOnly(std::string_view text);
bool IsLettersAndDigitsOnly(std::string_view text);
bool IsHexDigitsOnly(std::string_view text);
bool IsBase64Text(std::string_view text);
std::string KeepDigitsOnly(std::string_view text);
std::string KeepLettersAndDigitsOnly(std::string_view text);
unsigned char AccentedCharToAscii(unsigned char byte);
// Printable ASCII plus BS, LF and CR; accented letters lose their accents.
std::string RemoveAccents(std::string_view text);

}  // namespace velnor
