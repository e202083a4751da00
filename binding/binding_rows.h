#pragma once

// A binding class's rows with their accessors, so that a walk over a document
// can call every getter and setter of a class without naming them.

#include <string>
#include <string_view>
#include <vector>

#include "binding/generator/binding_table.h"
#include "platform/xml/xml_node.h"
#include "platform/xml/xml_node_collection.h"

namespace velnor::binding {

struct RowAccess {
  const char* tag;
  RowKind kind;
  std::string (*get)(xml::TXMLNode& node);                         // attribute, text
  void (*set)(xml::TXMLNode& node, std::string_view value);         // attribute, text
  xml::IXMLNode (*child)(xml::TXMLNode& node);                     // child
  xml::Ref<xml::TXMLNodeCollection> (*list)(xml::TXMLNode& node);  // lists, collections
  xml::IXMLNode (*item)(xml::TXMLNodeCollection& list, int index);
  std::string (*itemText)(xml::TXMLNodeCollection& list, int index);
};

struct ClassRows {
  const char* name;
  bool (*is)(const xml::TXMLNode& node);  // the object is of this class
  std::vector<RowAccess> rows;
};

}  // namespace velnor::binding
