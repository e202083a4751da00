#pragma once

// The "<?xml ...?>" declaration of XML held as UTF-8 text.

#include <string>
#include <string_view>

namespace velnor {

inline constexpr std::string_view kUtf8XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Within the first 50 characters, in lower case, "encoding" and "utf-8" after it.
bool IsXmlDeclaredUtf8(std::string_view xml);

// The text as it is when declared UTF-8; otherwise the UTF-8 declaration in place
// of its own declaration, or in front when it has none. The rest of the text is
// kept byte for byte.
std::string ConvertXmlToUtf8(std::string_view xml);

// For a text declared UTF-8: the text without its first declaration (bytes that
// are not valid UTF-8 are read as Windows-1252). Any other text unchanged.
std::string ConvertXmlFromUtf8(std::string_view xml);
// The same, as a view of `xml` when it is a part of it, else of `converted`.
std::string_view ConvertXmlFromUtf8(std::string_view xml, std::string& converted);

// From the first "<?" through the next "?>"; empty when either is missing.
std::string GetXmlDeclaration(std::string_view xml);

// Without the first occurrence of its declaration, or every occurrence of that
// same declaration text when `all`.
std::string RemoveXmlDeclaration(std::string_view xml, bool all = false);

// The declaration in front when it begins with "<?" and ends with "?>" and the
// text has none.
std::string AddXmlDeclarationIfMissing(std::string_view xml, std::string_view declaration);

}  // namespace velnor
