#pragma once

// Pieces shared by the web-service messages: the start tag of a request's root,
// the answers' elements by their place (from the answer read once, its
// IndexedXml) and typed reads of their fields, typed
// reads of a stored document's fields by name, the guard that turns a failed
// reading into false, and the time-stamped file names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/leitor.h"
#include "nfe/dfe/unreadable_answer.h"
#include "platform/time/datetime.h"
#include "platform/xml/indexed_xml.h"

namespace velnor {

// The namespace declaration of the NF-e messages.
inline constexpr std::string_view kNFeNamespaceAttribute =
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// "name", then the namespace text and versao="version", separated by blanks;
// an empty namespace text is left out.
std::string RootTag(std::string_view name, std::string_view namespaceText,
                    std::string_view version);

// Reads of the reader's current group by name, for the stored documents read
// so (empty text, 0 or the zero date-time when the element is absent).
std::string ReadText(const TLeitor& leitor, std::string_view tag);
std::int32_t ReadInt(const TLeitor& leitor, std::string_view tag);
TDateTime ReadDateTime(const TLeitor& leitor, std::string_view tag);
TDateTime ReadDate(const TLeitor& leitor, std::string_view tag);
// An unknown code gives taProducao.
TpcnTipoAmbiente ReadAmbiente(const TLeitor& leitor, std::string_view tag = "tpAmb");

// The fields an authority's answer opens with.
class TAnswerStatus {
 public:
  // The answer's version attribute.
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  // The authority's application version.
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::int32_t cUF = 0;
};

// An answer's (or a stored message's) elements by their place: each value is
// read at the path its schema gives, an element of the NF-e namespace unless
// said otherwise; an element of another namespace, or of the right name in
// another place, is never read as one. Reads from kNone, or of an absent
// element, give the empty value.
class AnswerPlaces {
 public:
  using Element = xml::ElementPlaces::Element;
  static constexpr Element kNone = xml::ElementPlaces::kNone;

  // The places of the answer read once (AnswerDocument, or xml::IndexXml for
  // a stored text), which outlives these; nothing is read again. The refusal
  // of an answer that is no document alone is raised here.
  explicit AnswerPlaces(const xml::IndexedXml& read) : places_(read.Places()) {}

  // The root when it is the NF-e element `name`, else kNone.
  Element Root(std::string_view name) const;
  // The `item`-th (from 1) NF-e child element `name` of `parent`.
  Element Child(Element parent, std::string_view name, std::size_t item = 1) const;
  // The same in the namespace `uri`.
  Element ChildIn(Element parent, std::string_view uri, std::string_view name, std::size_t item = 1) const;
  // Whether the element is the NF-e element `name`.
  bool Is(Element element, std::string_view name) const;

  // The text of the NF-e child `name` of `parent`, empty when absent.
  // EUnreadableAnswer when that element holds an element: it is no text.
  std::string Text(Element parent, std::string_view name) const;
  // The same in the namespace `uri`.
  std::string TextIn(Element parent, std::string_view uri, std::string_view name) const;
  // The text of the element itself; EUnreadableAnswer when it holds an element.
  std::string TextOf(Element element) const;
  // The text converted by Tipo as TLeitor::rCampo converts it.
  FieldValue Field(TpcnTipoCampo Tipo, Element parent, std::string_view name) const;
  std::int32_t Int(Element parent, std::string_view name) const;
  TDateTime DateTime(Element parent, std::string_view name) const;
  TDateTime Date(Element parent, std::string_view name) const;
  // An unknown code gives taProducao.
  TpcnTipoAmbiente Ambiente(Element parent, std::string_view name = "tpAmb") const;

  // Reads of the fields a decision takes, read whole or not at all
  // (EUnreadableAnswer says why): each is held once in the NF-e namespace (an
  // element of another is none) and read as written, its blanks kept.
  // The status (cStat): three digits; 0 when there is none.
  std::int32_t Status(Element parent) const;
  // The NF-e child `name` of `parent`, which the answer must carry.
  Element Required(Element parent, std::string_view name) const;
  // A number of fifteen digits (a protocol's or a receipt's), `what` naming it.
  std::string FifteenDigits(Element parent, std::string_view name, std::string_view what) const;
  // A date-time.
  TDateTime RequiredDateTime(Element parent, std::string_view name) const;
  // The element's text as written, references decoded and no blank trimmed;
  // EUnreadableAnswer when it holds an element.
  std::string ExactTextOf(Element element) const;

  // The CNPJ child's text, or the CPF's when that is empty.
  std::string CNPJCPF(Element parent) const;
  // The element's attribute of no namespace, trimmed; empty when absent.
  std::string Attribute(Element element, std::string_view name) const;
  // The element from its start tag to its end tag, as the plain form writes it.
  std::string Whole(Element element) const;

  const xml::ElementPlaces& Places() const { return places_; }

 private:
  const xml::ElementPlaces& places_;
};

// A stored text read once (xml::IndexXml). A text that does not parse gives
// a value whose places raise the parser's refusal (EDOMParseError): a reader
// given it fails as on any field.
xml::IndexedXml ReadXmlText(std::string_view text);

// Whether `text` is of digits only, from `from` to `to` of them.
bool Digits(std::string_view text, std::size_t from, std::size_t to);
// A value of an answer quoted in a reason, cut when long.
std::string QuotedValue(std::string_view value);

// EUnreadableAnswer when `element` holds a child of the NF-e namespace of one
// name twice, but for the names its schema repeats (`repeated`) and the
// status, which AnswerPlaces::Status checks: a field said twice says two things.
void RequireEachOnce(const AnswerPlaces& places, AnswerPlaces::Element element,
                     std::initializer_list<std::string_view> repeated = {});
// EUnreadableAnswer when the Id attribute of `element`, when it and the
// protocol number `nProt` are given, is not "ID" + `nProt`, as the authority
// composes it.
void RequireIdOfProtocol(const AnswerPlaces& places, AnswerPlaces::Element element, std::string_view nProt);

// tpAmb, verAplic, cStat (AnswerPlaces::Status), xMotivo and cUF, children of `answer`.
void ReadAnswerStatus(const AnswerPlaces& places, AnswerPlaces::Element answer, TAnswerStatus& status);

// Runs a reading; any exception but EUnreadableAnswer gives false, and what
// was read before it stays. An element read as text that holds elements makes
// the answer unreadable: EUnreadableAnswer goes on to the caller.
template <typename Reading>
bool ReadWithoutRaising(Reading&& reading) {
  try {
    return reading();
  } catch (const EUnreadableAnswer&) {
    throw;
  } catch (...) {
    return false;
  }
}

// The current local time as "yyyymmddhhnnss", followed by the suffix.
std::string TimeStampedFileName(std::string_view suffix);

}  // namespace velnor
