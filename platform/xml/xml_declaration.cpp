#include "platform/xml/xml_declaration.h"

#include "platform/text/replace_text_fast.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where `lower` (ASCII, lower case) starts in `text` from `from` on, ASCII
// letters compared in either case; npos when nowhere.
std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view lower, std::size_t from) {
  for (std::size_t at = from; at + lower.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < lower.size() && AsciiLower(text[at + k]) == lower[k]) ++k;
    if (k == lower.size()) return at;
  }
  return std::string_view::npos;
}

// Where "<?" and "?>" first stand from `from` on, looked for by their "?", far
// rarer in a document than "<" and ">".
std::size_t FindInstructionStart(std::string_view xml, std::size_t from) {
  for (std::size_t at = xml.find('?', from + 1); at != std::string_view::npos; at = xml.find('?', at + 1))
    if (xml[at - 1] == '<') return at - 1;
  return std::string_view::npos;
}

std::size_t FindInstructionEnd(std::string_view xml, std::size_t from) {
  for (std::size_t at = xml.find('?', from); at != std::string_view::npos; at = xml.find('?', at + 1))
    if (at + 1 < xml.size() && xml[at + 1] == '>') return at;
  return std::string_view::npos;
}

}  // namespace

bool IsXmlDeclaredUtf8(std::string_view xml) {
  // Lower case changes no other character into ASCII: comparing the ASCII
  // letters in either case finds what a search of the lower-cased text finds.
  const std::string_view head = text::LeftChars(xml, 50);
  const std::size_t encoding = FindIgnoringAsciiCase(head, "encoding", 0);
  return encoding != std::string_view::npos && FindIgnoringAsciiCase(head, "utf-8", encoding) != std::string_view::npos;
}

std::string ConvertXmlToUtf8(std::string_view xml) {
  if (IsXmlDeclaredUtf8(xml)) return std::string(xml);
  std::string_view body = text::TrimLeftView(xml);
  const bool hasDeclaration = body.starts_with("<?xml") && body.size() > 5 &&
                              (body[5] == '?' || static_cast<unsigned char>(body[5]) <= ' ');
  const std::size_t end = hasDeclaration ? body.find("?>") : std::string_view::npos;
  if (end == std::string_view::npos) body = xml;
  else body.remove_prefix(end + 2);
  std::string converted;
  converted.reserve(kUtf8XmlDeclaration.size() + body.size());
  converted += kUtf8XmlDeclaration;
  converted += body;
  return converted;
}

std::string ConvertXmlFromUtf8(std::string_view xml) {
  std::string converted;
  const std::string_view text = ConvertXmlFromUtf8(xml, converted);
  return text.data() == converted.data() ? std::move(converted) : std::string(text);
}

std::string_view ConvertXmlFromUtf8(std::string_view xml, std::string& converted) {
  if (!IsXmlDeclaredUtf8(xml)) return xml;
  // Valid UTF-8 whose declaration comes first loses only that.
  if (xml.starts_with("<?") && text::IsValidUtf8(xml)) {
    const std::size_t end = FindInstructionEnd(xml, 2);
    if (end != std::string_view::npos) return xml.substr(end + 2);
  }
  converted = RemoveXmlDeclaration(DecodeUtf8OrAnsi(xml));
  return converted;
}

std::string GetXmlDeclaration(std::string_view xml) {
  const std::size_t start = FindInstructionStart(xml, 0);
  if (start == std::string_view::npos) return "";
  const std::size_t end = FindInstructionEnd(xml, start + 2);
  if (end == std::string_view::npos) return "";
  return std::string(xml.substr(start, end + 2 - start));
}

std::string RemoveXmlDeclaration(std::string_view xml, bool all) {
  const std::string declaration = GetXmlDeclaration(xml);
  return ReplaceTextFast(xml, declaration, "", all ? TReplaceFlags{rfReplaceAll} : TReplaceFlags{0});
}

std::string AddXmlDeclarationIfMissing(std::string_view xml, std::string_view declaration) {
  if (declaration.starts_with("<?") && declaration.ends_with("?>") && GetXmlDeclaration(xml).empty())
    return std::string(declaration) + std::string(xml);
  return std::string(xml);
}

}  // namespace velnor
