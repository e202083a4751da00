#include "transport/security/schema_messages.h"

#include <string_view>

namespace velnor {
namespace {

// "Element '{namespace}name': ..." -> "name"; empty when the message names none.
std::string ElementOf(std::string_view message) {
  constexpr std::string_view kElement = "Element '";
  if (!message.starts_with(kElement)) return "";
  const std::size_t end = message.find("': ", kElement.size());
  if (end == std::string_view::npos) return "";
  std::string_view name = message.substr(kElement.size(), end - kElement.size());
  if (const std::size_t brace = name.rfind('}'); brace != std::string_view::npos) name.remove_prefix(brace + 1);
  return std::string(name);
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

std::string SchemaErrorMessage(const xmlError& error) {
  std::string library = Text(error.message);
  while (!library.empty() && (library.back() == '\n' || library.back() == '\r')) library.pop_back();
  // The library gives the text's length and the facet's as the error's last
  // two texts (after the text itself, which it may leave out).
  const char* rule = error.code == XML_SCHEMAV_CVC_MINLENGTH_VALID   ? "o mínimo é"
                     : error.code == XML_SCHEMAV_CVC_MAXLENGTH_VALID ? "o máximo é"
                     : error.code == XML_SCHEMAV_CVC_LENGTH_VALID    ? "deve ter"
                                                                     : nullptr;
  const std::string element = ElementOf(library);
  if (rule == nullptr || element.empty() || error.str1 == nullptr || error.str2 == nullptr) return library;
  const bool textGiven = error.str3 != nullptr;
  const std::string length = Text(textGiven ? error.str2 : error.str1);
  const std::string allowed = Text(textGiven ? error.str3 : error.str2);
  return "O campo " + element + " tem " + length + " caracteres; " + rule + " " + allowed + ".";
}

}  // namespace velnor
