#pragma once

// XML that comes from outside (answers of the authorities, stored documents):
// refused when it holds a DTD, parsed without the network, DTD loading or
// entity substitution, and written back as plain XML, so that the readers that
// search text see only real elements and escaped text, never markup decoded
// from a text; the writing can record each element's place (ElementPlaces),
// handed over with the text written as one value (IndexedXml).

#include <libxml/tree.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/indexed_xml.h"
#include "platform/xml/soap_envelope.h"

namespace velnor::xml {

// Why a text holding a document type declaration is refused unparsed.
inline constexpr std::string_view kDoctypeRefused = "documento com DTD (<!DOCTYPE) não é aceito";

// Whether the text holds "<!DOCTYPE", in an ASCII-based encoding or in UTF-16
// or UTF-32 of either byte order.
bool HoldsDoctype(std::string_view xml);

struct ParsedDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using ParsedXml = std::unique_ptr<xmlDoc, ParsedDeleter>;

// The text parsed; `url` names it in errors. EDOMParseError with kDoctypeRefused
// for a text holding a DTD, or with the parser's first error.
ParsedXml ParseOutsideXml(std::string_view xml, const std::string& url = {});
// The same for a tree that is only read, never changed: short texts are kept
// inside their nodes, which spares an allocation each.
ParsedXml ParseOutsideXmlToRead(std::string_view xml);

// A text read through parser handlers of the caller's own, with no tree built
// (a schema validator's, plugged into the context): refused first as
// ParseOutsideXml refuses it (EDOMParseError), then parsed by Parse with the
// same options.
class OutsideXmlReading {
 public:
  explicit OutsideXmlReading(std::string_view xml);
  ~OutsideXmlReading();
  OutsideXmlReading(const OutsideXmlReading&) = delete;
  OutsideXmlReading& operator=(const OutsideXmlReading&) = delete;

  // The parser, for its handlers; it outlives the parse.
  xmlParserCtxt* Context() const { return context_; }
  // Reads the text through the context's handlers. True when it is well
  // formed, its namespaces too, and holds no document type declaration.
  bool Parse();

 private:
  xmlParserCtxt* context_;
};

// `first` and its following siblings written back: elements with their
// namespace declarations (and those of prefixes declared outside them) and
// attributes, text escaped ("&amp;", "&lt;", "&gt;", a carriage return as
// "&#xD;"), CDATA sections as escaped text, no comment, processing instruction
// or self-closing element. Elements of the namespace `unprefixed` are written
// without their prefix, each element in its own namespace still: readers that
// search the text by name then read them by namespace, not by prefix.
std::string PlainXml(const xmlNode* first, std::string_view unprefixed = {});

// A value a quick reading looks for: the element reached from the root by
// `path`, each step the first child element of that local name in its parent's
// namespace (any namespace when the parent has none), as TXMLNode::FindNode
// takes it, or of the namespace a step "{uri}name" gives; then its
// `attribute`, or its text when `attribute` is empty.
struct ValueAt {
  std::initializer_list<std::string_view> path;
  std::string_view attribute;
};

struct QuickValues {
  std::string root;  // the root element's local name
  // One per value looked for; nullopt when its element is absent. An absent
  // attribute reads as empty.
  std::vector<std::optional<std::string>> values;
};

// The root's name and the values, read in one pass of the parser with no tree
// built: the document is parsed whole, as strictly as ParseOutsideXml does,
// and EDOMParseError is raised as it raises it. nullopt when the document holds
// what only its tree can settle: an element whose text is looked for holding
// anything but text, a value holding a reference, a prefix bound to no
// namespace.
// With `plain`, the same reading writes there what PlainXml writes of the
// text (else leaves it empty when only the tree can tell that): for a text
// read again in a moment, as a note filed and then printed.
std::optional<QuickValues> ReadValuesQuickly(std::string_view xml, std::span<const ValueAt> wanted,
                                             std::string* plain = nullptr);

// The same for a text the program composed of its own writing (its signed
// note, an answer's part as PlainXml wrote it): read by hand where it is in
// the plain form (plain_form.h), else as ReadValuesQuickly reads it. A text
// from outside is read only by the parser, through ReadValuesQuickly.
std::optional<QuickValues> ReadValuesOfOwnText(std::string_view xml, std::span<const ValueAt> wanted,
                                               std::string* plain = nullptr);

// The text parsed and written back by PlainXml, without its declaration.
// EDOMParseError as ParseOutsideXml.
std::string PlainXml(std::string_view xml, std::string_view unprefixed = {});

// What PlainXml wrote of the text `of` (ReadValuesQuickly's `plain`); empty
// when it was not written.
struct WrittenPlainForm {
  std::string_view of;
  std::string_view written;
};

// PlainXml of the text: `ahead`'s, when the text reads as its own (the same
// text past any declaration), else written anew.
std::string PlainXml(std::string_view xml, const WrittenPlainForm& ahead);

// A text read once: PlainXml of it, its declaration passed over (the text is
// UTF-8 whatever that names), with its elements' places, recorded as it is
// written, through the parser's events (from its tree for what only the tree
// settles). For a text that comes only as text, as a stored document read from
// a file. EDOMParseError as PlainXml.
IndexedXml IndexXml(std::string_view xml);

// The document of a SOAP answer, read once: its result (soap_envelope.h), the
// only element of the Body, the Envelope's child; nothing in the Header or
// beside the result is read. The result's children written by PlainXml, or,
// when it holds only text, that text parsed as XML and written the same way,
// with the places of the elements written, recorded in the same reading: the
// value every reader of the answer takes. When the text written, read alone,
// would put an element elsewhere (a namespace taken from around the result),
// the places are those of the text read alone; when it is no document alone,
// asking for its places raises its refusal. Empty for a blank answer or an
// empty result.
// EDOMParseError when the answer or that text does not parse or holds a DTD,
// or when the answer is no single result in its envelope (the reason says
// how). Bytes that are not UTF-8 in an answer declared UTF-8, or with no
// encoding, are read as Windows-1252.
// Elements of `unprefixed` are written as PlainXml writes them.
IndexedXml SoapResultXml(std::string_view answer, const SoapResultWanted& wanted, std::string_view unprefixed = {});

}  // namespace velnor::xml
