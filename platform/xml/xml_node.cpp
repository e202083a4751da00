/*
 * Ties binding objects to the nodes of a libxml2 tree and reads and edits the tree through them. A
 * DOM node's `_private` field points to its object, while the document owns the objects until it
 * closes. A child lookup first calls BindChildNodes, which gives the children objects through
 * MakeChildObject; that picks a registered factory or the plain class, and MakeNode hands the
 * object to Adopt. Registrations count only when an object is made, so they must come before the
 * first child access. A list sharing its owner's node reaches the owner's registrations and child
 * objects through NodeObject.
 */
#include "platform/xml/xml_node.h"

#include <libxml/tree.h>

#include "platform/xml/dom_names.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

std::string ElementName(const xmlNode* node) { return dom::QualifiedName(node->name, node->ns); }

// The text of an element by the single-text rule; an element without child
// nodes reads empty (and is given an empty text node when `addEmptyText`).
std::string TextOf(xmlNode* node, bool addEmptyText) {
  if (node->type == XML_ATTRIBUTE_NODE) return dom::AttributeValue(reinterpret_cast<xmlAttr*>(node));
  if (node->type != XML_ELEMENT_NODE) return std::string(dom::View(node->content));
  if (node->children == nullptr) {
    if (addEmptyText) xmlAddChild(node, xmlNewDocText(node->doc, BAD_CAST ""));
    return {};
  }
  xmlNode* only = node->children;
  // Any second child breaks the rule, even a comment: "<a>x<!--c--></a>" raises, and so does
  // "<a><b/></a>", whose only child is an element.
  if (only->next != nullptr || (only->type != XML_TEXT_NODE && only->type != XML_CDATA_SECTION_NODE))
    RaiseNotSingleTextNode(ElementName(node));
  return std::string(dom::View(only->content));
}

xmlAttr* FindAttribute(xmlNode* node, std::string_view name) {
  for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
    if (dom::NameMatches(attribute->name, attribute->ns, name)) return attribute;
  return nullptr;
}

[[noreturn]] void RaiseNodeNotFound(std::string_view tag) {
  throw EXMLDocError("Node \"" + std::string(tag) + "\" not found");
}

}  // namespace

std::string TXMLNode::NodeName() const {
  if (node_->type == XML_ELEMENT_NODE) return ElementName(node_);
  if (node_->type == XML_TEXT_NODE) return "#text";
  if (node_->type == XML_CDATA_SECTION_NODE) return "#cdata-section";
  if (node_->type == XML_COMMENT_NODE) return "#comment";
  return std::string(dom::View(node_->name));
}

std::string TXMLNode::LocalName() const { return std::string(dom::View(node_->name)); }

std::string TXMLNode::NamespaceURI() const {
  return node_->type == XML_ELEMENT_NODE ? std::string(dom::NamespaceOf(node_->ns)) : std::string();
}

std::string TXMLNode::Text() {
  bool wasEmpty = node_->type == XML_ELEMENT_NODE && node_->children == nullptr;
  std::string text = TextOf(node_, true);
  // TextOf has just added an empty text node. If the children were bound earlier, BindChildNodes
  // will not run again, so the new node gets its object here; otherwise the first child access
  // makes it.
  if (wasEmpty && NodeObject().childNodesBound_) NodeObject().MakeChildObject(node_->children);
  return text;
}

void TXMLNode::SetText(std::string_view value) {
  if (node_->type != XML_ELEMENT_NODE) {
    xmlNodeSetContent(node_, BAD_CAST std::string(value).c_str());
    return;
  }
  // Called for its effects: it raises unless the element holds a single text, and gives an empty
  // element the text node that the next line writes to. A CDATA child stays CDATA.
  Text();
  xmlNodeSetContent(node_->children, BAD_CAST std::string(value).c_str());
}

// An absent child and an empty one both give nullopt. TextOf gets false so that reading leaves an
// empty child without a text node; a child with mixed content still raises.
std::optional<std::string> TXMLNode::ChildValue(std::string_view tag) {
  TXMLNode* child = FindChildElement(tag);
  if (child == nullptr) return std::nullopt;
  std::string text = TextOf(child->node_, false);
  if (text.empty()) return std::nullopt;
  return text;
}

IXMLNode TXMLNode::FindNode(std::string_view tag) { return Handle(FindChildElement(tag)); }
IXMLNode TXMLNode::FindNode(std::string_view tag, std::string_view ns) {
  return Handle(FindChildElement(tag, ns));
}

std::optional<std::string> TXMLNode::AttributeValue(std::string_view name) const {
  if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
  if (const xmlAttr* attribute = FindAttribute(node_, name)) return dom::AttributeValue(attribute);
  return std::nullopt;
}

IXMLNode TXMLNode::NextElement() {
  xmlNode* next = xmlNextElementSibling(node_);
  if (next == nullptr) return nullptr;
  // The objects of siblings are made by their parent, all at once.
  if (next->_private == nullptr)
    if (const IXMLNode parent = ParentNode()) parent->BindChildNodes();
  return Handle(static_cast<TXMLNode*>(next->_private));
}

IXMLNode NodeAt(IXMLNode from, std::initializer_list<std::string_view> path) {
  for (const std::string_view step : path) {
    if (!from) break;
    const dom::PathStep named = dom::StepOf(step);
    // A plain step is looked up in the namespace of the node reached so far, so a path can change
    // namespace only at a "{uri}name" step.
    from = named.ownNamespace ? from->FindNode(named.name, named.uri) : from->FindNode(step);
  }
  return from;
}

int TXMLNode::ChildNodeCount() {
  BindChildNodes();
  int count = 0;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) ++count;
  return count;
}

IXMLNode TXMLNode::ChildNode(int index) {
  BindChildNodes();
  xmlNode* child = node_->children;
  for (int position = 0; child != nullptr && position < index; ++position) child = child->next;
  // A negative index never enters the loop and would leave `child` at the first node, so it is
  // tested separately.
  if (index < 0 || child == nullptr) RaiseListIndexOutOfBounds(index);
  return Handle(static_cast<TXMLNode*>(child->_private));
}

IXMLNode TXMLNode::ParentNode() {
  xmlNode* parent = node_->parent;
  // The parent of the document element is the document node, which has no binding object; a node
  // taken out of the tree has no parent at all. Both give null.
  if (parent == nullptr || parent->type != XML_ELEMENT_NODE) return nullptr;
  auto* object = static_cast<TXMLNode*>(parent->_private);
  if (object == nullptr) object = MakeNode<TXMLNode>(document_, parent);
  return Handle(object);
}

// An empty `ns` is resolved to this element's namespace at once, so the stored entry is always
// compared by its real namespace. Child objects that already exist keep their class.
void TXMLNode::RegisterChildNode(std::string_view tag, NodeFactory factory, std::string_view ns) {
  std::string namespaceUri(ns.empty() ? dom::NamespaceOf(node_->ns) : ns);
  for (Registration& registration : registrations_) {
    if (registration.tag == tag && dom::SameNamespace(registration.ns, namespaceUri)) {
      registration.factory = factory;
      return;
    }
  }
  registrations_.push_back({std::string(tag), std::move(namespaceUri), factory});
}

std::string TXMLNode::AttributeText(std::string_view name) {
  if (xmlAttr* attribute = FindAttribute(node_, name)) return dom::AttributeValue(attribute);
  if (!document_.NodeAutoCreate()) RaiseNodeNotFound(name);
  xmlNewProp(node_, BAD_CAST std::string(name).c_str(), BAD_CAST "");
  return {};
}

void TXMLNode::SetAttributeText(std::string_view name, std::string_view value) {
  std::string text(value);
  if (xmlAttr* attribute = FindAttribute(node_, name)) {
    // Writes with the namespace of the attribute that was found. If "id" matched an attribute
    // "x:id", that one is changed and no second, unprefixed "id" appears.
    xmlSetNsProp(node_, attribute->ns, attribute->name, BAD_CAST text.c_str());
  } else {
    xmlNewProp(node_, BAD_CAST std::string(name).c_str(), BAD_CAST text.c_str());
  }
}

std::string TXMLNode::ChildText(std::string_view tag) { return ChildElement(tag)->Text(); }

void TXMLNode::SetChildText(std::string_view tag, std::string_view value) {
  ChildElement(tag)->SetText(value);
}

// Returns the first match in document order. An empty `ns` means this element's namespace, and if
// that is empty too, a child of any namespace matches. Binding the children first ensures that the
// match has an object to return.
TXMLNode* TXMLNode::FindChildElement(std::string_view tag, std::string_view ns) {
  BindChildNodes();
  std::string_view wanted = ns.empty() ? dom::NamespaceOf(node_->ns) : ns;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || !dom::NameMatches(child->name, child->ns, tag)) continue;
    if (wanted.empty() || dom::SameNamespace(dom::NamespaceOf(child->ns), wanted))
      return static_cast<TXMLNode*>(child->_private);
  }
  return nullptr;
}

TXMLNode* TXMLNode::ChildElement(std::string_view tag, std::string_view ns) {
  if (TXMLNode* child = FindChildElement(tag, ns)) return child;
  if (!document_.NodeAutoCreate()) RaiseNodeNotFound(tag);
  return InsertNewElement(tag, ns.empty() ? dom::NamespaceOf(node_->ns) : ns, -1);
}

TXMLNode* TXMLNode::InsertNewElement(std::string_view tag, std::string_view ns, int index) {
  BindChildNodes();
  xmlNode* before = nullptr;
  if (index != -1) {
    int position = 0;
    for (before = node_->children; before != nullptr && position < index; before = before->next)
      ++position;
    // With three child nodes, index 3 ends the walk with `position` 3 and `before` null, which
    // appends; index 4 also stops at 3 and raises. The check precedes the creation of the element,
    // so a bad index leaves nothing to free.
    if (index < 0 || position < index) RaiseListIndexOutOfBounds(index);
  }
  xmlNode* element = xmlNewDocNode(node_->doc, nullptr, BAD_CAST std::string(tag).c_str(), nullptr);
  if (before != nullptr) {
    xmlAddPrevSibling(before, element);
  } else {
    xmlAddChild(node_, element);
  }
  // The parent's prefix when the namespace is the parent's; else a prefix
  // bound to it in scope; else a declaration on the new element.
  if (dom::SameNamespace(dom::NamespaceOf(node_->ns), ns)) {
    xmlSetNs(element, node_->ns);
  } else if (!ns.empty()) {
    std::string href(ns);
    xmlNs* bound = xmlSearchNsByHref(node_->doc, node_, BAD_CAST href.c_str());
    xmlSetNs(element, bound != nullptr ? bound : xmlNewNs(element, BAD_CAST href.c_str(), nullptr));
  }
  // Must follow the namespace assignment, because the registered class is chosen by tag and
  // namespace together.
  return MakeChildObject(element);
}

// Lists are adopted without being written to `_private`, so for them this finds the owner; for an
// ordinary node's object it finds the object itself.
TXMLNode& TXMLNode::NodeObject() {
  auto* object = static_cast<TXMLNode*>(node_->_private);
  return object != nullptr ? *object : *this;
}

void TXMLNode::BindChildNodes() {
  if (&NodeObject() != this) return NodeObject().BindChildNodes();
  if (childNodesBound_) return;
  // Set before the loop, so a call that comes back here while a child is being constructed returns
  // at once instead of starting a second pass.
  childNodesBound_ = true;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next)
    if (child->_private == nullptr) MakeChildObject(child);
}

// Text, comments and elements without a matching registration get the plain TXMLNode. The first
// matching registration wins.
TXMLNode* TXMLNode::MakeChildObject(xmlNode* child) {
  if (&NodeObject() != this) return NodeObject().MakeChildObject(child);
  NodeFactory factory = &MakeNode<TXMLNode>;
  if (child->type == XML_ELEMENT_NODE) {
    std::string_view childNs = dom::NamespaceOf(child->ns);
    for (const Registration& registration : registrations_) {
      if (dom::NameMatches(child->name, child->ns, registration.tag) &&
          dom::SameNamespace(registration.ns, childNs)) {
        factory = registration.factory;
        break;
      }
    }
  }
  return factory(document_, child);
}

TXMLDocument::TXMLDocument(xmlDoc* doc) : doc_(doc) {}

TXMLDocument::~TXMLDocument() {
  // The order matters: the objects go while their DOM nodes still exist, and detached nodes are
  // freed before the document because libxml2 may consult the document's dictionary when freeing
  // their strings. xmlFreeDoc does not reach detached nodes.
  objects_.clear();
  for (xmlNode* node : detached_) xmlFreeNode(node);
  xmlFreeDoc(doc_);
}

std::shared_ptr<TXMLDocument> TXMLDocument::Create() {
  // The constructor is private, so std::make_shared cannot be used here.
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(xmlNewDoc(BAD_CAST "1.0")));
}

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromXML(std::string_view xml,
                                                        const std::string& url) {
  xmlDoc* doc = ParseOutsideXml(xml, url).release();
  // Done before any binding object exists, so no object can point to a node that is dropped.
  if (xmlNode* root = xmlDocGetRootElement(doc)) dom::DropWhitespaceBetweenElements(root);
  return std::shared_ptr<TXMLDocument>(new TXMLDocument(doc));
}

std::shared_ptr<TXMLNode> TXMLDocument::DocumentElement() {
  xmlNode* root = xmlDocGetRootElement(doc_);
  if (root == nullptr) return nullptr;
  auto* object = static_cast<TXMLNode*>(root->_private);
  if (object == nullptr) object = MakeNode<TXMLNode>(*this, root);
  // The aliasing constructor makes the handle point to the node's object but count as an owner of
  // the document.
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
  // An object made earlier is kept, whatever its class. GetDocBinding therefore has to come before
  // the first DocumentElement call, which would bind the root to the plain class.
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
  // The buffer comes from libxml2's allocator, so the text is copied and the buffer released with
  // xmlFree.
  std::string xml(reinterpret_cast<const char*>(text), size > 0 ? size : 0);
  xmlFree(text);
  return xml;
}

// AfterConstruction runs last because it may register children or create lists, which need the
// object stored and its node linked to it. Those lists are adopted in turn and may make `objects_`
// grow; `node` stays valid since only the unique_ptrs move.
TXMLNode* TXMLDocument::Adopt(std::unique_ptr<TXMLNode> object, bool bindsNode) {
  TXMLNode* node = objects_.emplace_back(std::move(object)).get();
  if (bindsNode) node->node_->_private = node;
  node->AfterConstruction();
  return node;
}

// The node must already be unlinked, or the destructor would free it twice: once from this list
// and once with the tree.
void TXMLDocument::KeepDetached(xmlNode* node) { detached_.push_back(node); }

}  // namespace velnor::xml
