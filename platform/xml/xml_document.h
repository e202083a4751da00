#pragma once

// The XML document behind the binding objects: libxml2's tree and the objects
// made for its nodes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace velnor::xml {

class TXMLNode;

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

}  // namespace velnor::xml
