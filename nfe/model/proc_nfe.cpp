// The authorised document nfeProc, built from a note and its protocol as texts,
// files or fields.

#include "nfe/model/proc_nfe.h"

#include <optional>
#include <string_view>

#include "fiscal/time/time_zones.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/xml_entities.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/plain_form.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"
#include "platform/xml/xml_tag_content.h"

namespace velnor {
namespace {

constexpr std::string_view kFileNotFound = "Arquivo não encontrado";
constexpr std::string_view kNoValue = "Nenhum valor informado";

bool IsBlank(std::string_view s) { return text::TrimView(s).empty(); }

// The content goes in as it is, so text that may hold & or < has to be escaped first.
std::string Element(std::string_view tag, std::string_view content) {
  std::string out;
  // 5 is the brackets and slash of both tags: "100" in cStat takes 3 + 10 + 5 = 18 characters.
  out.reserve(content.size() + 2 * tag.size() + 5);
  out.append("<").append(tag).append(">").append(content);
  out.append("</").append(tag).append(">");
  return out;
}

using Places = xml::ElementPlaces;

// A stored document read through the parser, or why it cannot be read.
struct StoredDocument {
  xml::IndexedXml read;
  // Empty when the document was read; otherwise it holds the reason and read is only a default
  // value.
  std::string refusal;
};

// Turns a parse error into text for an alert, so an unreadable file does not end the build with
// that exception.
StoredDocument ReadStored(std::string_view bytes) {
  try {
    return {xml::IndexXml(bytes), {}};
  } catch (const xml::EDOMParseError& e) {
    return {{}, "XML ilegível: " + e.Reason()};
  }
}

// The NF-e child `name` of `parent`; kNone when either is absent.
Places::Element Child(const Places& places, Places::Element parent, std::string_view name) {
  // Passing kNone on lets calls be nested: without a protNFe, asking for its infProt gives kNone
  // with no check between.
  return parent == Places::kNone ? Places::kNone : places.Child(parent, kNFeNamespace, name);
}

// The text of the NF-e child `name` of `parent` as the plain form writes it;
// empty when absent or when it holds elements.
std::string TextOf(const Places& places, Places::Element parent, std::string_view name) {
  const Places::Element element = Child(places, parent, name);
  if (element == Places::kNone || places.HoldsElement(element)) return {};
  std::string text;
  xml::AppendEscaped(text, places.ExactText(element), false);
  return text;
}

// The element `tag` with the text of the NF-e child of that name of `parent`.
std::string CopiedElement(const Places& places, Places::Element parent, std::string_view tag) {
  // An absent child still gives the element, with empty content.
  return Element(tag, TextOf(places, parent, tag));
}

// The key in the Id of the note's infNFe, the note the root or the NFe of
// an nfeProc root; empty when there is none.
std::string KeyOfNote(const Places& places) {
  Places::Element note = places.Root();
  if (note != Places::kNone && places.Is(note, kNFeNamespace, "nfeProc")) note = Child(places, note, "NFe");
  if (note == Places::kNone || !places.Is(note, kNFeNamespace, "NFe")) return {};
  const Places::Element info = Child(places, note, "infNFe");
  const std::optional<std::string> id = info == Places::kNone ? std::nullopt : places.Attribute(info, "Id");
  // An Id without the NFe prefix counts as no key, which LoadNFeText turns into an alert.
  return id && id->starts_with("NFe") ? id->substr(3) : std::string();
}

}  // namespace

// Cuts the element out of the text without parsing and rewriting it, since the signature holds
// only for the signed content as it stands. The result is a view into xml and lasts no longer than
// that text; it is empty when the start or end tag is missing.
std::string_view ExtractNFeElement(std::string_view xml) {
  constexpr std::string_view kStart = "<NFe";
  constexpr std::string_view kEnd = "</NFe>";
  for (std::size_t at = xml.find(kStart); at != std::string_view::npos;
       at = xml.find(kStart, at + 1)) {
    const std::size_t next = at + kStart.size();
    if (next >= xml.size()) break;
    const char c = xml[next];
    // The name must end here. A longer name such as NFeX is another element, and the search goes
    // on one character further.
    if (c != '>' && c != ' ' && c != '\t' && c != '\r' && c != '\n') continue;
    const std::size_t end = FindEndTag(xml, "NFe", next);
    if (end == std::string_view::npos) break;
    return xml.substr(at, end + kEnd.size() - at);
  }
  return {};
}

// Takes the ten values ProtocolFromFields writes inside infProt and leaves Versao and TimeZone
// alone. A value added there has to be added here too.
void TProtocolFields::TakeInfProt(const TProtocolFields& source) {
  tpAmb = source.tpAmb;
  verAplic = source.verAplic;
  chNFe = source.chNFe;
  dhRecbto = source.dhRecbto;
  nProt = source.nProt;
  digVal = source.digVal;
  cStat = source.cStat;
  xMotivo = source.xMotivo;
  cMsg = source.cMsg;
  xMsg = source.xMsg;
}

// Builds from the texts when either is set, otherwise from files or fields, and returns true only
// without alerts. The loaded texts are stored in XML_NFe and XML_prot, so a later call uses them
// again; both must be cleared before other files are read.
bool TProcNFe::GerarXML() {
  RestartWriter(Gerador);

  if (XML_NFe.empty() && XML_prot.empty()) {
    // The note comes first: LoadNFeText sets chNFe, by which ProtocolFromReceiptFile picks the
    // protocol.
    std::string nfe = LoadNFeText();
    std::string protocol;
    // One answer file is expected. With both named neither is read, and the empty protocol ends in
    // an alert.
    const bool receiptFile = !PathRetConsReciNFe.empty();
    const bool queryFile = !PathRetConsSitNFe.empty();
    if (!receiptFile && !queryFile) {
      // chNFe is by now the key read from the note, so a key in the note is enough to take this
      // path.
      if (!chNFe.empty() || !nProt.empty())
        protocol = ProtocolFromFields();
      else
        Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kFileNotFound);
    } else if (receiptFile && !queryFile) {
      protocol = ProtocolFromReceiptFile();
    } else if (queryFile && !receiptFile) {
      protocol = ProtocolFromQueryFile();
    }
    XML_NFe = std::move(nfe);
    XML_prot = std::move(protocol);
  }

  WriteNfeProc(XML_NFe);
  return Gerador.ListaDeAlertas.empty();
}

// Needs XML_prot set beforehand, as no file or field is consulted for it; XML_NFe is left as it
// was.
bool TProcNFe::BuildFromNote(std::string_view nfe) {
  RestartWriter(Gerador);
  WriteNfeProc(nfe);
  return Gerador.ListaDeAlertas.empty();
}

bool TProcNFe::BuildFromSignedNote(const std::string& signedNote) {
  const std::string declaration = GetXmlDeclaration(signedNote);
  // Only a declaration at the very start can be skipped by its length. Otherwise it is removed in
  // a copy, which replaces XML_NFe.
  if (declaration.empty() || !signedNote.starts_with(declaration)) {
    XML_NFe = RemoveXmlDeclaration(signedNote);
    return GerarXML();
  }
  return BuildFromNote(std::string_view(signedNote).substr(declaration.size()));
}

std::string TProcNFe::LoadNFeText() {
  std::optional<std::string> nfe;
  if (!PathNFe.empty()) nfe = ReadNamedFile(PathNFe);
  // Cleared before the key is read, so the key of an earlier note cannot select a protocol for
  // this one.
  chNFe.clear();
  if (!nfe) {
    Gerador.wAlerta("XR04", "NFE", "NFE", kFileNotFound);
    nfe.emplace();
  } else if (const StoredDocument stored = ReadStored(*nfe); !stored.refusal.empty()) {
    Gerador.wAlerta("XR04", "NFE", "NFE", stored.refusal);
    nfe.emplace();
  } else {
    chNFe = KeyOfNote(stored.read.Places());
  }
  if (IsBlank(chNFe)) Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNoValue);
  return *std::move(nfe);
}

// The protNFe element of this note's key, among the protocols of the answer.
// A protocol number already set stands in for a missing one, but only in the
// note's own protNFe.
std::string TProcNFe::ProtocolFromReceiptFile() {
  const std::optional<std::string> answer = ReadNamedFile(PathRetConsReciNFe);
  if (!answer) {
    Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kFileNotFound);
    return {};
  }
  const StoredDocument stored = ReadStored(*answer);
  if (!stored.refusal.empty()) {
    Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", stored.refusal);
    return {};
  }
  const Places& places = stored.read.Places();
  const Places::Element root = places.Root();
  // Kept so that a match can drop the alerts raised for protocols before it, but not those about
  // the note.
  const std::size_t alertsBefore = Gerador.ListaDeAlertas.size();
  for (std::size_t i = 1;; ++i) {
    const Places::Element protocol =
        root == Places::kNone ? Places::kNone : places.Child(root, kNFeNamespace, "protNFe", i);
    if (protocol == Places::kNone) break;
    const Places::Element info = Child(places, protocol, "infProt");
    const Places::Element key = Child(places, info, "chNFe");
    // A blank chNFe matches nothing, so protocols without a key are not taken for the note's own.
    const bool ownKey = !IsBlank(chNFe) && key != Places::kNone && !places.HoldsElement(key) &&
                        places.Text(key) == chNFe;
    if (ownKey) {
      const Places::Element numbered = Child(places, info, "nProt");
      const std::string number =
          numbered == Places::kNone || places.HoldsElement(numbered) ? std::string() : places.Text(numbered);
      // The number in the answer replaces a preset nProt; a blank one leaves it.
      if (!IsBlank(number)) nProt = number;
      if (!IsBlank(nProt)) {
        Gerador.ListaDeAlertas.resize(alertsBefore);
        return std::string(places.Whole(protocol));
      }
    }
    // Without a match one alert remains for each protocol; an answer holding none gives only the
    // empty text, which WriteNfeProc reports.
    Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNoValue);
  }
  return {};
}

// protNFe put together from a note-query answer: the protocol's own part from
// infProt, or from infCanc for a cancelled note; the rest from the answer and
// its protocol.
std::string TProcNFe::ProtocolFromQueryFile() {
  const std::optional<std::string> answer = ReadNamedFile(PathRetConsSitNFe);
  if (!answer) {
    Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kFileNotFound);
    return {};
  }
  const StoredDocument stored = ReadStored(*answer);
  if (!stored.refusal.empty()) {
    Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", stored.refusal);
    return {};
  }
  const Places& places = stored.read.Places();
  Places::Element root = places.Root();
  if (root != Places::kNone && !places.Is(root, kNFeNamespace, "retConsSitNFe")) root = Places::kNone;
  const Places::Element authorised = Child(places, Child(places, root, "protNFe"), "infProt");
  const std::string status = text::Trim(TextOf(places, root, "cStat"));
  const Places::Element part = kCancellationHomologated.HoldsText(status)
                                   ? Child(places, Child(places, root, "retCancNFe"), "infCanc")
                                   : authorised;
  const std::string number = TextOf(places, part, "nProt");

  std::string out = "<protNFe versao=\"" + Versao + "\"><infProt Id=\"ID" + number + "\">";
  for (std::string_view tag : {"tpAmb", "verAplic", "chNFe"}) out += CopiedElement(places, root, tag);
  out += CopiedElement(places, part, "dhRecbto");
  out += CopiedElement(places, part, "nProt");
  // Taken from the authorisation even for a cancelled note, unlike the date and number above.
  out += CopiedElement(places, authorised, "digVal");
  for (std::string_view tag : {"cStat", "xMotivo"}) out += CopiedElement(places, root, tag);
  for (std::string_view tag : {"cMsg", "xMsg"}) out += CopiedElement(places, authorised, tag);
  out += "</infProt></protNFe>";
  return out;
}

std::string TProcNFe::ProtocolFromFields() const {
  std::string uf(text::LeftChars(verAplic, 2));
  // SV marks a virtual authoriser serving several states, so the state comes from the key: one
  // beginning with 35 gives SP.
  if (uf == "SV") uf = GetUFAcronymFromCode(GetUFCodeFromAccessKey(chNFe));
  std::string received = FormatDateTimeISO(dhRecbto);
  // Compared as text: "4.00" gets an offset such as -03:00 and "2.00" does not.
  if (Versao >= "3.10") received += GetUFTimeZoneOffset(TimeZone, uf, dhRecbto);
  // Keeps a number that already holds ID from becoming IDID.
  const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;

  std::string out = "<protNFe versao=\"" + Versao + "\"><infProt Id=\"" + id + "\">";
  out += Element("tpAmb", TpcnTipoAmbienteToStr(tpAmb));
  out += Element("verAplic", EscapeXmlText(verAplic));
  out += Element("chNFe", chNFe);
  out += Element("dhRecbto", received);
  out += Element("nProt", nProt);
  out += Element("digVal", digVal);
  out += Element("cStat", std::to_string(cStat));
  out += Element("xMotivo", EscapeXmlText(xMotivo));
  out += Element("cMsg", std::to_string(cMsg));
  out += Element("xMsg", EscapeXmlText(xMsg));
  out += "</infProt></protNFe>";
  return out;
}

// Writes nothing once an alert was raised; a missing NFe element or an empty
// protocol is one.
void TProcNFe::WriteNfeProc(std::string_view nfeText) {
  if (!Gerador.ListaDeAlertas.empty()) return;
  const std::string_view nfe = ExtractNFeElement(nfeText);
  // Both parts are checked before leaving, so one run reports a missing note and a missing
  // protocol together.
  if (nfe.empty()) Gerador.wAlerta("XR04", "NFE", "NFE", "Elemento NFe não encontrado");
  if (IsBlank(XML_prot))
    Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Protocolo de autorização não informado");
  if (!Gerador.ListaDeAlertas.empty()) return;

  // Room for the whole document, which is mostly the note.
  Gerador.ArquivoFormatoXML.reserve(kUtf8XmlDeclaration.size() + nfe.size() + XML_prot.size() + Versao.size() +
                                    kNFeNamespace.size() + 64);
  // The note's own declaration is left behind by ExtractNFeElement, so the result needs this one
  // at the top.
  Gerador.wTexto(kUtf8XmlDeclaration);
  Gerador.wGrupo("nfeProc versao=\"" + Versao + "\" xmlns=\"" + std::string(kNFeNamespace) + "\"");
  Gerador.wTexto(nfe);
  Gerador.wTexto(XML_prot);
  Gerador.wGrupo("/nfeProc");
}

}  // namespace velnor
