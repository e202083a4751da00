#pragma once

// XML entities: escaping text for XML and decoding the entities back.

#include <string>
#include <string_view>

namespace velnor {

// With `decode`: the bytes become text (UTF-8 when `utf8`, falling back to
// Windows-1252, else Windows-1252) and the XML entities and the named entities of
// the accented letters are replaced, "&amp;" first (so "&amp;lt;" ends as "<").
// Without: the Windows-1252 bytes become text with & < > " ' escaped.
std::string ConvertXmlEntities(std::string_view data, bool decode, bool utf8);

// The text with & < > " ' escaped as "&amp;", "&lt;", "&gt;", "&quot;", "&#39;";
// every other byte kept.
std::string EscapeXmlText(std::string_view text);

}  // namespace velnor
