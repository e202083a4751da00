/*
 * Owns a libxml2 tree together with the C++ objects that stand for its nodes. Each bound node
 * points back to its object through `_private`, so later lookups return the same object instead of
 * making another. Objects live as long as the document, and the root is handed out in a pointer
 * that keeps the document alive.
 */
#include "platform/xml/xml_document.h"

#include <libxml/tree.h>

#include "platform/xml/dom_names.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"
#include "platform/xml/xml_node.h"

namespace velnor::xml {

TXMLDocument::TXMLDocument(xmlDoc* doc) : doc_(doc) {}

TXMLDocument::~TXMLDocument() {
  // Objects go while their nodes still exist. Detached nodes are outside the tree, so xmlFreeDoc
  // would miss them; they go before the document, which xmlFreeNode consults for its dictionary.
  objects_.clear();
  for (xmlNode* node : detached_) xmlFreeNode(node);
  xmlFreeDoc(doc_);
}

std::shared_ptr<TXMLDocument> TXMLDocument::Create() {
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(xmlNewDoc(BAD_CAST "1.0")));
}

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromXML(std::string_view xml,
                                                        const std::string& url) {
  xmlDoc* doc = ParseOutsideXml(xml, url).release();
  if (xmlNode* root = xmlDocGetRootElement(doc)) dom::DropWhitespaceBetweenElements(root);
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(doc));
}

std::shared_ptr<TXMLNode> TXMLDocument::DocumentElement() {
  xmlNode* root = xmlDocGetRootElement(doc_);
  if (root == nullptr) return nullptr;
  auto* object = static_cast<TXMLNode*>(root->_private);
  if (object == nullptr) object = MakeNode<TXMLNode>(*this, root);
  // Shares the document's reference count while pointing at the node's object.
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
  // The factory counts only for the first object made for the root; an existing one is returned
  // whatever its type.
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

TXMLNode* TXMLDocument::Adopt(std::unique_ptr<TXMLNode> object, bool bindsNode) {
  TXMLNode* node = objects_.emplace_back(std::move(object)).get();
  // Bound before AfterConstruction runs, so a lookup of the node from there finds this object.
  if (bindsNode) node->node_->_private = node;
  node->AfterConstruction();
  return node;
}

// The node must already be unlinked, or the destructor would free it twice.
void TXMLDocument::KeepDetached(xmlNode* node) { detached_.push_back(node); }

}  // namespace velnor::xml
