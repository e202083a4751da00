#pragma once

// Element contents picked from XML as plain text, with no parsing: for the
// program's own texts (a note's XML, an event taken from an answer already
// read). Answers of web services are not searched so: they are parsed.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// The content of the first element `tag` (its start tag: "<" + tag followed by a
// blank or ">"), up to the first closing tag after it; with `wholeElement` the
// element with its tags. With `ignoreCase` the tag matches in any case. With
// `retryWithPrefix`, when the element is not found, the search runs once more with
// the namespace prefix written before the first ":" + tag of the XML. Empty when
// absent.
std::string ExtractXmlTagContent(std::string_view xml, std::string_view tag,
                                 bool wholeElement = false, bool ignoreCase = false,
                                 bool retryWithPrefix = false);

// Where the first "</" + tag + ">" at or after `from` starts, as
// xml.find("</" + tag + ">", from) gives it, found by the tag's name: in a
// document its first letter is rarer than "<". npos when there is none.
std::size_t FindEndTag(std::string_view xml, std::string_view tag, std::size_t from = 0);

// The first non-empty result, trimmed, of ExtractXmlTagContent over `tags` in order.
std::string ExtractFirstXmlTagContent(const std::vector<std::string>& tags, std::string_view xml,
                                      bool wholeElement = false, bool ignoreCase = false,
                                      bool retryWithPrefix = false);

// The text without its tags: each "<" ... ">" goes, the innermost "<" before a ">"
// starting the tag; a "<" with no ">" after it and the rest stay.
std::string RemoveMarkupTags(std::string_view text);

}  // namespace velnor
