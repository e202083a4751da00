/*
 * Presents the matching child elements of one DOM node as an indexed list. No items are cached:
 * counting and indexing walk the children afresh, so changes to the tree show at once. Items are
 * matched by local name and the optional test, while the item namespace is used only for creating
 * new ones.
 */
#include "platform/xml/xml_node_collection.h"

#include <libxml/tree.h>

#include "platform/xml/dom_names.h"

namespace velnor::xml {

void TXMLNodeCollection::SetItemBinding(std::string_view itemTag, ItemTest isItem,
                                        std::string_view itemNs) {
  itemTag_ = itemTag;
  isItem_ = isItem;
  itemNs_ = itemNs;
}

_xmlNode* TXMLNodeCollection::ItemNode(int index) {
  // The item test dereferences each child's object, so all children must be bound before the walk.
  NodeObject().BindChildNodes();
  int position = 0;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || dom::View(child->name) != itemTag_) continue;
    auto* object = static_cast<TXMLNode*>(child->_private);
    if (isItem_ != nullptr && !isItem_(*object)) continue;
    // Only accepted items advance `position`: with children a, b, a and the tag "a", index 1 gives
    // the third child.
    if (position++ == index) return child;
  }
  return nullptr;
}

int TXMLNodeCollection::Count() {
  NodeObject().BindChildNodes();
  int count = 0;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || dom::View(child->name) != itemTag_) continue;
    if (isItem_ == nullptr || isItem_(*static_cast<TXMLNode*>(child->_private))) ++count;
  }
  return count;
}

IXMLNode TXMLNodeCollection::Nodes(int index) {
  xmlNode* item = index < 0 ? nullptr : ItemNode(index);
  if (item == nullptr) RaiseListIndexOutOfBounds(index);
  return Handle(static_cast<TXMLNode*>(item->_private));
}

void TXMLNodeCollection::Clear() {
  while (Count() > 0) Delete(0);
}

// Later items move down by one, which is why Clear keeps deleting index 0. The unlinked node goes
// to the document because its object and any handles still point to it.
void TXMLNodeCollection::Delete(int index) {
  xmlNode* item = index < 0 ? nullptr : ItemNode(index);
  if (item == nullptr) RaiseListIndexOutOfBounds(index);
  xmlUnlinkNode(item);
  document_.KeepDetached(item);
}

int TXMLNodeCollection::Remove(const IXMLNode& node) {
  if (!node) return -1;
  for (int index = 0; xmlNode* item = ItemNode(index); ++index) {
    if (item == node->DomNode()) {
      Delete(index);
      return index;
    }
  }
  return -1;
}

IXMLNode TXMLNodeCollection::AddItem(int index) {
  if (itemTag_.empty()) throw EXMLDocError("ItemTag property is not initialized");
  std::string_view ns = itemNs_.empty() ? dom::NamespaceOf(node_->ns) : std::string_view(itemNs_);
  // `index` counts all child nodes of the owner, not items: with a comment before two items, index
  // 1 places the new element before the first item.
  return Handle(NodeObject().InsertNewElement(itemTag_, ns, index));
}

IXMLNode TXMLNodeCollection::AddTextItem(int index, std::string_view value) {
  IXMLNode item = AddItem(index);
  item->SetText(value);
  return item;
}

std::string TXMLNodeCollection::ItemValue(int index) {
  std::string text = Nodes(index)->Text();
  // Empty text counts as null here; ItemText returns it as it is.
  if (text.empty())
    throw EVariantTypeCastError("Could not convert variant of type (Null) into type (String)");
  return text;
}

std::string TXMLNodeCollection::ItemText(int index) { return Nodes(index)->Text(); }

}  // namespace velnor::xml
