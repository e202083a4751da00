#include "platform/xml/outside_xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/plain_form.h"
#include "platform/xml/soap_envelope.h"
#include "platform/xml/soap_result_ways.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

using dom::View;

// The first 40 characters of line `line` (counted from 1) of the source.
std::string SourceLine(std::string_view xml, int line) {
  size_t start = 0;
  for (int current = 1; current < line && start != std::string_view::npos; ++current) {
    start = xml.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (line < 1 || start == std::string_view::npos) return {};
  size_t end = xml.find('\n', start);
  std::string_view text = xml.substr(start, end == std::string_view::npos ? end : end - start);
  if (text.ends_with('\r')) text.remove_suffix(1);
  size_t bytes = 0;
  for (int characters = 0; bytes < text.size() && characters < 40; ++characters) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return std::string(text.substr(0, bytes));
}

// The parser's first error: the later ones follow from it.
struct FirstError {
  bool seen = false;
  std::string reason = "XML malformado";
  int line = 0;
};

void KeepFirstError(void* userData, xmlErrorPtr error) {
  auto* first = static_cast<FirstError*>(static_cast<xmlParserCtxt*>(userData)->_private);
  if (first->seen || error == nullptr || error->level < XML_ERR_ERROR) return;
  first->seen = true;
  first->line = error->line;
  if (error->message != nullptr) first->reason = error->message;
  while (!first->reason.empty() && (first->reason.back() == '\n' || first->reason.back() == ' '))
    first->reason.pop_back();
}

std::string_view PrefixOf(const xmlNs* ns) { return ns ? View(ns->prefix) : std::string_view(); }

// The prefixes declared on the elements written so far, innermost last; each
// outlives the writing.
class WrittenScope {
 public:
  bool Declares(std::string_view prefix) const {
    for (auto it = declared_.rbegin(); it != declared_.rend(); ++it)
      if (*it == prefix) return true;
    return false;
  }
  std::size_t Mark() const { return declared_.size(); }
  void Add(std::string_view prefix) { declared_.push_back(prefix); }
  void Back(std::size_t mark) { declared_.resize(mark); }

 private:
  std::vector<std::string_view> declared_;
};

void AppendDeclaration(std::string& out, std::string_view prefix, std::string_view href) {
  out += prefix.empty() ? " xmlns=\"" : " xmlns:" + std::string(prefix) + "=\"";
  AppendEscaped(out, href, true);
  out += '"';
}

// A prefix the element or an attribute uses that no written element declares
// gets its declaration here ("xml" is always declared).
void DeclareMissingPrefix(std::string& out, std::string_view prefix, std::string_view uri, WrittenScope& scope) {
  if (prefix.empty() || prefix == "xml" || scope.Declares(prefix)) return;
  AppendDeclaration(out, prefix, uri);
  scope.Add(prefix);
}

void DeclareMissingPrefix(std::string& out, const xmlNs* ns, WrittenScope& scope) {
  DeclareMissingPrefix(out, PrefixOf(ns), dom::NamespaceOf(ns), scope);
}

// How the writers name elements: those of `unprefixed` (when not empty) lose
// their prefix, so that readers that search the text by name find them as the
// elements they are; every element written without a prefix gets the default
// namespace it needs to stay in its own namespace.
class DefaultNamespace {
 public:
  DefaultNamespace(std::string_view unprefixed, std::string_view inScope)
      : unprefixed_(unprefixed), inScope_{inScope, false} {}

  // The default namespace in scope as written, and whether a declaration
  // written gives it (else it is the one the writing started in).
  struct InScope {
    std::string_view uri;
    bool written;
  };

  // Whether an element of `prefix` and `uri` is written without its prefix.
  bool Drops(std::string_view prefix, std::string_view uri) const {
    return !prefix.empty() && !unprefixed_.empty() && dom::SameNamespace(uri, unprefixed_);
  }
  // Writes, through `write`, the declarations `forEach` gives (each a prefix
  // and a URI), the default one changed to the namespace an element written
  // without prefix is in, and that one added when missing. Returns the default
  // namespace before the element, for Restore after it. Every URI outlives the
  // writing.
  template <typename ForEach, typename Write>
  InScope Declare(bool withoutPrefix, std::string_view uri, ForEach forEach, Write write) {
    const InScope before = inScope_;
    bool declared = false;
    forEach([&](std::string_view prefix, std::string_view href) {
      if (prefix.empty()) {
        declared = true;
        inScope_ = {withoutPrefix ? uri : href, true};
        href = inScope_.uri;
      }
      write(prefix, href);
    });
    if (withoutPrefix && !declared && !dom::SameNamespace(inScope_.uri, uri)) {
      inScope_ = {uri, true};
      write(std::string_view(), uri);
    }
    return before;
  }
  void Restore(InScope before) { inScope_ = before; }
  // Whether the text written, read alone, puts the element just declared in
  // its namespace: it has a prefix, or its default namespace is written.
  bool ReadAlone(bool withoutPrefix) const { return !withoutPrefix || inScope_.written || inScope_.uri.empty(); }

 private:
  std::string_view unprefixed_;
  InScope inScope_;
};

// `places`, when given, records each element written.
void WriteNodes(std::string& out, const xmlNode* node, WrittenScope& scope, DefaultNamespace& defaults,
                ElementPlaces* places) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      AppendEscaped(out, View(node->content), false);
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string_view uri = dom::NamespaceOf(node->ns);
    const bool withoutPrefix = PrefixOf(node->ns).empty() || defaults.Drops(PrefixOf(node->ns), uri);
    const std::string name = withoutPrefix ? std::string(View(node->name)) : dom::QualifiedName(node->name, node->ns);
    const std::size_t mark = scope.Mark();
    const std::size_t start = out.size();
    out += '<';
    out += name;
    const DefaultNamespace::InScope before = defaults.Declare(
        withoutPrefix, uri,
        [node](auto each) {
          for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) each(PrefixOf(ns), View(ns->href));
        },
        [&](std::string_view prefix, std::string_view href) {
          AppendDeclaration(out, prefix, href);
          scope.Add(prefix);
        });
    if (places) places->Opened(start, name, uri, defaults.ReadAlone(withoutPrefix));
    if (!withoutPrefix) DeclareMissingPrefix(out, node->ns, scope);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
      DeclareMissingPrefix(out, attribute->ns, scope);
      out += ' ';
      const std::size_t nameFrom = out.size();
      out += dom::QualifiedName(attribute->name, attribute->ns);
      const std::size_t nameTo = out.size();
      out += "=\"";
      AppendEscaped(out, dom::AttributeValue(attribute), true);
      if (places) places->AttributeWritten(nameFrom, nameTo, nameTo + 2, out.size());
      out += '"';
    }
    out += '>';
    if (places) places->StartTagEnded(out.size());
    WriteNodes(out, node->children, scope, defaults, places);
    const std::size_t endTag = out.size();
    out += "</";
    out += name;
    out += '>';
    if (places) places->Closed(endTag, out.size());
    scope.Back(mark);
    defaults.Restore(before);
  }
}

// The encoding its declaration names, upper-cased; empty when it names none.
std::string DeclaredEncoding(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return {};
  const std::string declaration = text::AsciiUpperCase(xml.substr(0, xml.find("?>")));
  const std::size_t at = declaration.find("ENCODING");
  if (at == std::string::npos) return {};
  const std::size_t open = declaration.find_first_of("\"'", at);
  if (open == std::string::npos) return {};
  const std::size_t close = declaration.find(declaration[open], open + 1);
  return close == std::string::npos ? std::string() : declaration.substr(open + 1, close - open - 1);
}

std::string_view Text(const xmlChar* text) { return text ? View(text) : std::string_view(); }

// Events that some documents leave to the tree.
struct QuickEvents : DocumentEvents {
  // A CDATA section: text to a writing.
  virtual void Cdata(std::string_view text) { Text(text); }
  // A comment or a processing instruction: nothing to a writing.
  virtual void OtherNode() {}
  bool plain = true;  // nothing only the tree can settle seen
};

// A reading through the parser's handlers: its first error, and the events
// it passes on.
struct SaxReading : FirstError {
  explicit SaxReading(QuickEvents& to) : events(to) {}
  QuickEvents& events;
  bool doctype = false;
  std::vector<NamespaceDeclaration> declarations;
  std::vector<AttributeEvent> attributes;
};

SaxReading& SaxOf(void* context) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  return *static_cast<SaxReading*>(static_cast<FirstError*>(parser->_private));
}

void SaxStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
              int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
              const xmlChar** attributes) {
  SaxReading& r = SaxOf(context);
  r.declarations.clear();
  for (int k = 0; k < namespaceCount; ++k)
    r.declarations.push_back({Text(namespaces[2 * k]), Text(namespaces[2 * k + 1])});
  r.attributes.clear();
  for (int a = 0; a < attributeCount; ++a) {
    const xmlChar** at = attributes + 5 * a;
    const std::string_view value(reinterpret_cast<const char*>(at[3]), static_cast<std::size_t>(at[4] - at[3]));
    // A value with references reaches the handler half decoded.
    r.attributes.push_back({Text(at[1]), Text(at[0]), value, !(at[1] != nullptr && at[2] == nullptr),
                            value.find('&') == std::string_view::npos, Text(at[2])});
  }
  ElementEvent element;
  element.prefix = Text(prefix);
  element.localName = Text(localName);
  element.uri = Text(uri);
  element.settled = !((prefix != nullptr && uri == nullptr) || defaulted > 0);
  element.declarations = r.declarations;
  element.attributes = r.attributes;
  r.events.Start(element);
}

void SaxEnd(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
  SaxOf(context).events.End(Text(prefix), Text(localName));
}

void SaxText(void* context, const xmlChar* text, int length) {
  SaxOf(context).events.Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

void SaxCdata(void* context, const xmlChar* text, int length) {
  SaxOf(context).events.Cdata(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}
void SaxComment(void* context, const xmlChar*) { SaxOf(context).events.OtherNode(); }
void SaxInstruction(void* context, const xmlChar*, const xmlChar*) { SaxOf(context).events.OtherNode(); }
void SaxReference(void* context, const xmlChar*) { SaxOf(context).events.plain = false; }
void SaxSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { SaxOf(context).doctype = true; }

// The handlers every reading through the parser has.
xmlSAXHandler SaxHandlers() {
  xmlSAXHandler handlers{};
  handlers.startElementNs = SaxStart;
  handlers.endElementNs = SaxEnd;
  handlers.characters = SaxText;
  handlers.ignorableWhitespace = SaxText;
  handlers.cdataBlock = SaxCdata;
  handlers.comment = SaxComment;
  handlers.processingInstruction = SaxInstruction;
  handlers.reference = SaxReference;
  handlers.internalSubset = SaxSubset;
  handlers.externalSubset = SaxSubset;
  return handlers;
}

// What a quick reading has found so far. Element depths count from 1 at the root.
struct QuickReading : QuickEvents {
  struct Search {
    const ValueAt* wanted;
    std::size_t matched = 0;  // steps of the path found
    bool over = false;        // the element of the last step found has closed
    bool capturing = false;   // inside the element whose text is wanted
  };

  explicit QuickReading(std::span<const ValueAt> wanted) {
    for (const ValueAt& value : wanted) {
      searches.push_back({&value});
      deepestStep = std::max(deepestStep, value.path.size() + 1);
    }
    found.values.resize(wanted.size());
  }

  void Start(const ElementEvent& element) override {
    if (!element.settled) plain = false;
    const std::string_view name = element.localName;
    const std::size_t depth = namespaces.size() + 1;
    namespaces.push_back(element.uri);
    // Inside an element no search enters (only the parser tells these).
    if (unwantedFrom != 0) return;
    if (depth == 1 && !rootSeen) {
      rootSeen = true;
      found.root = name;
    }
    if (depth > deepestStep) {
      // No path has a step this deep: only an element inside a text wanted matters.
      if (capturing > 0) plain = false;
      Leave(depth);
      return;
    }
    const std::string_view parentNamespace = depth > 1 ? namespaces[depth - 2] : std::string_view();
    for (std::size_t k = 0; k < searches.size(); ++k) {
      Search& search = searches[k];
      if (search.capturing) plain = false;  // an element inside the text wanted
      const std::size_t steps = search.wanted->path.size();
      if (depth == 1 || search.over || search.matched == steps || depth != search.matched + 2) continue;
      const dom::PathStep step = dom::StepOf(search.wanted->path.begin()[search.matched]);
      if (name != step.name) continue;
      if (step.ownNamespace ? !dom::SameNamespace(element.uri, step.uri)
                            : !parentNamespace.empty() && !dom::SameNamespace(element.uri, parentNamespace))
        continue;
      if (++search.matched < steps) continue;
      std::string& value = found.values[k].emplace();
      const std::string_view attribute = search.wanted->attribute;
      if (attribute.empty()) {
        search.capturing = true;
        ++capturing;
        continue;
      }
      for (const AttributeEvent& a : element.attributes) {
        if (!a.bound) plain = false;
        if (a.localName != attribute) continue;
        if (!a.exact) plain = false;
        value = a.value;
        break;
      }
    }
    const std::size_t entered = depth - 1;  // steps found of a path through the element
    if (std::none_of(searches.begin(), searches.end(), [&](const Search& search) {
          return !search.over && search.matched == entered &&
                 (search.matched < search.wanted->path.size() || search.capturing);
        }))
      Leave(depth);
  }

  // No search enters the element just started at `depth`: what it holds is
  // left out until it ends.
  void Leave(std::size_t depth) {
    unwantedFrom = depth;
    Unwanted(depth);
  }

  void End(std::string_view, std::string_view) override {
    const std::size_t depth = namespaces.size();
    namespaces.pop_back();
    if (unwantedFrom != 0) {
      if (depth > unwantedFrom) return;
      unwantedFrom = 0;
      WantedAgain();
    }
    // (No element of a step closes deeper.)
    for (Search& search : depth <= deepestStep ? std::span<Search>(searches) : std::span<Search>()) {
      // The element of the last step found closes: the rest of the path is not in it.
      if (search.matched > 0 && depth == search.matched + 1) {
        search.over = true;
        if (search.capturing) --capturing;
        search.capturing = false;
      }
    }
  }

  // An element just below the deepest step tells whether a text wanted holds
  // one: deeper ones are inside it.
  std::size_t DeepestWanted() const override { return deepestStep + 1; }

  void Text(std::string_view text) override {
    if (capturing == 0) return;
    for (std::size_t k = 0; k < searches.size(); ++k)
      if (searches[k].capturing) found.values[k]->append(text);
  }

  // Markup other than elements and text: inside a text wanted, only the tree
  // can tell what that text is.
  void Cdata(std::string_view) override { OtherNode(); }
  void OtherNode() override {
    if (capturing > 0) plain = false;
  }

  std::vector<Search> searches;
  std::size_t capturing = 0;                 // searches capturing
  std::size_t deepestStep = 1;               // the depth of the deepest step of a path
  std::vector<std::string_view> namespaces;  // of the open elements, outermost first
  std::size_t unwantedFrom = 0;              // the depth of the element left out; 0 for none
  QuickValues found;
  bool rootSeen = false;
};

// The answer's nodes from `node` on, at `depth` (the root's is 1), told to
// `shape` in document order as the parser's events tell them; the result
// element, or null. The result's content is not told.
const xmlNode* WalkToResult(const xmlNode* node, std::size_t depth, SoapEnvelopeShape& shape) {
  const xmlNode* result = nullptr;
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      shape.Text(depth - 1, View(node->content));
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    if (shape.Start(depth, View(node->name), dom::NamespaceOf(node->ns))) {
      result = node;
    } else if (const xmlNode* inner = WalkToResult(node->children, depth + 1, shape)) {
      result = inner;
    }
  }
  return result;
}

bool HasElementChild(const xmlNode* node) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return true;
  return false;
}

}  // namespace

bool HoldsDoctype(std::string_view xml) {
  constexpr std::string_view kDoctype = "<!DOCTYPE";
  // Looked for by its "!", far rarer in a document than "<".
  for (std::size_t at = xml.find('!', 1); at != std::string_view::npos; at = xml.find('!', at + 1))
    if (xml.substr(at - 1).starts_with(kDoctype)) return true;
  // The same characters in UTF-16 and UTF-32, either byte order: each holds
  // zero bytes, so a text without one holds none of them.
  if (xml.find('\0') == std::string_view::npos) return false;
  static const std::array<std::string, 4> kWide = [&] {
    std::array<std::string, 4> wide;
    std::size_t k = 0;
    for (const std::size_t width : {2, 4}) {
      for (const bool bigEndian : {false, true}) {
        for (const char c : kDoctype) {
          std::string unit(width, '\0');
          unit[bigEndian ? width - 1 : 0] = c;
          wide[k] += unit;
        }
        ++k;
      }
    }
    return wide;
  }();
  return std::any_of(kWide.begin(), kWide.end(),
                     [&](const std::string& wide) { return xml.find(wide) != std::string_view::npos; });
}

namespace {

using ParserContext = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;

// No network, no DTD loading, no entity substitution.
constexpr int kStrictOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// A text holding a DTD or too long for the parser is refused unparsed.
void RefuseBeforeParsing(std::string_view xml) {
  if (HoldsDoctype(xml)) throw EDOMParseError(std::string(kDoctypeRefused), 0, "");
  if (xml.size() > INT_MAX) throw EDOMParseError("Documento grande demais", 0, "");
}

// A parser context for the text, keeping its first error in `state`; a text
// holding a DTD or too long for the parser is refused first.
ParserContext StrictContext(std::string_view xml, FirstError& state) {
  RefuseBeforeParsing(xml);
  ParserContext context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) throw EDOMParseError("Memória insuficiente para ler o XML", 0, "");
  context->_private = &state;
  return context;
}

ParsedXml ParseTree(std::string_view xml, const std::string& url, int options) {
  FirstError firstError;
  const ParserContext context = StrictContext(xml, firstError);
  context->sax->serror = KeepFirstError;
  ParsedXml doc(xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()),
                                  url.empty() ? nullptr : url.c_str(), nullptr, kStrictOptions | options));
  if (!doc || !context->wellFormed)
    throw EDOMParseError(firstError.reason, firstError.line, SourceLine(xml, firstError.line));
  // A declaration spelt otherwise than the search above still cannot pass.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr)
    throw EDOMParseError(std::string(kDoctypeRefused), 0, "");
  return doc;
}

}  // namespace

ParsedXml ParseOutsideXml(std::string_view xml, const std::string& url) { return ParseTree(xml, url, 0); }

ParsedXml ParseOutsideXmlToRead(std::string_view xml) { return ParseTree(xml, {}, XML_PARSE_COMPACT); }

OutsideXmlReading::OutsideXmlReading(std::string_view xml) {
  RefuseBeforeParsing(xml);
  context_ = xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()));
  if (context_ == nullptr) throw EDOMParseError("Memória insuficiente para ler o XML", 0, "");
  xmlCtxtUseOptions(context_, kStrictOptions);
}

OutsideXmlReading::~OutsideXmlReading() {
  // A tree the handlers built, of a text refused or not, goes with the reading.
  if (context_->myDoc != nullptr) xmlFreeDoc(context_->myDoc);
  xmlFreeParserCtxt(context_);
}

bool OutsideXmlReading::Parse() {
  xmlParseDocument(context_);
  // A declaration spelt otherwise than the text search finds still names its root.
  return context_->wellFormed && context_->nsWellFormed && context_->intSubName == nullptr;
}

namespace {

// The text parsed as ParseOutsideXml parses it, through handlers that build no
// tree; `state` is what they get as the context's _private.
// EDOMParseError as ParseOutsideXml raises it.
void ParseWithoutTree(std::string_view xml, xmlSAXHandler handlers, SaxReading& state) {
  const ParserContext context = StrictContext(xml, state);
  handlers.initialized = XML_SAX2_MAGIC;
  handlers.serror = KeepFirstError;
  *context->sax = handlers;
  xmlDoc* doc = xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  kStrictOptions);
  if (doc != nullptr) xmlFreeDoc(doc);
  if (!context->wellFormed) throw EDOMParseError(state.reason, state.line, SourceLine(xml, state.line));
  if (state.doctype) throw EDOMParseError(std::string(kDoctypeRefused), 0, "");
}

// The text read through the parser's handlers into `events`; gives the
// parser's first error. EDOMParseError as ParseOutsideXml raises it.
FirstError ReadThroughParser(std::string_view xml, QuickEvents& events) {
  SaxReading state(events);
  ParseWithoutTree(xml, SaxHandlers(), state);
  return state;
}

void AppendQualifiedName(std::string& out, std::string_view prefix, std::string_view localName) {
  if (!prefix.empty()) {
    out += prefix;
    out += ':';
  }
  out += localName;
}

// PlainXml from the parser's events: as WriteNodes writes an element of the
// tree, for in a whole document every prefix is declared on the element or one
// written before it.
struct QuickWriting : QuickEvents {
  // `inScope`: the default namespace where the writing starts.
  explicit QuickWriting(std::string_view unprefixed, std::string_view inScope = {})
      : defaults(unprefixed, inScope) {}

  std::string out;
  DefaultNamespace defaults;
  // Set to record each element written.
  ElementPlaces* places = nullptr;
  // Set for a writing of elements inside a document: the prefixes declared
  // around them are declared where used, as WriteNodes declares them.
  std::optional<WrittenScope> scope;
  struct OpenElement {
    bool withoutPrefix;
    DefaultNamespace::InScope defaultBefore;
    std::size_t scopeBefore;
  };
  std::vector<OpenElement> open;

  void Start(const ElementEvent& element) override {
    if (!element.settled) plain = false;
    const bool withoutPrefix = element.prefix.empty() || defaults.Drops(element.prefix, element.uri);
    const std::size_t start = out.size();
    out += '<';
    AppendQualifiedName(out, withoutPrefix ? std::string_view() : element.prefix, element.localName);
    const std::size_t nameTo = out.size();
    const std::size_t scopeBefore = scope ? scope->Mark() : 0;
    const DefaultNamespace::InScope before = defaults.Declare(
        withoutPrefix, element.uri,
        [&](auto each) {
          for (const NamespaceDeclaration& declaration : element.declarations) {
            // the tree keeps no declaration of it
            if (declaration.prefix == "xml") plain = false;
            each(declaration.prefix, declaration.uri);
          }
        },
        [&](std::string_view prefix, std::string_view uri) {
          AppendDeclaration(out, prefix, uri);
          if (scope) scope->Add(prefix);
        });
    open.push_back({withoutPrefix, before, scopeBefore});
    if (places)
      places->Opened(start, std::string_view(out).substr(start + 1, nameTo - start - 1), element.uri,
                     defaults.ReadAlone(withoutPrefix));
    if (scope && !withoutPrefix) DeclareMissingPrefix(out, element.prefix, element.uri, *scope);
    for (const AttributeEvent& attribute : element.attributes) {
      if (!attribute.bound || !attribute.exact) plain = false;
      if (scope) DeclareMissingPrefix(out, attribute.prefix, attribute.uri, *scope);
      out += ' ';
      const std::size_t attributeFrom = out.size();
      AppendQualifiedName(out, attribute.prefix, attribute.localName);
      const std::size_t attributeTo = out.size();
      out += "=\"";
      AppendEscaped(out, attribute.value, true);
      if (places) places->AttributeWritten(attributeFrom, attributeTo, attributeTo + 2, out.size());
      out += '"';
    }
    out += '>';
    if (places) places->StartTagEnded(out.size());
  }

  void End(std::string_view prefix, std::string_view localName) override {
    const std::size_t endTag = out.size();
    out += "</";
    AppendQualifiedName(out, open.back().withoutPrefix ? std::string_view() : prefix, localName);
    out += '>';
    if (places) places->Closed(endTag, out.size());
    defaults.Restore(open.back().defaultBefore);
    if (scope) scope->Back(open.back().scopeBefore);
    open.pop_back();
  }

  void Text(std::string_view text) override { AppendEscaped(out, text, false); }
};

// The result of a SOAP answer, found in one reading as WalkToResult finds it
// in the tree: its children written as PlainXml writes them from the tree
// and, while it holds no element, its text.
struct SoapReading : QuickEvents {
  SoapReading(const SoapResultWanted& wanted, std::string_view unprefixed) : shape(wanted), unprefixed(unprefixed) {}

  void Start(const ElementEvent& element) override {
    // The tree names such an element by its qualified name.
    if (!element.settled) plain = false;
    rootSeen = true;
    std::string_view inScope = defaults.empty() ? std::string_view() : defaults.back();
    for (const NamespaceDeclaration& declaration : element.declarations)
      if (declaration.prefix.empty()) inScope = declaration.uri;
    defaults.push_back(inScope);
    const std::size_t depth = defaults.size();
    if (open) {
      if (depth == resultDepth + 1) holdsElement = true;
      children->Start(element);
      return;
    }
    if (!shape.Start(depth, element.localName, element.uri)) return;
    resultDepth = depth;
    open = true;
    children.emplace(unprefixed, inScope);
    children->scope.emplace();
    children->places = &places;
  }

  void End(std::string_view prefix, std::string_view localName) override {
    if (open) {
      if (defaults.size() != resultDepth)
        children->End(prefix, localName);
      else
        open = false;
    }
    defaults.pop_back();
  }

  void Text(std::string_view text) override {
    if (!open) {
      shape.Text(defaults.size(), text);
      return;
    }
    children->Text(text);
    if (!holdsElement) resultText += text;
  }

  // Whether the tree would give what was written.
  bool Settled() const { return plain && (!children || children->plain); }

  SoapEnvelopeShape shape;
  std::string_view unprefixed;
  std::size_t resultDepth = 0;  // of the result; 0 while none is found
  bool open = false;
  bool holdsElement = false;
  std::string resultText;
  std::optional<QuickWriting> children;
  ElementPlaces places;  // of the children written
  std::vector<std::string_view> defaults;  // the default namespace in scope of each open element
  bool rootSeen = false;
};

// PlainXml of the text with no tree built; nullopt when only the tree can tell
// what to write.
std::optional<std::string> WrittenWithoutTree(std::string_view xml, std::string_view unprefixed) {
  QuickWriting writing(unprefixed);
  writing.out.reserve(xml.size());
  ReadThroughParser(xml, writing);
  if (!writing.plain) return std::nullopt;
  return std::move(writing.out);
}

// A reading that writes what it reads in the same pass.
struct ReadingWhileWriting final : QuickEvents {
  ReadingWhileWriting(QuickReading& reading, QuickWriting& writing) : reading(reading), writing(writing) {}
  void Start(const ElementEvent& element) override {
    reading.Start(element);
    writing.Start(element);
  }
  void Text(std::string_view text) override {
    reading.Text(text);
    writing.Text(text);
  }
  void End(std::string_view prefix, std::string_view localName) override {
    reading.End(prefix, localName);
    writing.End(prefix, localName);
  }
  void Cdata(std::string_view text) override {
    reading.Cdata(text);
    writing.Cdata(text);
  }
  void OtherNode() override {
    reading.OtherNode();
    writing.OtherNode();
  }
  QuickReading& reading;
  QuickWriting& writing;
};

}  // namespace

std::optional<QuickValues> ReadValuesQuickly(std::string_view xml, std::span<const ValueAt> wanted,
                                             std::string* plain) {
  QuickReading reading(wanted);
  FirstError error;
  if (plain == nullptr) {
    error = ReadThroughParser(xml, reading);
  } else {
    QuickWriting writing({});
    writing.out.reserve(xml.size());
    ReadingWhileWriting both(reading, writing);
    error = ReadThroughParser(xml, both);
    if (!both.plain) reading.plain = false;
    if (both.plain && writing.plain) *plain = std::move(writing.out);
  }
  if (!reading.rootSeen) throw EDOMParseError(error.reason, error.line, SourceLine(xml, error.line));
  if (!reading.plain) return std::nullopt;
  return std::move(reading.found);
}

std::optional<QuickValues> ReadValuesOfOwnText(std::string_view xml, std::span<const ValueAt> wanted,
                                               std::string* plain) {
  QuickReading reading(wanted);
  std::string written;
  if (plain != nullptr) written.reserve(xml.size());
  if (!PlainFormReader().Read(xml, reading, plain != nullptr ? &written : nullptr))
    return ReadValuesQuickly(xml, wanted, plain);
  if (plain != nullptr) *plain = std::move(written);
  if (!reading.plain) return std::nullopt;
  return std::move(reading.found);
}

namespace {

// PlainXml of the nodes, recording each element in `places` when given.
std::string WrittenFrom(const xmlNode* first, std::string_view unprefixed, ElementPlaces* places) {
  std::string out;
  WrittenScope scope;
  // The default namespace its first node is in, as the writing starts from it.
  const xmlNs* inScope = first != nullptr && first->parent != nullptr && first->parent->type == XML_ELEMENT_NODE
                             ? xmlSearchNs(first->doc, first->parent, nullptr)
                             : nullptr;
  DefaultNamespace defaults(unprefixed, dom::NamespaceOf(inScope));
  WriteNodes(out, first, scope, defaults, places);
  return out;
}

}  // namespace

std::string PlainXml(const xmlNode* first, std::string_view unprefixed) {
  return WrittenFrom(first, unprefixed, nullptr);
}

namespace {

// The text past a declaration at its start (and the blanks and byte-order mark
// before it): the text is UTF-8 whatever the declaration names.
std::string_view WithoutDeclaration(std::string_view xml) {
  std::string_view rest = xml;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  rest = text::TrimLeftView(rest);
  if (!rest.starts_with("<?xml") || rest.size() < 6 || (rest[5] != ' ' && rest[5] != '\t' && rest[5] != '\r' &&
                                                        rest[5] != '\n' && rest[5] != '?'))
    return xml;
  const std::size_t end = rest.find("?>");
  return end == std::string_view::npos ? xml : rest.substr(end + 2);
}

// PlainXml of the text with its elements' places, recorded as it is written:
// through the parser's events, else (for what only the tree settles) from the
// tree. EDOMParseError as PlainXml.
ElementPlaces PlainXmlPlaces(std::string_view xml, std::string_view unprefixed) {
  {
    ElementPlaces places;
    QuickWriting writing(unprefixed);
    writing.places = &places;
    writing.out.reserve(xml.size());
    ReadThroughParser(xml, writing);
    if (writing.plain) {
      places.Written(std::move(writing.out));
      return places;
    }
  }
  ElementPlaces places;
  const ParsedXml doc = ParseOutsideXml(xml);
  places.Written(WrittenFrom(doc->children, unprefixed, &places));
  return places;
}

}  // namespace

IndexedXml IndexXml(std::string_view xml) { return IndexedXml(PlainXmlPlaces(WithoutDeclaration(xml), {})); }

std::string PlainXml(std::string_view xml, std::string_view unprefixed) {
  if (std::optional<std::string> written = WrittenWithoutTree(xml, unprefixed)) return std::move(*written);
  const ParsedXml doc = ParseOutsideXml(xml);
  return PlainXml(doc->children, unprefixed);
}

std::string PlainXml(std::string_view xml, const WrittenPlainForm& ahead) {
  if (!ahead.written.empty() && PlainFormReader::Body(xml) == PlainFormReader::Body(ahead.of))
    return std::string(ahead.written);
  return PlainXml(xml);
}

namespace {

// The answer as the parser is to read it: bytes that are not UTF-8 in an answer
// declared UTF-8, or with no encoding, read as Windows-1252 into `converted`.
std::string_view AnswerAsRead(std::string_view answer, std::string& converted) {
  if (text::IsValidUtf8(answer)) return answer;
  const std::string encoding = DeclaredEncoding(answer);
  if (encoding.empty() || encoding == "UTF-8") return converted = text::AnsiToUtf8(answer);
  return answer;
}

// The answer read from the parser's events into `reading`. EDOMParseError as
// ParseOutsideXml raises it.
void ReadAnswer(std::string_view answer, SoapReading& reading) {
  const FirstError error = ReadThroughParser(answer, reading);
  if (!reading.rootSeen) throw EDOMParseError(error.reason, error.line, SourceLine(answer, error.line));
}

// Whether the parser reads the answer's bytes as UTF-8: blanks added after a
// document so read are no event at all.
bool ReadAsUtf8(std::string_view answer) {
  if (!answer.starts_with('<')) return false;
  const std::string encoding = DeclaredEncoding(answer);
  return encoding.empty() || encoding == "UTF-8";
}

// The plain form written with the places recorded as it was written. Places
// the text read alone would not give (a namespace its elements take from
// around the result) are those of the text read alone.
IndexedXml HandedOver(ElementPlaces places) {
  if (places.ReadAlone() || places.Plain().empty()) return IndexedXml(std::move(places));
  try {
    return IndexedXml(PlainXmlPlaces(places.Plain(), {}));
  } catch (const EDOMParseError&) {
    // No document alone (two elements, text beside one): its readers find it unreadable.
    return IndexedXml(places.Plain(), std::current_exception());
  }
}

// The result's document: its children written, or the document sent as its
// text, parsed and written the same way, with the places of either (its
// children's by `children`); empty when it has neither.
// EDOMParseError, with the reason, for an answer that is no single result in
// its envelope.
template <typename Children, typename Text>
IndexedXml ResultDocument(const SoapEnvelopeShape& shape, bool holdsElement, Children children, Text text,
                          std::string_view unprefixed) {
  if (std::string fault = shape.Fault(); !fault.empty()) throw EDOMParseError(std::move(fault), 0, "");
  if (holdsElement) return children();
  // An answer sent as escaped text inside the element.
  const std::string inner = text();
  if (const std::string_view document = text::TrimView(inner); !document.empty()) {
    return HandedOver(PlainXmlPlaces(document, unprefixed));
  }
  return {};
}

}  // namespace

std::optional<IndexedXml> SoapResultWithoutTree(std::string_view answer, const SoapResultWanted& wanted,
                                                std::string_view unprefixed) {
  if (text::TrimView(answer).empty()) return IndexedXml();
  std::string converted;
  answer = AnswerAsRead(answer, converted);
  std::optional<SoapReading> reading;
  if (ReadAsUtf8(answer)) {
    // Within its read-ahead of the end of its input the parser asks for more
    // at every step: blanks after the answer keep it from asking. Blanks after
    // a document change nothing; a text they do not leave well-formed is read
    // again as it stands, for its own error.
    std::string padded;
    padded.reserve(answer.size() + INPUT_CHUNK);
    padded.append(answer).append(INPUT_CHUNK, ' ');
    try {
      ReadAnswer(padded, reading.emplace(wanted, unprefixed));
    } catch (const EDOMParseError&) {
      reading.reset();
    }
  }
  if (!reading) ReadAnswer(answer, reading.emplace(wanted, unprefixed));
  if (!reading->Settled()) return std::nullopt;
  return ResultDocument(
      reading->shape, reading->holdsElement,
      [&] {
        reading->places.Written(std::move(reading->children->out));
        return HandedOver(std::move(reading->places));
      },
      [&] { return std::move(reading->resultText); }, unprefixed);
}

IndexedXml SoapResultFromTree(std::string_view answer, const SoapResultWanted& wanted, std::string_view unprefixed) {
  if (text::TrimView(answer).empty()) return {};
  std::string converted;
  answer = AnswerAsRead(answer, converted);
  const ParsedXml doc = ParseOutsideXml(answer);
  SoapEnvelopeShape shape(wanted);
  const xmlNode* result = WalkToResult(doc->children, 1, shape);
  return ResultDocument(
      shape, result != nullptr && HasElementChild(result),
      [&] {
        ElementPlaces places;
        places.Written(WrittenFrom(result->children, unprefixed, &places));
        return HandedOver(std::move(places));
      },
      [&] {
        xmlChar* content = result != nullptr ? xmlNodeGetContent(result) : nullptr;
        const std::string inner = content ? std::string(View(content)) : std::string();
        xmlFree(content);
        return inner;
      },
      unprefixed);
}

IndexedXml SoapResultXml(std::string_view answer, const SoapResultWanted& wanted, std::string_view unprefixed) {
  if (std::optional<IndexedXml> result = SoapResultWithoutTree(answer, wanted, unprefixed)) return std::move(*result);
  return SoapResultFromTree(answer, wanted, unprefixed);
}

}  // namespace velnor::xml
