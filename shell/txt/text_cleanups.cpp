// Text clean-ups of the send input's field readers.

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

constexpr std::u32string_view kAccented = U"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ";
constexpr std::u32string_view kPlain = U"aaeouaoaeioucuAAEOUAOAEIOUCU";
// With the signs that RemoveAccentsAndExtraBlanks also replaces.
constexpr std::u32string_view kAccentedAndSigns = U"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ°ªº€";
constexpr std::u32string_view kPlainAndSigns = U"aaeouaoaeioucuAAEOUAOAEIOUCUoaoe";
// Dropped from descriptions; "*" is the only ASCII one.
constexpr std::u32string_view kDescriptionSigns = U"°ªº*€";

static_assert(kAccented.size() == kPlain.size());
static_assert(kAccentedAndSigns.size() == kPlainAndSigns.size());

std::string ReplaceChars(std::string_view text, std::u32string_view from, std::u32string_view to) {
  // Without an ASCII character to replace, ASCII runs are copied whole.
  const bool asciiKept = std::none_of(from.begin(), from.end(), [](char32_t c) { return c < 0x80; });
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (const std::size_t run = asciiKept ? text::AsciiRun(text, pos) : 0; run > 0) {
      out.append(text.substr(pos, run));
      pos += run;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = text::NextChar(text, pos);
    const std::size_t at = from.find(c);
    if (at == std::u32string_view::npos)
      out.append(text.substr(start, pos - start));
    else
      text::AppendUtf8(out, to[at]);
  }
  return out;
}

// Ten passes: every run of 11 blanks becomes one blank, then every run of 10, and
// so on down to 2.
std::string ShortenBlankRuns(std::string text) {
  if (text.find("  ") == std::string::npos) return text;
  for (std::size_t run = 11; run >= 2; --run) {
    if (text.find(std::string(run, ' ')) == std::string::npos) continue;
    text = text::ReplaceAll(text, std::string(run, ' '), " ");
  }
  return text;
}

}  // namespace

std::string TxtReader::RemoveAccents(std::string_view text) {
  return ReplaceChars(text, kAccented, kPlain);
}

std::string TxtReader::RemoveAccentsAndExtraBlanks(std::string_view text) {
  return ShortenBlankRuns(ReplaceChars(text, kAccentedAndSigns, kPlainAndSigns));
}

std::string TxtReader::CleanUpDescription(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // Of the ASCII characters only "*" is dropped; the others stay as they are.
    if (const std::size_t run = text::AsciiRun(text, pos); run > 0) {
      std::string_view ascii = text.substr(pos, run);
      for (std::size_t star; (star = ascii.find('*')) != std::string_view::npos;
           ascii.remove_prefix(star + 1))
        out.append(ascii.substr(0, star));
      out.append(ascii);
      pos += run;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = text::NextChar(text, pos);
    // An apostrophe stays one: the XML writer escapes it.
    if (const std::size_t at = kAccented.find(c); at != std::u32string_view::npos)
      text::AppendUtf8(out, kPlain[at]);
    else if (kDescriptionSigns.find(c) == std::u32string_view::npos)
      out.append(text.substr(start, pos - start));
  }
  return ShortenBlankRuns(std::move(out));
}

}  // namespace velnor
