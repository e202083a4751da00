#include "transport/security/libxml2_document.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/files/files.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xmlsign {

namespace {

int AppendToString(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
  return length;
}

// Every node in the subtree of the element given as user data is visible;
// attributes and namespace nodes count by the element that carries them.
int VisibleInSubtree(void* userData, xmlNode* node, xmlNode* parent) {
  const auto* root = static_cast<const xmlNode*>(userData);
  const xmlNode* start = node;
  if (node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE)
    start = parent;
  for (const xmlNode* n = start; n != nullptr; n = n->parent)
    if (n == root) return 1;
  return 0;
}

// Appends the serialised node to `text`, straight from the library's output.
void SaveInto(std::string& text, xmlNode* node) {
  xmlSaveCtxt* save = xmlSaveToIO(AppendToString, nullptr, &text, "UTF-8",
                                  XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
  if (save == nullptr) throw std::bad_alloc();
  xmlSaveTree(save, node);
  xmlSaveClose(save);
}

bool IsXmlNamespace(const xmlNs* ns) {
  return ns->prefix != nullptr && std::string_view(reinterpret_cast<const char*>(ns->prefix)) == "xml";
}

bool SamePrefix(const xmlChar* a, const xmlChar* b) {
  return (a == nullptr || *a == 0) ? (b == nullptr || *b == 0) : (b != nullptr && xmlStrEqual(a, b));
}

// An ancestor carries an xml:* attribute, which the canonical form of a
// subtree inherits: such a subtree takes the general way.
bool AncestorHasXmlAttribute(const xmlNode* element) {
  for (const xmlNode* n = element->parent; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (const xmlAttr* a = n->properties; a != nullptr; a = a->next)
      if (a->ns != nullptr && IsXmlNamespace(a->ns)) return true;
  return false;
}

// For the time of one canonicalisation, `element` stands as the document's only
// child and its inherited namespace declarations (the library's own, borrowed
// from the ancestors) follow its own, so that the whole-document canonical form,
// which visits no other node, is the element's own.
class ElementAsDocument {
 public:
  ElementAsDocument(xmlDoc* doc, xmlNode* element)
      : doc_(doc), element_(element), children_(doc->children), last_(doc->last),
        parent_(element->parent), prev_(element->prev), next_(element->next) {
    std::vector<xmlNs*> inherited;
    for (const xmlNode* n = element->parent; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent)
      for (xmlNs* ns = n->nsDef; ns != nullptr; ns = ns->next)
        if (!IsXmlNamespace(ns) && !Declares(element, ns->prefix) && !Among(inherited, ns->prefix))
          inherited.push_back(ns);
    tail_ = &element->nsDef;
    while (*tail_ != nullptr) tail_ = &(*tail_)->next;
    for (xmlNs* ns : inherited) borrowed_.emplace_back(ns, ns->next);
    xmlNs** link = tail_;
    for (xmlNs* ns : inherited) {
      *link = ns;
      link = &ns->next;
    }
    *link = nullptr;
    doc->children = doc->last = element;
    element->parent = reinterpret_cast<xmlNode*>(doc);
    element->prev = element->next = nullptr;
  }
  ~ElementAsDocument() {
    *tail_ = nullptr;
    for (const auto& [ns, next] : borrowed_) ns->next = next;
    doc_->children = children_;
    doc_->last = last_;
    element_->parent = parent_;
    element_->prev = prev_;
    element_->next = next_;
  }
  ElementAsDocument(const ElementAsDocument&) = delete;
  ElementAsDocument& operator=(const ElementAsDocument&) = delete;

 private:
  static bool Declares(const xmlNode* element, const xmlChar* prefix) {
    for (const xmlNs* ns = element->nsDef; ns != nullptr; ns = ns->next)
      if (SamePrefix(ns->prefix, prefix)) return true;
    return false;
  }
  static bool Among(const std::vector<xmlNs*>& list, const xmlChar* prefix) {
    for (const xmlNs* ns : list)
      if (SamePrefix(ns->prefix, prefix)) return true;
    return false;
  }

  xmlDoc* doc_;
  xmlNode* element_;
  xmlNode* children_;
  xmlNode* last_;
  xmlNode* parent_;
  xmlNode* prev_;
  xmlNode* next_;
  xmlNs** tail_ = nullptr;
  std::vector<std::pair<xmlNs*, xmlNs*>> borrowed_;  // each borrowed declaration and its next
};

}  // namespace

namespace {

thread_local LoadedFileFilter::Filter fileFilter = nullptr;

// A local file named by an absolute path, through the thread's filter; the
// library's loader without the network for everything else.
xmlParserInputPtr LoadExternal(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (fileFilter != nullptr && context != nullptr && url != nullptr && url[0] == '/') {
    std::optional<std::string> bytes;
    try {
      bytes = ReadFileBytes(url);
    } catch (const std::exception&) {
      // A file that cannot be read is not read behind the file layer's back.
      return nullptr;
    }
    if (bytes) {
      const std::string text = fileFilter(std::move(*bytes));
      // The buffer takes a copy of the text.
      xmlParserInputBufferPtr buffer =
          xmlParserInputBufferCreateMem(text.data(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
      if (buffer != nullptr) {
        if (xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE)) {
          // Named as the file: includes and imports are found beside it.
          input->filename = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(url)));
          return input;
        }
        xmlFreeParserInputBuffer(buffer);
      }
    }
  }
  return xmlNoNetExternalEntityLoader(url, id, context);
}

}  // namespace

LoadedFileFilter::LoadedFileFilter(Filter filter) : previous_(fileFilter) { fileFilter = filter; }
LoadedFileFilter::~LoadedFileFilter() { fileFilter = previous_; }

void EnsureLibraryReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // Schemas include and import local files only.
    xmlSetExternalEntityLoader(LoadExternal);
  });
}

namespace {

// Through the one parser of outside XML, with its refusals; the library's
// last error then tells what the parser found, and is empty for a text
// refused before it was parsed.
Document Parse(std::string_view bytes, xml::ParsedXml (*parse)(std::string_view)) {
  EnsureLibraryReady();
  xmlResetLastError();
  try {
    return Document(parse(bytes).release());
  } catch (const xml::EDOMParseError&) {
    return nullptr;
  }
}

xml::ParsedXml ParseToChange(std::string_view bytes) { return xml::ParseOutsideXml(bytes); }

}  // namespace

Document ParseDocument(std::string_view bytes) { return Parse(bytes, ParseToChange); }
Document ParseDocumentToRead(std::string_view bytes) { return Parse(bytes, xml::ParseOutsideXmlToRead); }

std::string LastErrorDetail() {
  const xmlError* error = xmlGetLastError();
  if (error == nullptr || error->code == 0) return {};
  std::string message = error->message ? error->message : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  std::string detail = " --> " + std::to_string(error->code) + " - " + message;
  xmlResetLastError();
  return detail;
}

void ResetLastError() { xmlResetLastError(); }

std::string_view LocalName(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

xmlNode* ChildElement(xmlNode* parent, std::string_view name) {
  for (xmlNode* node = parent ? parent->children : nullptr; node != nullptr; node = node->next)
    if (node->type == XML_ELEMENT_NODE && LocalName(reinterpret_cast<const char*>(node->name)) == name)
      return node;
  return nullptr;
}

std::string ContentOf(xmlNode* node) {
  if (node == nullptr) return {};
  xmlChar* raw = xmlNodeGetContent(node);
  std::string text = raw ? reinterpret_cast<const char*>(raw) : "";
  xmlFree(raw);
  return text;
}

std::string AttributeOf(xmlNode* node, const char* name) {
  if (node == nullptr) return {};
  xmlChar* raw = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = raw ? reinterpret_cast<const char*>(raw) : "";
  xmlFree(raw);
  return text;
}

xmlNode* FindElement(xmlNode* from, std::string_view name) {
  const std::string_view wanted = LocalName(name);
  for (xmlNode* node = from; node != nullptr;) {
    if (node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == wanted)
      return node;
    if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node != from && node->next == nullptr) node = node->parent;
    if (node == nullptr || node == from) break;
    node = node->next;
  }
  return nullptr;
}

namespace {

std::string RunC14N(xmlDoc* doc, xmlC14NIsVisibleCallback visible, xmlNode* element) {
  std::string canonical;
  xmlOutputBuffer* out = xmlOutputBufferCreateIO(AppendToString, nullptr, &canonical, nullptr);
  if (out == nullptr) throw std::bad_alloc();
  const int done = xmlC14NExecute(doc, visible, element, XML_C14N_1_0, nullptr, 0, out);
  const int closed = xmlOutputBufferClose(out);
  if (done < 0 || closed < 0) throw EKespDFeException("Erro ao aplicar transformação C14N");
  return canonical;
}

}  // namespace

std::string Canonicalize(xmlDoc* doc, xmlNode* element) {
  const bool whole = element == nullptr || element == xmlDocGetRootElement(doc);
  if (whole) return RunC14N(doc, nullptr, nullptr);
  if (element->type != XML_ELEMENT_NODE || element->doc != doc || AncestorHasXmlAttribute(element))
    return RunC14N(doc, VisibleInSubtree, element);
  const ElementAsDocument alone(doc, element);
  return RunC14N(doc, nullptr, nullptr);
}

std::string SerializeDocumentContent(xmlDoc* doc) {
  std::string text;
  for (xmlNode* node = doc->children; node != nullptr; node = node->next) SaveInto(text, node);
  return text;
}

std::string SerializeNode(xmlDoc*, xmlNode* node) {
  std::string text;
  SaveInto(text, node);
  return text;
}

}  // namespace velnor::xmlsign
