/*
 * Converts text to and from XML-escaped form by running an ordered table of replacements over the
 * whole string, one pair at a time. Each pass sees the output of the passes before it, so the
 * order of a table is part of the result. Decoding first turns the bytes into text; encoding hands
 * the decoded bytes to EscapeXmlText.
 */
#include "platform/text/xml_entities.h"

#include <array>
#include <utility>

#include "platform/text/replace_text_fast.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// In the order they are replaced.
constexpr std::array<Pair, 33> kDecodedEntities = {{
    {"&amp;", "&"},       {"&lt;", "<"},        {"&gt;", ">"},        {"&quot;", "\""},
    {"&#39;", "'"},       {"&#45;", "-"},       {"&aacute;", "á"},    {"&Aacute;", "Á"},
    {"&acirc;", "â"},     {"&Acirc;", "Â"},     {"&atilde;", "ã"},    {"&Atilde;", "Ã"},
    {"&agrave;", "à"},    {"&Agrave;", "À"},    {"&eacute;", "é"},    {"&Eacute;", "É"},
    {"&ecirc;", "ê"},     {"&Ecirc;", "Ê"},     {"&iacute;", "í"},    {"&Iacute;", "Í"},
    {"&oacute;", "ó"},    {"&Oacute;", "Ó"},    {"&otilde;", "õ"},    {"&Otilde;", "Õ"},
    {"&ocirc;", "ô"},     {"&Ocirc;", "Ô"},     {"&uacute;", "ú"},    {"&Uacute;", "Ú"},
    {"&uuml;", "ü"},      {"&Uuml;", "Ü"},      {"&ccedil;", "ç"},    {"&Ccedil;", "Ç"},
    {"&apos;", "'"},
}};

// "&" has to come first: replaced after "<", it would also escape the "&" just written and give
// "&amp;lt;".
constexpr std::array<Pair, 5> kEncodedChars = {{
    {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&#39;"},
}};

template <std::size_t N>
std::string ReplaceInOrder(std::string text, const std::array<Pair, N>& pairs) {
  // The search skips the replacement call for pairs that do not occur in the text.
  for (const auto& [from, to] : pairs)
    if (text.find(from) != std::string::npos) text = ReplaceTextFast(text, from, to, rfReplaceAll);
  return text;
}

}  // namespace

std::string ConvertXmlEntities(std::string_view data, bool decode, bool utf8) {
  if (decode) {
    std::string text = DecodeToText(data, utf8);
    // Every entity starts with '&'.
    if (text.find('&') == std::string::npos) return text;
    return ReplaceInOrder(std::move(text), kDecodedEntities);
  }
  // `utf8` plays no part in this direction.
  return EscapeXmlText(DecodeAnsiBytes(data));
}

std::string EscapeXmlText(std::string_view text) {
  return ReplaceInOrder(std::string(text), kEncodedChars);
}

}  // namespace velnor
