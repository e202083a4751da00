#pragma once

// The binding objects of XML nodes, the handles that hold them, and the steps
// binding classes build their accessors from.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {

class TXMLNodeCollection;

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
