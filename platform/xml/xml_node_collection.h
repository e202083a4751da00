#pragma once

// The live lists of child elements that binding classes expose.

#include <string>
#include <string_view>

#include "platform/xml/xml_node.h"

namespace velnor::xml {

// A live view of the child elements of one element (its owner) that carry the
// item tag and the item binding. A list made by its owner shares the owner's
// node; an element collection is the element's own object.
class TXMLNodeCollection : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;

  int Count();
  // The item's node at `index`; EListError outside 0 to Count() - 1.
  IXMLNode Nodes(int index);
  void Clear();
  void Delete(int index);
  // Takes the item out of the document; its former index, -1 when not an item.
  int Remove(const IXMLNode& node);

  // Item tag, item binding and item namespace (empty: the owner's).
  void SetItemBinding(std::string_view itemTag, ItemTest isItem, std::string_view itemNs = {});

 protected:
  // Makes a new item element and places it before the owner's child node at
  // `index` (-1 or the number of child nodes: last).
  IXMLNode AddItem(int index);
  template <class T>
  Ref<T> AddItemAs(int index) {
    return Cast<T>(AddItem(index));
  }
  template <class T>
  Ref<T> ItemAs(int index) {
    return Cast<T>(Nodes(index));
  }
  // Text items: added with a value; read as the item's value (null raises) or
  // as its text (empty stays empty).
  IXMLNode AddTextItem(int index, std::string_view value);
  std::string ItemValue(int index);
  std::string ItemText(int index);

 private:
  _xmlNode* ItemNode(int index);

  std::string itemTag_;
  std::string itemNs_;
  ItemTest isItem_ = nullptr;
};

template <class L>
L* TXMLNode::CreateCollection(std::string_view itemTag, ItemTest isItem) {
  auto* list = static_cast<L*>(document_.Adopt(std::make_unique<L>(document_, node_), false));
  list->SetItemBinding(itemTag, isItem);
  return list;
}

}  // namespace velnor::xml
