#pragma once

// The XML document behind the binding objects (libxml2's tree and the objects
// made for its nodes), the binding objects of its nodes, the handles that hold
// them, and the steps binding classes build their accessors from.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/xml/xml_errors.h"

struct _xmlDoc;
struct _xmlNode;

namespace velnor::xml {

class TXMLNode;
class TXMLNodeCollection;

// Makes the binding object of a DOM node: the class a registration names.
using NodeFactory = TXMLNode* (*)(class TXMLDocument& document, _xmlNode* node);

// An XML document with the binding objects of its nodes. It is always held by
// a shared pointer: every handle to a node below it shares ownership of it, so
// the whole tree lives until the last handle goes.
class TXMLDocument : public std::enable_shared_from_this<TXMLDocument> {
 public:
  // A document without an element.
  static std::shared_ptr<TXMLDocument> Create();
  // Parses XML text; `url` names it in errors.
  static std::shared_ptr<TXMLDocument> LoadFromXML(std::string_view xml,
                                                   const std::string& url = {});

  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // A lookup of an absent child or attribute creates it while this is on (the
  // default); otherwise it raises "Node "tag" not found".
  bool NodeAutoCreate() const { return nodeAutoCreate_; }
  void SetNodeAutoCreate(bool on) { nodeAutoCreate_ = on; }

  // The document element's object; null when the document has none.
  std::shared_ptr<TXMLNode> DocumentElement();

  // Binds the document element to the class of `factory` when its name is
  // `tag` in the namespace `ns`; a document without an element gets one with
  // that tag and namespace. Returns the document element's object.
  std::shared_ptr<TXMLNode> GetDocBinding(std::string_view tag, NodeFactory factory,
                                          std::string_view ns);

  // The document as UTF-8 XML text.
  std::string XML() const;

  // For the node layer: keeps a binding object for the document's life, gives
  // it its DOM node (unless `bindsNode` is false, as for the lists that share
  // their owner's node) and runs its construction step.
  TXMLNode* Adopt(std::unique_ptr<TXMLNode> object, bool bindsNode = true);
  // Keeps a node taken out of the tree until the document closes, so that
  // handles to it stay valid.
  void KeepDetached(_xmlNode* node);
  _xmlDoc* DomDocument() const { return doc_; }

 private:
  explicit TXMLDocument(_xmlDoc* doc);

  _xmlDoc* doc_;
  bool nodeAutoCreate_ = true;
  std::vector<std::unique_ptr<TXMLNode>> objects_;
  std::vector<_xmlNode*> detached_;
};


// A handle to a binding object: reference counted, sharing the document.
template <class T>
using Ref = std::shared_ptr<T>;
using IXMLNode = Ref<TXMLNode>;

// Tells whether a binding object is an item of a list.
using ItemTest = bool (*)(const TXMLNode& node);

template <class T>
bool Implements(const TXMLNode& node);

// Checked conversion of a handle to another binding: null stays null, an
// object without that binding raises EIntfCastError.
template <class T, class U>
Ref<T> Cast(const Ref<U>& node) {
  if (!node) return nullptr;
  if (auto converted = std::dynamic_pointer_cast<T>(node)) return converted;
  throw EIntfCastError();
}

// The binding object of one DOM node. Binding classes derive from it and add
// accessors made of the protected steps below; objects are made by the
// document, for all children of an element at the first access to them.
class TXMLNode {
 public:
  TXMLNode(TXMLDocument& document, _xmlNode* node) : document_(document), node_(node) {}
  virtual ~TXMLNode() = default;
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  // Qualified name, local name and namespace of the node.
  std::string NodeName() const;
  std::string LocalName() const;
  std::string NamespaceURI() const;

  // The text of an element: empty for an element without child nodes (which
  // gets an empty text node), the value of its single text or CDATA node, else
  // EXMLDocError. Setting it follows the same rule.
  std::string Text();
  void SetText(std::string_view value);

  // The text of the child element `tag`; empty when the child is absent or its
  // text is empty. Creates nothing.
  std::optional<std::string> ChildValue(std::string_view tag);
  // The child element `tag` (qualified or local name, this node's namespace);
  // null when absent. Creates nothing.
  IXMLNode FindNode(std::string_view tag);
  // The child element `tag` of the namespace `ns`; null when absent.
  IXMLNode FindNode(std::string_view tag, std::string_view ns);
  // The value of the attribute `name` (qualified or local name); nullopt when
  // absent. Creates nothing.
  std::optional<std::string> AttributeValue(std::string_view name) const;
  // The next element among this node's siblings; null when none.
  IXMLNode NextElement();

  // The child nodes, elements or not, in document order.
  int ChildNodeCount();
  IXMLNode ChildNode(int index);
  IXMLNode ParentNode();

  std::shared_ptr<TXMLDocument> OwnerDocument() const { return document_.shared_from_this(); }
  _xmlNode* DomNode() const { return node_; }

 protected:
  friend class TXMLDocument;
  friend class TXMLNodeCollection;

  // Runs once, right after the object is made: registrations and lists.
  virtual void AfterConstruction() {}

  // Binds child elements named `tag` in namespace `ns` (empty: this
  // element's) to the class of `factory`; a later registration of the same
  // tag and namespace replaces it.
  void RegisterChildNode(std::string_view tag, NodeFactory factory, std::string_view ns = {});

  // Accessor steps.
  std::string AttributeText(std::string_view name);
  void SetAttributeText(std::string_view name, std::string_view value);
  std::string ChildText(std::string_view tag);
  void SetChildText(std::string_view tag, std::string_view value);
  template <class T>
  Ref<T> ChildAs(std::string_view tag, std::string_view ns = {}) {
    return Cast<T>(Handle(ChildElement(tag, ns)));
  }
  // A list over this element's children named `itemTag` that `isItem` accepts.
  template <class L>
  L* CreateCollection(std::string_view itemTag, ItemTest isItem);
  template <class T>
  Ref<T> Handle(T* object) const {
    return object ? Ref<T>(document_.shared_from_this(), object) : nullptr;
  }

  // The object of the child element `tag`; created when absent and the
  // document allows it, else "Node "tag" not found".
  TXMLNode* ChildElement(std::string_view tag, std::string_view ns = {});
  // The object of the child element `tag`, or null.
  TXMLNode* FindChildElement(std::string_view tag, std::string_view ns = {});
  // Makes an element `tag` in namespace `ns` and places it before the child
  // node at `index` (-1 or the number of child nodes: last).
  TXMLNode* InsertNewElement(std::string_view tag, std::string_view ns, int index);
  // Objects for every child node, made at the first call.
  void BindChildNodes();

  TXMLDocument& document_;
  _xmlNode* node_;

 private:
  struct Registration {
    std::string tag;
    std::string ns;
    NodeFactory factory;
  };
  TXMLNode* MakeChildObject(_xmlNode* child);
  // The object bound to the DOM node: this one, or the owner of a list that
  // shares the owner's node. Child objects and registrations are the owner's.
  TXMLNode& NodeObject();

  std::vector<Registration> registrations_;
  bool childNodesBound_ = false;
};

// The element at the end of `path` below `from`, each step the name of a child
// element as FindNode takes it, or "{uri}name" for one of the namespace `uri`;
// null when `from` or any step is missing.
IXMLNode NodeAt(IXMLNode from, std::initializer_list<std::string_view> path);

template <class T>
TXMLNode* MakeNode(TXMLDocument& document, _xmlNode* node) {
  return document.Adopt(std::make_unique<T>(document, node));
}

template <class T>
bool Implements(const TXMLNode& node) {
  if constexpr (std::is_same_v<T, TXMLNode>) {
    return true;
  } else {
    return dynamic_cast<const T*>(&node) != nullptr;
  }
}

}  // namespace velnor::xml
