#include "platform/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/xml_errors.h"
#include "platform/xml/xml_node.h"

namespace velnor::xml {
namespace {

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

}  // namespace

TXMLDocument::TXMLDocument(xmlDoc* doc) : doc_(doc) {}

TXMLDocument::~TXMLDocument() {
  objects_.clear();
  for (xmlNode* node : detached_) xmlFreeNode(node);
  xmlFreeDoc(doc_);
}

std::shared_ptr<TXMLDocument> TXMLDocument::Create() {
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(xmlNewDoc(BAD_CAST "1.0")));
}

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromFile(const std::string& fileName) {
  if (fileName.empty()) return Create();
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    throw EDOMParseError("Não foi possível abrir o arquivo \"" + fileName + "\": " +
                             std::strerror(errno),
                         0, "");
  }
  std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EDOMParseError("Não foi possível ler o arquivo \"" + fileName + "\"", 0, "");
  return LoadFromXML(xml, fileName);
}

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromXML(std::string_view xml,
                                                        const std::string& url) {
  if (xml.size() > INT_MAX) throw EDOMParseError("Documento grande demais", 0, "");
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                      xmlFreeParserCtxt);
  if (!context) throw EDOMParseError("Memória insuficiente para ler o XML", 0, "");
  FirstError firstError;
  context->_private = &firstError;
  context->sax->serror = KeepFirstError;
  // No network, no DTD loading, no entity substitution.
  xmlDoc* doc = xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()),
                                  url.empty() ? nullptr : url.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr || !context->wellFormed) {
    xmlFreeDoc(doc);
    throw EDOMParseError(firstError.reason, firstError.line, SourceLine(xml, firstError.line));
  }
  if (xmlNode* root = xmlDocGetRootElement(doc)) dom::DropWhitespaceBetweenElements(root);
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(doc));
}

std::shared_ptr<TXMLNode> TXMLDocument::DocumentElement() {
  xmlNode* root = xmlDocGetRootElement(doc_);
  if (root == nullptr) return nullptr;
  auto* object = static_cast<TXMLNode*>(root->_private);
  if (object == nullptr) object = MakeNode<TXMLNode>(*this, root);
  return std::shared_ptr<TXMLNode>(shared_from_this(), object);
}

std::shared_ptr<TXMLNode> TXMLDocument::GetDocBinding(std::string_view tag, NodeFactory factory,
                                                      std::string_view ns) {
  xmlNode* root = xmlDocGetRootElement(doc_);
  if (root == nullptr) {
    root = xmlNewDocNode(doc_, nullptr, BAD_CAST std::string(tag).c_str(), nullptr);
    if (!ns.empty()) xmlSetNs(root, xmlNewNs(root, BAD_CAST std::string(ns).c_str(), nullptr));
    xmlDocSetRootElement(doc_, root);
  }
  if (root->_private == nullptr) {
    bool matches = dom::NameMatches(root->name, root->ns, tag) &&
                   dom::SameNamespace(dom::NamespaceOf(root->ns), ns);
    (matches ? factory : &MakeNode<TXMLNode>)(*this, root);
  }
  return DocumentElement();
}

std::string TXMLDocument::XML() const {
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc_, &text, &size, "UTF-8");
  std::string xml(reinterpret_cast<const char*>(text), size > 0 ? size : 0);
  xmlFree(text);
  return xml;
}

void TXMLDocument::SaveToFile(const std::string& fileName) const {
  std::string xml = XML();
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file.write(xml.data(), static_cast<std::streamsize>(xml.size()));
  file.close();
  if (!file) throw EFileError("Não foi possível gravar o arquivo \"" + fileName + "\"");
}

TXMLNode* TXMLDocument::Adopt(std::unique_ptr<TXMLNode> object, bool bindsNode) {
  TXMLNode* node = objects_.emplace_back(std::move(object)).get();
  if (bindsNode) node->node_->_private = node;
  node->AfterConstruction();
  return node;
}

void TXMLDocument::KeepDetached(xmlNode* node) { detached_.push_back(node); }

}  // namespace velnor::xml
