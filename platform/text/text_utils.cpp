/*
 * Converts, measures, pads, searches, splits and filters text. The routines keep no state: they
 * read views and return new values, and only SplitToList writes through a parameter, adding to the
 * caller's list. Padding and cutting rest on TextLength and LeftChars, so "é" fills one column
 * although it takes two bytes. Searches run on bytes, and CharPosition turns a found offset into a
 * character position. WrapLines decodes its Windows-1252 input to code points, cuts it there and
 * encodes line by line, whereas RemoveAccents goes the other way and edits Windows-1252 bytes.
 */
#include "platform/text/text_utils.h"

#include <array>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace velnor {
namespace {

std::string Repeat(char32_t c, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) text::AppendUtf8(out, c);
  return out;
}

// 1-based character position of a byte offset, 0 for npos.
int CharPosition(std::string_view text, std::size_t byteOffset) {
  // npos has to be caught first: substr would take the whole text as the prefix and yield a
  // position one past its end.
  if (byteOffset == std::string_view::npos) return 0;
  return static_cast<int>(text::CharCount(text.substr(0, byteOffset))) + 1;
}

// Tests single bytes. With the ASCII classes used here that is enough for UTF-8: the bytes of a
// multi-byte character are all 0x80 or above, so they fail the test and the character is dropped
// whole.
template <typename Keep>
std::string Filter(std::string_view text, Keep keep) {
  std::string out;
  for (char c : text)
    if (keep(static_cast<unsigned char>(c))) out += c;
  return out;
}

template <typename Test>
bool AllChars(std::string_view text, Test test) {
  for (char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return true;
}

// Accent table for bytes 192-255 of Windows-1252.
constexpr std::string_view kAccentTable =
    "AAAAAAACEEEEIIII"   // 192-207
    "DNOOOOOx0UUUUYbB"   // 208-223
    "aaaaaaaceeeeiiii"   // 224-239
    "onooooo/0uuuuyby";  // 240-255

}  // namespace

std::string PassTextThrough(std::string_view text) { return std::string(text); }

std::string DecodeToText(std::string_view bytes, bool utf8) {
  return utf8 ? DecodeUtf8OrAnsi(bytes) : DecodeAnsiBytes(bytes);
}

std::string DecodeUtf8OrAnsi(std::string_view bytes) {
  // The order matters: Windows-1252 decoding accepts any bytes, so the stricter UTF-8 check must
  // come first. Windows-1252 bytes that happen to form valid UTF-8 are therefore read as UTF-8.
  if (!bytes.empty() && text::IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeAnsiBytes(bytes);
}

std::string DecodeAnsiBytes(std::string_view bytes) { return text::AnsiToUtf8(bytes); }
std::string EncodeAnsiBytes(std::string_view text) { return text::Utf8ToAnsi(text); }
std::string EncodeUtf8Bytes(std::string_view text) { return std::string(text); }

std::string PassThroughAnsiCodePage(std::string_view text) {
  return text::AnsiToUtf8(text::Utf8ToAnsi(text));
}

std::string ByteToAnsiChar(unsigned char byte) {
  std::string out;
  text::AppendUtf8(out, text::AnsiByteToChar(byte));
  return out;
}

int TextLength(std::string_view text) { return static_cast<int>(text::CharCount(text)); }

std::string LeftChars(std::string_view text, int count) {
  // A negative count becomes 0 here, because converted to the unsigned parameter it would turn
  // into a huge count and keep the whole text.
  return std::string(text::LeftChars(text, count < 0 ? 0 : count));
}

std::string LeftCharsKeepingReferences(std::string_view text, int count) {
  std::string cut = LeftChars(text, count);
  // Only the last "&" can begin a reference that the cut splits. If a ";" follows it within the
  // cut, nothing was split and the cut stands.
  const std::size_t amp = cut.rfind('&');
  if (amp == std::string::npos || cut.find(';', amp) != std::string::npos) return cut;
  // The reference's name: letters and digits, "#" and digits, or "#x" and hex digits.
  std::size_t end = amp + 1;
  bool (*isNameChar)(char32_t) = IsAsciiLetterOrDigit;
  if (end < text.size() && text[end] == '#') {
    ++end;
    isNameChar = IsAsciiDigit;
    if (end < text.size() && (text[end] == 'x' || text[end] == 'X')) {
      ++end;
      isNameChar = IsHexDigit;
    }
  }
  const std::size_t nameStart = end;
  while (end < text.size() && isNameChar(static_cast<unsigned char>(text[end]))) ++end;
  // The name is read on in the full text, past the cut. "a&amp;b" cut to 3 gives "a&a"; the scan
  // reaches the ";" and the result shrinks to "a". "AT&T x" cut to 4 stays "AT&T", since a blank
  // ends the name.
  const bool reference = end > nameStart && end < text.size() && text[end] == ';';
  if (reference) cut.resize(amp);
  return cut;
}

std::string PadRight(std::string_view text, int width, char32_t fill) {
  if (width < 0) width = 0;
  const int length = TextLength(text);
  if (length >= width) return LeftChars(text, width);
  return std::string(text) + Repeat(fill, width - length);
}

std::string PadLeft(std::string_view text, int width, char32_t fill) {
  if (width < 0) width = 0;
  const int length = TextLength(text);
  if (length >= width) return LeftChars(text, width);
  return Repeat(fill, width - length) + std::string(text);
}

std::string PadLeftWithZeros(std::string_view text, int width) {
  // Blanks around the text are trimmed first, so they do not count towards the width: " 7 " at
  // width 3 gives "007".
  return PadLeft(text::TrimView(text), width, U'0');
}

std::string IntToZeroPaddedStr(std::int64_t value, int width) {
  return PadLeftWithZeros(std::to_string(value), width);
}

std::string PadLeftWithZerosKeepLong(std::string_view text, std::uint8_t width) {
  const int length = TextLength(text);
  if (length >= width) return std::string(text);
  return std::string(width - length, '0') + std::string(text);
}

std::string MakeSpaces(int count) { return std::string(count > 0 ? count : 0, ' '); }

std::string RemoveLeadingZeros(std::string_view text) {
  std::size_t i = 0;
  while (i + 1 < text.size() && text[i] == '0') ++i;
  return std::string(text.substr(i));
}

std::string JustifyAtSeparator(std::string_view text, int width, char32_t separator,
                               char32_t fill, bool trim) {
  // Cutting to the width first keeps the room to be shared out below from going negative.
  std::u32string chars = text::DecodeUtf8Lenient(text::LeftChars(text, width < 0 ? 0 : width));
  if (separator == fill) {
    // Inserted fill characters must not be taken for separators.
    for (char32_t& c : chars)
      if (c == separator) c = 0xFF;
    separator = 0xFF;
  }
  int n = 0;
  for (char32_t c : chars) n += c == separator;
  // Leaves before the division by n below, which needs at least one separator.
  if (n == 0) return PadRight(text::EncodeUtf8(chars), width, fill);
  if (trim) chars = text::DecodeUtf8Lenient(text::TrimView(text::EncodeUtf8(chars)));

  const int length = static_cast<int>(chars.size());
  const int total = width - (length - n);
  const int each = total / n;
  // The remainder goes to the rightmost separators. "a b c" at width 8 has 3 other characters and
  // 2 separators: total 5, each 2, extra 1, so with fill "." and no trimming the result is
  // "a..b...c".
  const int extra = total - each * n;  // one more each for the last `extra` separators
  std::u32string out;
  int index = 0;
  for (char32_t c : chars) {
    if (c != separator) {
      out += c;
      continue;
    }
    ++index;
    out.append(each + (index > n - extra ? 1 : 0), fill);
  }
  return text::EncodeUtf8(out);
}

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, bool include) {
  // An empty marker is never found, as with the platform's search.
  if (startMarker.empty() || endMarker.empty()) return {};
  const std::size_t start = text.find(startMarker);
  if (start == std::string_view::npos) return {};
  const std::size_t after = start + startMarker.size();
  // The search starts behind the start marker, so both markers may be the same: "'a'" with "'"
  // twice gives "a".
  const std::size_t end = text.find(endMarker, after);
  if (end == std::string_view::npos) return {};
  if (include) return std::string(text.substr(start, end + endMarker.size() - start));
  return std::string(text.substr(after, end - after));
}

std::string DeleteAllOccurrences(std::string_view sub, std::string_view text) {
  return text::ReplaceAll(text, sub, "");
}

std::string UseDefaultIfEmpty(std::string_view text, std::string_view fallback, bool trim) {
  const std::string_view checked = trim ? text::TrimView(text) : text;
  // Trimming serves only the emptiness test; a text that is not empty comes back with its blanks.
  return std::string(checked.empty() ? fallback : text);
}

int FindLastOccurrence(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  return CharPosition(text, text.rfind(sub));
}

int CountOccurrences(std::string_view text, std::string_view sub) {
  if (sub.empty()) return 0;
  int count = 0;
  // Moves on by one character, not by the length of the match, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (std::size_t pos = text.find(sub); pos != std::string_view::npos;
       pos = text.find(sub, pos + text::CharByteLength(text, pos)))
    ++count;
  return count;
}

std::string DetectSeparator(std::string_view text, std::string_view candidates) {
  if (candidates.empty()) candidates = ";,|";
  // The order of the candidates decides, not their place in the text: "a,b;c" with the default
  // list gives ";".
  for (std::size_t pos = 0; pos < candidates.size();) {
    const std::size_t len = text::CharByteLength(candidates, pos);
    const std::string_view candidate = candidates.substr(pos, len);
    if (text.find(candidate) != std::string_view::npos) return std::string(candidate);
    pos += len;
  }
  return " ";
}

int SplitToList(std::string_view text, char delimiter, std::vector<std::string>& list,
                char quote) {
  if (text.empty()) return 0;
  int count = 0;
  std::size_t i = 0;
  while (true) {
    std::string piece;
    // A quote has its special meaning only as the first character of a piece. With ";" as
    // delimiter, "\"a;b\";c" gives "a;b" and "c". A quote that is never closed takes the rest of
    // the text. Passing '\0' as quote turns quoting off.
    if (quote != '\0' && i < text.size() && text[i] == quote) {
      // Quoted: a doubled quote stands for one; ends at the closing quote.
      for (++i; i < text.size(); ++i) {
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            piece += quote;
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          piece += text[i];
        }
      }
    } else {
      // npos is the largest size value, so min turns "no further delimiter" into the end of the
      // text.
      const std::size_t end = std::min(text.find(delimiter, i), text.size());
      piece = std::string(text.substr(i, end - i));
      i = end;
    }
    list.push_back(std::move(piece));
    ++count;
    if (i >= text.size()) break;
    if (text[i] == delimiter) {
      ++i;
      // Without this case the loop would go round once more only through the general path; here
      // "a;" gives "a" and "", and the count is 2.
      if (i == text.size()) {  // a trailing delimiter ends with an empty piece
        list.emplace_back();
        ++count;
        break;
      }
    }
  }
  return count;
}

std::string ReplaceLineBreaks(std::string_view text, std::string_view marker) {
  if (text::TrimView(text).empty()) return std::string(text);
  // CR LF must go first, or the pair would become two breaks. Since all breaks are LF before the
  // marker goes in, a marker that itself contains CR or LF is not replaced again.
  std::string out = text::ReplaceAll(text::ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
  if (marker != "\n") out = text::ReplaceAll(out, "\n", marker);
  return out;
}

std::string WrapLines(std::string_view bytes, int columns, int lineLimit, bool pad) {
  if (columns < 1) columns = 1;
  // Code points let a column be one index step. The decoded string must outlive the loop, because
  // rest is only a view into it.
  const std::u32string all =
      text::DecodeUtf8Lenient(text::ReplaceAll(text::AnsiToUtf8(bytes), "\r\n", "\n"));
  std::u32string_view rest = all;
  std::string result;
  int lines = 0;
  while ((lineLimit == 0 || lines < lineLimit) && !rest.empty()) {
    const std::size_t lf = rest.find(U'\n');
    std::size_t p = lf == std::u32string_view::npos ? 0 : lf + 1;  // 1-based
    // p is the 1-based position just behind the line. A break directly after a full line still
    // belongs to it: with 3 columns, "abc\nd" has its LF at p = 4 and gives "abc" and "d", with no
    // empty line between.
    if (p == 0 || p > static_cast<std::size_t>(columns) + 1)
      p = std::min(rest.size(), static_cast<std::size_t>(columns)) + 1;
    // Keep an opening "<" or "</" with the tag that follows it.
    if ((p >= 2 && rest[p - 2] == U'<') || (p >= 3 && rest[p - 3] == U'<' && rest[p - 2] == U'/'))
      p += 2;
    // p may have been moved past the end by the tag rule, so the length is clipped to what is
    // left.
    const std::size_t lineLength = std::min(p - 1, rest.size());
    std::string line = text::EncodeUtf8(rest.substr(0, lineLength));
    if (pad) line = PadRight(line, columns);
    result += text::Utf8ToAnsi(line) + "\n";
    ++lines;
    std::size_t next = lineLength;
    // Drops the break that ended this line; left in place, it would start the next round and
    // produce an extra empty line.
    if (next < rest.size() && p - 1 == next && rest[next] == U'\n') ++next;
    rest.remove_prefix(next);
  }
  // Reached with an empty result only when the loop wrote no line, as for an empty input; the
  // caller still gets one line.
  if (result.empty()) return (pad ? MakeSpaces(columns) : std::string()) + "\n";
  return result;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char32_t c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsBase64Char(char32_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '/'; }
bool IsAsciiLetterOrDigit(char32_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

bool IsDigitsOnly(std::string_view text) {
  // The empty text is refused here, whereas IsLettersAndDigitsOnly and IsHexDigitsOnly accept it,
  // because AllChars is true when there is nothing to test.
  return !text.empty() && AllChars(text, IsAsciiDigit);
}
bool IsLettersAndDigitsOnly(std::string_view text) { return AllChars(text, IsAsciiLetterOrDigit); }
bool IsHexDigitsOnly(std::string_view text) { return AllChars(text, IsHexDigit); }

bool IsBase64Text(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t end = text.size();
  // At most two "=" are taken off as padding. Any other "=" reaches IsBase64Char and fails, so
  // "====" is refused, as are blanks and line breaks inside the text.
  for (int i = 0; i < 2 && end > 0 && text[end - 1] == '='; ++i) --end;
  return AllChars(text.substr(0, end), IsBase64Char);
}

std::string KeepDigitsOnly(std::string_view text) { return Filter(text, IsAsciiDigit); }
std::string KeepLettersAndDigitsOnly(std::string_view text) {
  return Filter(text, IsAsciiLetterOrDigit);
}

unsigned char AccentedCharToAscii(unsigned char byte) {
  // The table starts at byte 192, hence the offset; lower bytes pass unchanged.
  return byte < 192 ? byte : static_cast<unsigned char>(kAccentTable[byte - 192]);
}

std::string RemoveAccents(std::string_view text) {
  std::string bytes = text::Utf8ToAnsi(text);
  for (char& c : bytes) {
    const unsigned char b = AccentedCharToAscii(static_cast<unsigned char>(c));
    // Other bytes, such as a tab or the euro sign's 0x80, become a blank instead of vanishing. One
    // character stays one character, so column positions hold.
    const bool kept = b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126);
    c = kept ? static_cast<char>(b) : ' ';
  }
  return PassTextThrough(text::AnsiToUtf8(bytes));
}

}  // namespace velnor
