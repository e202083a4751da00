#include "transport/security/libxml2_document.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <mutex>

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor::xmlsign {

namespace {

struct BufferDeleter {
  void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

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

std::string Save(xmlNode* node) {
  std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
  if (!buffer) throw std::bad_alloc();
  xmlSaveCtxt* save =
      xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
  if (save == nullptr) throw std::bad_alloc();
  xmlSaveTree(save, node);
  xmlSaveClose(save);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace

void EnsureLibraryReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // Schemas include and import local files only.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  });
}

Document ParseDocument(std::string_view bytes) {
  EnsureLibraryReady();
  return Document(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
}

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

std::string Canonicalize(xmlDoc* doc, xmlNode* element) {
  std::string canonical;
  xmlOutputBuffer* out = xmlOutputBufferCreateIO(AppendToString, nullptr, &canonical, nullptr);
  if (out == nullptr) throw std::bad_alloc();
  const bool whole = element == nullptr || element == xmlDocGetRootElement(doc);
  const int done = xmlC14NExecute(doc, whole ? nullptr : VisibleInSubtree, whole ? nullptr : element,
                                  XML_C14N_1_0, nullptr, 0, out);
  const int closed = xmlOutputBufferClose(out);
  if (done < 0 || closed < 0) throw EKespDFeException("Erro ao aplicar transformação C14N");
  return canonical;
}

std::string SerializeDocumentContent(xmlDoc* doc) {
  std::string text;
  for (xmlNode* node = doc->children; node != nullptr; node = node->next) text += Save(node);
  return text;
}

std::string SerializeNode(xmlDoc*, xmlNode* node) { return Save(node); }

}  // namespace velnor::xmlsign
