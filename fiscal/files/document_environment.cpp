/*
 * Tells from a document's raw bytes whether it was made in production or homologation, and maps
 * that answer to and from the tpAmb codes and the setting. EnvironmentOf runs a cheap text search
 * first, and then either reads the PDF entry by position or parses the XML. Content that cannot be
 * read or understood ends as kUnknown. The quick checks may say yes too often, since a full read
 * can follow them.
 */
#include "fiscal/files/document_environment.h"

#include <libxml/tree.h>

#include <cstring>

#include "platform/xml/outside_xml.h"

namespace velnor {
namespace {

constexpr std::string_view kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kPdfEntry = "/Ambiente (";

DocumentEnvironment OfCode(std::string_view code) {
  if (code == "1") return DocumentEnvironment::kProduction;
  if (code == "2") return DocumentEnvironment::kHomologation;
  return DocumentEnvironment::kUnknown;
}

bool IsNFeElement(const xmlNode* node, const char* name) {
  // The namespace is compared by its address and not by prefix, so a prefixed tpAmb matches as
  // well. An element without a namespace does not.
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->href != nullptr &&
         std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kNFeNamespace &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first tpAmb below `node`, in document order.
const xmlNode* FirstTpAmb(const xmlNode* node) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (IsNFeElement(node, "tpAmb")) return node;
    // Children are searched before the next sibling, which is what makes the result the first in
    // document order.
    if (const xmlNode* found = FirstTpAmb(node->children)) return found;
  }
  return nullptr;
}

DocumentEnvironment OfXml(std::string_view bytes) {
  try {
    const xml::ParsedXml parsed = xml::ParseOutsideXmlToRead(bytes);
    const xmlNode* tpAmb = parsed ? FirstTpAmb(xmlDocGetRootElement(parsed.get())) : nullptr;
    if (tpAmb == nullptr) return DocumentEnvironment::kUnknown;
    xmlChar* text = xmlNodeGetContent(tpAmb);
    // The content is a separate allocation, so it is copied before being freed. Null becomes an
    // empty code and so kUnknown.
    const std::string code = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return OfCode(code);
  } catch (const std::exception&) {
    return DocumentEnvironment::kUnknown;
  }
}

// The last "/Ambiente (n)" of a PDF: its info dictionary's.
DocumentEnvironment OfPdf(std::string_view bytes) {
  const std::size_t at = bytes.rfind(kPdfEntry);
  if (at == std::string_view::npos) return DocumentEnvironment::kUnknown;
  // In "/Ambiente (2)" the rest starts at "2)", the bracket is at 1 and the code is "2".
  const std::string_view rest = bytes.substr(at + kPdfEntry.size());
  const std::size_t end = rest.find(')');
  return end == std::string_view::npos ? DocumentEnvironment::kUnknown : OfCode(rest.substr(0, end));
}

}  // namespace

// Only the very first bytes count; a PDF with anything ahead of the marker is treated as XML.
bool IsPdf(std::string_view bytes) { return bytes.starts_with("%PDF"); }

bool MayTellEnvironment(std::string_view bytes) {
  return IsPdf(bytes) ? bytes.find(kPdfEntry) != std::string_view::npos
                      : bytes.find("tpAmb") != std::string_view::npos;
}

bool MayTellEnvironmentOtherThan(std::string_view bytes, DocumentEnvironment environment) {
  // For kUnknown this looks for "1"; the last return covers the remaining cases.
  const char other = environment == DocumentEnvironment::kProduction ? '2' : '1';
  if (IsPdf(bytes)) return bytes.find(std::string(kPdfEntry) + other) != std::string_view::npos;
  // "tpAmb>" ends an opening tag of any prefix; blanks around the code are the parser's to tell.
  for (std::size_t at = 0; (at = bytes.find("tpAmb>", at)) != std::string_view::npos; at += 6) {
    std::size_t value = at + 6;
    while (value < bytes.size() && (bytes[value] == ' ' || bytes[value] == '\t' || bytes[value] == '\r' ||
                                    bytes[value] == '\n'))
      ++value;
    // A character that is neither code may still stand for one, as "&#50;" does for "2", so the
    // parser has to decide. "<" is left out because the search also stops at closing tags, which
    // another tag usually follows.
    if (value < bytes.size() && bytes[value] != '1' && bytes[value] != '2' && bytes[value] != '<') return true;
    if (value < bytes.size() && bytes[value] == other) return true;
  }
  return environment == DocumentEnvironment::kUnknown && MayTellEnvironment(bytes);
}

DocumentEnvironment EnvironmentOf(std::string_view bytes) {
  // Spares the parse for a document that never mentions the marker.
  if (!MayTellEnvironment(bytes)) return DocumentEnvironment::kUnknown;
  return IsPdf(bytes) ? OfPdf(bytes) : OfXml(bytes);
}

std::string_view EnvironmentName(DocumentEnvironment environment) {
  switch (environment) {
    case DocumentEnvironment::kProduction:
      return "produção";
    case DocumentEnvironment::kHomologation:
      return "homologação";
    case DocumentEnvironment::kUnknown:
      // Leaves the switch for the shared text below.
      break;
  }
  return "ambiente desconhecido";
}

TpcnTipoAmbiente TpAmbOf(DocumentEnvironment environment) {
  return environment == DocumentEnvironment::kProduction ? taProducao : taHomologacao;
}

DocumentEnvironment OtherEnvironment(DocumentEnvironment environment) {
  return environment == DocumentEnvironment::kProduction ? DocumentEnvironment::kHomologation
                                                         : DocumentEnvironment::kProduction;
}

DocumentEnvironment EnvironmentOfTpAmb(TpcnTipoAmbiente tpAmb) {
  // After TpAmbOf this gives back production and homologation unchanged, but kUnknown returns as
  // kHomologation.
  return tpAmb == taProducao ? DocumentEnvironment::kProduction : DocumentEnvironment::kHomologation;
}

DocumentEnvironment EnvironmentOfSetting(std::string_view ambiente) {
  return ambiente == "1" ? DocumentEnvironment::kProduction : DocumentEnvironment::kHomologation;
}

}  // namespace velnor
