/*
 * Finds and cuts elements in XML text by searching for tag strings, without building a tree.
 * ExtractXmlTagContent searches for the tag as given and, if asked, once more with a prefix taken
 * from the text; ExtractFirstXmlTagContent runs it over a list of candidate tags. An element that
 * is not found gives an empty string, the same as an empty element.
 */
#include "platform/xml/xml_tag_content.h"

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Byte position of the first "<" + tag followed by a blank or ">".
std::size_t FindStartTag(std::string_view xml, std::string_view tag) {
  const std::string open = "<" + std::string(tag);
  for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const std::size_t next = at + open.size();
    // The character after the name must end it, so a search for "item" passes over "<items>", and
    // "<item/>" does not match either.
    if (next < xml.size() && (xml[next] == '>' || IsXmlBlank(xml[next]))) return at;
  }
  return std::string_view::npos;
}

// False when the element is not there.
bool FindElement(std::string_view xml, std::string_view tag, bool wholeElement, bool ignoreCase,
                 std::string& result) {
  // Upper-casing keeps byte positions, so they hold in the original XML.
  std::string foldedXml;
  std::string foldedTag;
  std::string_view searched = xml;
  std::string_view name = tag;
  if (ignoreCase) {
    foldedXml = text::UpperCase(xml);
    foldedTag = text::UpperCase(tag);
    searched = foldedXml;
    name = foldedTag;
  }
  const std::size_t start = FindStartTag(searched, name);
  if (start == std::string_view::npos) return false;
  const std::size_t startEnd = searched.find('>', start);
  if (startEnd == std::string_view::npos) return false;
  const std::size_t contentStart = startEnd + 1;
  // The pattern leaves out the "<", so `closeAt` is one past the end of the content. In
  // "<a>hi</a>" the content starts at 3 and `closeAt` is 6, which gives the two bytes from 3 to 5;
  // the whole element is 6 + 3 - 0 = 9 bytes.
  const std::string close = "/" + std::string(name) + ">";
  const std::size_t closeAt = searched.find(close, contentStart);
  if (closeAt == std::string_view::npos) return false;
  if (wholeElement) {
    result = std::string(xml.substr(start, closeAt + close.size() - start));
  } else {
    const std::size_t contentEnd = closeAt - 1;  // the "<" of the closing tag
    result = contentEnd > contentStart ? std::string(xml.substr(contentStart, contentEnd - contentStart)) : "";
  }
  return true;
}

}  // namespace

std::string ExtractXmlTagContent(std::string_view xml, std::string_view tag, bool wholeElement,
                                 bool ignoreCase, bool retryWithPrefix) {
  if (tag.empty()) return "";
  std::string result;
  if (FindElement(xml, tag, wholeElement, ignoreCase, result)) return result;
  if (!retryWithPrefix) return "";

  // Takes the prefix from the first ":tag" in the text, matching case even when `ignoreCase` is
  // set. For "Body" in "<s:Body>" the colon is at 2 and the "<" at 0, so the second search is for
  // "s:Body". Passing false stops it from retrying again.
  const std::size_t colon = xml.find(":" + std::string(tag));
  if (colon == std::string_view::npos || colon == 0) return "";
  const std::size_t lt = xml.rfind('<', colon);
  if (lt == std::string_view::npos) return "";
  const std::string prefixed = std::string(xml.substr(lt + 1, colon - lt - 1)) + ":" + std::string(tag);
  return ExtractXmlTagContent(xml, prefixed, wholeElement, ignoreCase, false);
}

std::size_t FindEndTag(std::string_view xml, std::string_view tag, std::size_t from) {
  if (tag.empty()) return xml.find("</>", from);
  if (from > xml.size()) return std::string_view::npos;
  // Starting two bytes on leaves room for "</" at or after `from` and keeps `at - 2` from going
  // below zero. In "<a>x</a>" with `from` 3, the search starts at 5, finds "a" at 6 and returns 4.
  for (std::size_t at = xml.find(tag, from + 2); at != std::string_view::npos; at = xml.find(tag, at + 1)) {
    const std::size_t after = at + tag.size();
    if (xml.substr(at - 2, 2) == "</" && after < xml.size() && xml[after] == '>') return at - 2;
  }
  return std::string_view::npos;
}

std::string ExtractFirstXmlTagContent(const std::vector<std::string>& tags, std::string_view xml,
                                      bool wholeElement, bool ignoreCase, bool retryWithPrefix) {
  for (const std::string& tag : tags) {
    std::string content =
        text::Trim(ExtractXmlTagContent(xml, tag, wholeElement, ignoreCase, retryWithPrefix));
    // Content that is empty after trimming counts as missing, so the next tag gets its turn.
    if (!content.empty()) return content;
  }
  return "";
}

std::string RemoveMarkupTags(std::string_view text) {
  // "<" and ">" are single bytes in UTF-8, so the text is cut as it is.
  std::string out(text);
  std::size_t from = 0;
  for (;;) {
    const std::size_t lt = out.find('<', from);
    if (lt == std::string::npos) break;
    const std::size_t gt = out.find('>', lt);
    if (gt == std::string::npos) break;
    const std::size_t start = out.rfind('<', gt);  // the innermost "<"
    out.erase(start, gt + 1 - start);
    // Each pass removes at least "<" and ">", so the loop ends. An earlier unmatched "<" is left
    // behind: "a<b<c>d" loses "<c>" and becomes "a<bd", and the search goes on from "d".
    from = start;
  }
  return out;
}

}  // namespace velnor
