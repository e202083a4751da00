/*
 * Picks the schema file for a layout version and cuts one element out of written XML by plain text
 * search, without a parser. ElementText takes the first opening tag that FindOpening accepts, then
 * walks the openings and closings behind it with a depth count until the matching closing tag.
 * Nothing is kept between calls.
 */
#include "tests/nfe/writer/note_schema_helpers.h"

#include "tests/support/test_paths.h"

namespace velnor::test {

std::filesystem::path NoteSchema(double versao) {
  return versao >= 4 ? SchemasDir() / "PL_009_V4" / "nfe_v4.00.xsd"
                     : SchemasDir() / "PL_008i2" / "nfe_v3.10.xsd";
}

namespace {

// Position of the next "<tag" followed by ">", " " or "/" from `from`.
std::size_t FindOpening(std::string_view xml, std::string_view open, std::size_t from) {
  while ((from = xml.find(open, from)) != std::string_view::npos) {
    const std::size_t after = from + open.size();
    const char next = after < xml.size() ? xml[after] : '\0';
    // Checking the next character keeps a search for "<ICMS" from stopping at "<ICMSTot>".
    if (next == '>' || next == ' ' || next == '/') return from;
    from = after;
  }
  return from;
}

}  // namespace

std::string ElementText(std::string_view xml, std::string_view tag) {
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t begin = FindOpening(xml, open, 0);
  if (begin == std::string_view::npos) return {};
  const std::size_t tagEnd = xml.find('>', begin);
  if (tagEnd == std::string_view::npos) return {};
  if (xml[tagEnd - 1] == '/') return std::string(xml.substr(begin, tagEnd + 1 - begin));
  // Same-named groups may nest (an inner ICMS inside ICMS).
  int depth = 1;
  std::size_t at = tagEnd + 1;
  while (depth > 0) {
    const std::size_t nextOpen = FindOpening(xml, open, at);
    const std::size_t nextClose = xml.find(close, at);
    if (nextClose == std::string_view::npos) return {};
    // With no further opening, nextOpen is npos, the largest size_t, so the closing tag is handled
    // first.
    if (nextOpen < nextClose) {
      const std::size_t end = xml.find('>', nextOpen);
      if (xml[end - 1] != '/') ++depth;
      at = end + 1;
    } else {
      --depth;
      at = nextClose + close.size();
    }
  }
  return std::string(xml.substr(begin, at - begin));
}

}  // namespace velnor::test
