#pragma once

// The libxml2 pieces the XML-signature back-end shares: owned documents, safe
// parsing, inclusive Canonical XML 1.0 of an element, serialising without
// formatting, element searches and the library's error detail.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace velnor::xmlsign {

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

struct NodeDeleter {
  void operator()(xmlNode* node) const { xmlFreeNode(node); }
};
using OwnedNode = std::unique_ptr<xmlNode, NodeDeleter>;

// Sets the library up once per process: no network for documents and schemas.
void EnsureLibraryReady();

// While one is alive on a thread, the local files that the thread's parses
// load by name (a schema, its includes and imports) reach the parser through
// `filter`: their bytes in, the bytes to parse out. A file it cannot read is
// left to the library.
class LoadedFileFilter {
 public:
  using Filter = std::string (*)(std::string bytes);
  explicit LoadedFileFilter(Filter filter);
  ~LoadedFileFilter();
  LoadedFileFilter(const LoadedFileFilter&) = delete;
  LoadedFileFilter& operator=(const LoadedFileFilter&) = delete;

 private:
  Filter previous_;
};

// Parses bytes as every outside document is parsed (xml::ParseOutsideXml):
// without expanding entities, loading DTDs, adding default attributes or
// touching the network. Null when the text does not parse or is refused.
Document ParseDocument(std::string_view bytes);
// The same for a tree that is only read, never changed: short texts are kept
// inside their nodes, which spares an allocation each.
Document ParseDocumentToRead(std::string_view bytes);

// " --> " + code + " - " + message of the library's last error of this thread,
// empty when there is none. Clears it.
std::string LastErrorDetail();
void ResetLastError();

// Name without its prefix ("ds:Signature" gives "Signature").
std::string_view LocalName(std::string_view name);

// The first element named `name` (any prefix removed) at or below `from`,
// depth-first; null when none.
xmlNode* FindElement(xmlNode* from, std::string_view name);

// The first child element of `parent` named `name` (any prefix removed); null
// when none or when `parent` is null.
xmlNode* ChildElement(xmlNode* parent, std::string_view name);

// The text of an element and its descendants; empty for a null node.
std::string ContentOf(xmlNode* node);
// The value of an attribute; empty when the node is null or lacks it.
std::string AttributeOf(xmlNode* node, const char* name);

// Inclusive Canonical XML 1.0 without comments of `element` and its
// descendants with its in-scope namespaces, as a same-document reference
// digests it; the whole document when `element` is null or the root.
// Raises EKespDFeException "Erro ao aplicar transformação C14N" on failure.
std::string Canonicalize(xmlDoc* doc, xmlNode* element);

// The document's root (and its siblings, such as processing instructions)
// serialised with no formatting, no declaration and no self-closing element.
std::string SerializeDocumentContent(xmlDoc* doc);
// One node serialised the same way.
std::string SerializeNode(xmlDoc* doc, xmlNode* node);

}  // namespace velnor::xmlsign
