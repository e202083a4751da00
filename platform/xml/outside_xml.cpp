#include "platform/xml/outside_xml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

using dom::View;

// The first 40 characters of line `line` (counted from 1) of the source.
std::string SourceLine(std::string_view xml, int line) {
  size_t start = 0;
  for (int current = 1; current < line && start != std::string_view::npos; ++current) {
    start = xml.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (line < 1 || start == std::string_view::npos) return {};
  size_t end = xml.find('\n', start);
  std::string_view text = xml.substr(start, end == std::string_view::npos ? end : end - start);
  if (text.ends_with('\r')) text.remove_suffix(1);
  size_t bytes = 0;
  for (int characters = 0; bytes < text.size() && characters < 40; ++characters) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return std::string(text.substr(0, bytes));
}

// The parser's first error: the later ones follow from it.
struct FirstError {
  bool seen = false;
  std::string reason = "XML malformado";
  int line = 0;
};

void KeepFirstError(void* userData, xmlErrorPtr error) {
  auto* first = static_cast<FirstError*>(static_cast<xmlParserCtxt*>(userData)->_private);
  if (first->seen || error == nullptr || error->level < XML_ERR_ERROR) return;
  first->seen = true;
  first->line = error->line;
  if (error->message != nullptr) first->reason = error->message;
  while (!first->reason.empty() && (first->reason.back() == '\n' || first->reason.back() == ' '))
    first->reason.pop_back();
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\t': out += attribute ? "&#x9;" : "\t"; break;
      case '\n': out += attribute ? "&#xA;" : "\n"; break;
      default: out += c;
    }
  }
}

std::string_view PrefixOf(const xmlNs* ns) { return ns ? View(ns->prefix) : std::string_view(); }

// The prefixes declared on the elements written so far, innermost last.
class WrittenScope {
 public:
  bool Declares(std::string_view prefix) const {
    for (auto it = declared_.rbegin(); it != declared_.rend(); ++it)
      if (*it == prefix) return true;
    return false;
  }
  std::size_t Mark() const { return declared_.size(); }
  void Add(std::string_view prefix) { declared_.emplace_back(prefix); }
  void Back(std::size_t mark) { declared_.resize(mark); }

 private:
  std::vector<std::string> declared_;
};

void AppendDeclaration(std::string& out, std::string_view prefix, std::string_view href) {
  out += prefix.empty() ? " xmlns=\"" : " xmlns:" + std::string(prefix) + "=\"";
  AppendEscaped(out, href, true);
  out += '"';
}

// A prefix the element or an attribute uses that no written element declares
// gets its declaration here ("xml" is always declared).
void DeclareMissingPrefix(std::string& out, const xmlNs* ns, WrittenScope& scope) {
  const std::string_view prefix = PrefixOf(ns);
  if (prefix.empty() || prefix == "xml" || scope.Declares(prefix)) return;
  AppendDeclaration(out, prefix, View(ns->href));
  scope.Add(prefix);
}

void WriteNodes(std::string& out, const xmlNode* node, WrittenScope& scope) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      AppendEscaped(out, View(node->content), false);
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = dom::QualifiedName(node->name, node->ns);
    const std::size_t mark = scope.Mark();
    out += '<';
    out += name;
    for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
      AppendDeclaration(out, PrefixOf(ns), View(ns->href));
      scope.Add(PrefixOf(ns));
    }
    DeclareMissingPrefix(out, node->ns, scope);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
      DeclareMissingPrefix(out, attribute->ns, scope);
      out += ' ';
      out += dom::QualifiedName(attribute->name, attribute->ns);
      out += "=\"";
      AppendEscaped(out, dom::AttributeValue(attribute), true);
      out += '"';
    }
    out += '>';
    WriteNodes(out, node->children, scope);
    out += "</";
    out += name;
    out += '>';
    scope.Back(mark);
  }
}

// The encoding its declaration names, upper-cased; empty when it names none.
std::string DeclaredEncoding(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return {};
  const std::string declaration = text::AsciiUpperCase(xml.substr(0, xml.find("?>")));
  const std::size_t at = declaration.find("ENCODING");
  if (at == std::string::npos) return {};
  const std::size_t open = declaration.find_first_of("\"'", at);
  if (open == std::string::npos) return {};
  const std::size_t close = declaration.find(declaration[open], open + 1);
  return close == std::string::npos ? std::string() : declaration.substr(open + 1, close - open - 1);
}

const xmlNode* FindElement(const xmlNode* node, std::string_view name) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (View(node->name) == name) return node;
    if (const xmlNode* found = FindElement(node->children, name)) return found;
  }
  return nullptr;
}

bool HasElementChild(const xmlNode* node) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return true;
  return false;
}

}  // namespace

bool HoldsDoctype(std::string_view xml) {
  constexpr std::string_view kDoctype = "<!DOCTYPE";
  if (xml.find(kDoctype) != std::string_view::npos) return true;
  // The same characters in UTF-16 and UTF-32, either byte order: each holds
  // zero bytes, so a text without one holds none of them.
  if (xml.find('\0') == std::string_view::npos) return false;
  static const std::array<std::string, 4> kWide = [&] {
    std::array<std::string, 4> wide;
    std::size_t k = 0;
    for (const std::size_t width : {2, 4}) {
      for (const bool bigEndian : {false, true}) {
        for (const char c : kDoctype) {
          std::string unit(width, '\0');
          unit[bigEndian ? width - 1 : 0] = c;
          wide[k] += unit;
        }
        ++k;
      }
    }
    return wide;
  }();
  return std::any_of(kWide.begin(), kWide.end(),
                     [&](const std::string& wide) { return xml.find(wide) != std::string_view::npos; });
}

ParsedXml ParseOutsideXml(std::string_view xml, const std::string& url) {
  if (HoldsDoctype(xml)) throw EDOMParseError(std::string(kDoctypeRefused), 0, "");
  if (xml.size() > INT_MAX) throw EDOMParseError("Documento grande demais", 0, "");
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) throw EDOMParseError("Memória insuficiente para ler o XML", 0, "");
  FirstError firstError;
  context->_private = &firstError;
  context->sax->serror = KeepFirstError;
  // No network, no DTD loading, no entity substitution.
  ParsedXml doc(xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()),
                                  url.empty() ? nullptr : url.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || !context->wellFormed)
    throw EDOMParseError(firstError.reason, firstError.line, SourceLine(xml, firstError.line));
  // A declaration spelt otherwise than the search above still cannot pass.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr)
    throw EDOMParseError(std::string(kDoctypeRefused), 0, "");
  return doc;
}

std::string PlainXml(const xmlNode* first) {
  std::string out;
  WrittenScope scope;
  WriteNodes(out, first, scope);
  return out;
}

std::string PlainXml(std::string_view xml) {
  const ParsedXml doc = ParseOutsideXml(xml);
  return PlainXml(doc->children);
}

std::string SoapResultXml(std::string_view answer, std::initializer_list<std::string_view> names) {
  if (text::TrimView(answer).empty()) return {};
  std::string converted;
  if (!text::IsValidUtf8(answer)) {
    const std::string encoding = DeclaredEncoding(answer);
    if (encoding.empty() || encoding == "UTF-8") answer = converted = text::AnsiToUtf8(answer);
  }
  const ParsedXml doc = ParseOutsideXml(answer);
  for (const std::string_view name : names) {
    const xmlNode* result = FindElement(doc->children, name);
    if (result == nullptr) continue;
    if (HasElementChild(result)) return PlainXml(result->children);
    xmlChar* content = xmlNodeGetContent(result);
    const std::string inner = content ? std::string(View(content)) : std::string();
    xmlFree(content);
    // An answer sent as escaped text inside the element.
    if (const std::string_view document = text::TrimView(inner); !document.empty()) return PlainXml(document);
  }
  return {};
}

}  // namespace velnor::xml
