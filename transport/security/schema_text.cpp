#include "transport/security/schema_text.h"

#include <algorithm>
#include <string_view>

namespace velnor::xmlsign {
namespace {

// The markup that never holds an element, as its opening and closing text.
constexpr std::pair<std::string_view, std::string_view> kOpaque[] = {
    {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};

// The end of the opaque markup starting at `at`, or npos when `at` starts none
// (or when it is not closed: `unclosed` then tells).
std::size_t OpaqueEnd(std::string_view text, std::size_t at, bool& unclosed) {
  for (const auto& [open, close] : kOpaque) {
    if (text.compare(at, open.size(), open) != 0) continue;
    const std::size_t end = text.find(close, at + open.size());
    unclosed = end == std::string_view::npos;
    return unclosed ? std::string_view::npos : end + close.size();
  }
  return std::string_view::npos;
}

// The annotation element's name at `at` ("<xs:annotation" followed by a blank,
// "/" or ">"), empty when none starts there.
std::string_view AnnotationAt(std::string_view text, std::size_t at) {
  for (std::string_view name : {"xs:annotation", "xsd:annotation"}) {
    if (text.compare(at + 1, name.size(), name) != 0) continue;
    const std::size_t next = at + 1 + name.size();
    if (next < text.size() && std::string_view(" \t\r\n/>").find(text[next]) != std::string_view::npos)
      return name;
  }
  return {};
}

// The end of the element starting at `at` named `name`: past its end tag, or
// past its start tag when it closes itself; npos when it does not end.
std::size_t ElementEnd(std::string_view text, std::size_t at, std::string_view name) {
  const std::size_t tagEnd = text.find('>', at);
  if (tagEnd == std::string_view::npos) return tagEnd;
  if (text[tagEnd - 1] == '/') return tagEnd + 1;
  for (std::size_t pos = tagEnd + 1; (pos = text.find('<', pos)) != std::string_view::npos;) {
    bool unclosed = false;
    if (const std::size_t opaque = OpaqueEnd(text, pos, unclosed); opaque != std::string_view::npos) {
      pos = opaque;
      continue;
    }
    if (unclosed) return std::string_view::npos;
    if (text.compare(pos + 1, 1, "/") == 0 && text.compare(pos + 2, name.size(), name) == 0) {
      std::size_t end = pos + 2 + name.size();
      while (end < text.size() && std::string_view(" \t\r\n").find(text[end]) != std::string_view::npos) ++end;
      if (end < text.size() && text[end] == '>') return end + 1;
    }
    ++pos;
  }
  return std::string_view::npos;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string SchemaWithoutDocumentation(std::string text) {
  const std::string_view all(text);
  // UTF-16 (a byte-order mark or a NUL) is left to the parser as it is.
  if (all.find('\0') != std::string_view::npos || all.starts_with("\xFE\xFF") || all.starts_with("\xFF\xFE"))
    return text;
  std::string kept;
  kept.reserve(text.size());
  // Text before the first markup, and each run of text after markup, is kept
  // unless it is only blanks.
  auto keepText = [&](std::size_t from, std::size_t to) {
    const std::string_view run = all.substr(from, to - from);
    if (std::any_of(run.begin(), run.end(), [](char c) { return !Blank(c); })) kept.append(run);
  };
  std::size_t pos = all.find('<');
  keepText(0, pos == std::string_view::npos ? all.size() : pos);
  while (pos != std::string_view::npos) {
    bool unclosed = false;
    std::size_t end = OpaqueEnd(all, pos, unclosed);
    if (unclosed) return text;
    if (end == std::string_view::npos) {
      const std::string_view name = AnnotationAt(all, pos);
      end = name.empty() ? all.find('>', pos) : ElementEnd(all, pos, name);
      if (end == std::string_view::npos) return text;
      if (name.empty()) kept.append(all.substr(pos, ++end - pos));
    } else {
      kept.append(all.substr(pos, end - pos));
    }
    pos = all.find('<', end);
    keepText(end, pos == std::string_view::npos ? all.size() : pos);
  }
  return kept;
}

}  // namespace velnor::xmlsign
