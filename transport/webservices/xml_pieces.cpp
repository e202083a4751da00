/*
 * Picks attributes and elements out of XML text by plain string search, without parsing; both
 * functions return an empty string when nothing matches.
 */
#include "transport/webservices/xml_pieces.h"

namespace velnor {

std::string AttributeOfTag(std::string_view tag, std::string_view name) {
  // The leading space keeps "Id" from matching the end of a longer name such as "xId"; only
  // double-quoted values are found.
  const std::string wanted = " " + std::string(name) + "=\"";
  const std::size_t start = tag.find(wanted);
  if (start == std::string_view::npos) return {};
  const std::size_t from = start + wanted.size();
  const std::size_t end = tag.find('"', from);
  return end == std::string_view::npos ? std::string() : std::string(tag.substr(from, end - from));
}

std::string NthElement(std::string_view xml, std::string_view name, int n) {
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name) + ">";
  std::size_t from = 0;
  for (int found = 0;;) {
    const std::size_t start = xml.find(open, from);
    if (start == std::string_view::npos) return {};
    const std::size_t after = start + open.size();
    // The opening text is also the start of longer names: a search for "det" skips "<detPag>" here
    // without counting it.
    if (after < xml.size() && xml[after] != ' ' && xml[after] != '>') {
      from = after;
      continue;
    }
    const std::size_t end = xml.find(close, after);
    if (end == std::string_view::npos) return {};
    // Counting starts at 1, so n = 2 on "<a>1</a><a>2</a>" returns "<a>2</a>", tags included; n =
    // 0 matches nothing.
    if (++found == n) return std::string(xml.substr(start, end + close.size() - start));
    from = end + close.size();
  }
}

}  // namespace velnor
