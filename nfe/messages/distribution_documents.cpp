// Readers of the summaries, events and complete documents a distribution
// answer delivers, and the reading of each docZip through them.

#include "nfe/messages/distribution_documents.h"

#include <cstring>

#include "fiscal/codes/event_converter_registry.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/answer_codes.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"

namespace velnor {
namespace {

// ReadCompleteDocument takes this many characters after the marker when it cuts the key out of an
// Id attribute.
constexpr std::size_t kAccessKeyLength = 44;

// The element `tag` of the document's whole text, as rExtrai at level 1 gives
// it (empty, and an empty group, when absent). A quick look for its start tag
// spares the reader's slower search of a text that cannot hold it.
std::string ExtractFromDocument(TLeitor& document, const std::string& tag) {
  // The start tag is left open, without its closing bracket, so that a tag carrying attributes is
  // found too. A longer name with the same beginning also passes this look, and rExtrai then
  // decides.
  const std::string start = "<" + tag;
  if (memmem(document.Arquivo.data(), document.Arquivo.size(), start.data(), start.size()) ==
      nullptr) {
    // Callers read fields from the current group right after this call, some without looking at
    // the result. Clearing the group keeps them from picking up values of the group extracted
    // before.
    document.Grupo.clear();
    return {};
  }
  return document.rExtrai(1, tag);
}

// The converter's success flag is dropped, so an unknown code is not reported here; the caller
// gets whatever value the converter returns for it.
TpcnTpEvento ReadEventType(const TLeitor& leitor, std::string_view kind) {
  bool ok = false;
  return StrToTpcnTpEventoDFe(ok, ReadText(leitor, "tpEvento"), kind);
}

Currency ReadAmount(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDe2, tag).AsCurrency();
}

std::string Tag(std::string_view prefix, std::string_view kind) {
  return std::string(prefix) + std::string(kind);
}

// "infCte" for the kind "CTe", else "inf" + kind.
std::string InfoTag(std::string_view kind) { return kind == "CTe" ? "infCte" : Tag("inf", kind); }

// The situation an authorisation status gives a complete document.
void SetSituation(std::int32_t cStat, TSituacaoDFe& situation) {
  // A status outside these four leaves the situation as it was. In a TresDFe nobody has filled yet
  // that is snAutorizado, its initial value.
  switch (cStat) {
    case kUseAuthorised:
      situation = snAutorizado;
      break;
    case kNoteCancelled:
      situation = snCancelado;
      break;
    case kUseDenied:
      situation = snDenegado;
      break;
    case kDocumentClosed:
      situation = snEncerrado;
      break;
    default:
      break;
  }
}

// The element that names the authorised document of the kind.
std::string ExtractCompleteDocument(TLeitor& document, std::string_view kind) {
  // For the kind "NFe" the names tried are nfeProc, nfeOSProc and GTVeProc, in that order. The
  // first one found is returned and stays the reader's current group; the last name is fixed and
  // does not depend on the kind.
  const std::string lower = text::LowerCase(kind);
  for (const std::string& tag : {lower + "Proc", lower + "OSProc", std::string("GTVeProc")}) {
    std::string element = ExtractFromDocument(document, tag);
    if (!element.empty()) return element;
  }
  return {};
}

// Expects the reader to stand on detEvento. The event's own fields are read before any subgroup
// because each rExtrai below moves the reader: nProt, for one, is read here for the event and
// again inside CTe for the transport document.
void ReadEventDetail(TLeitor& document, TprocEvento_DetEvento& out) {
  out.versao = document.rAtributo("versao").AsText();
  out.descEvento = ReadText(document, "descEvento");
  out.nProt = ReadText(document, "nProt");
  out.xJust = ReadText(document, "xJust");
  out.xCorrecao = ReadText(document, "xCorrecao");
  out.tpAutor = ReadInt(document, "tpAutor");
  out.verAplic = ReadText(document, "verAplic");
  if (!document.rExtrai(4, "CTe").empty()) {
    bool ok = false;
    out.CTe.chCTe = ReadText(document, "chCTe");
    out.CTe.modal = StrToTpcteModal(ok, ReadText(document, "modal"));
    out.CTe.dhEmi = ReadDateTime(document, "dhEmi");
    out.CTe.nProt = ReadText(document, "nProt");
    out.CTe.dhRecbto = ReadDateTime(document, "dhRecbto");
  }
  if (!document.rExtrai(4, "emit").empty()) {
    out.emit.CNPJ = ReadText(document, "CNPJ");
    out.emit.IE = ReadText(document, "IE");
    out.emit.xNome = ReadText(document, "xNome");
  }
  // The last argument is the occurrence, counted from 1, and the first empty result ends the loop.
  // With two groups, i = 1 and i = 2 each append an item and i = 3 stops.
  for (int i = 1; !document.rExtrai(4, "itensAverbados", "", i).empty(); ++i) {
    TitensAverbadosCollectionItem& item = *out.itensAverbados.New();
    item.dhEmbarque = ReadDateTime(document, "dhEmbarque");
    item.dhAverbacao = ReadDateTime(document, "dhAverbacao");
    item.nDue = ReadText(document, "nDue");
    item.nItem = ReadInt(document, "nItem");
    item.nItemDue = ReadInt(document, "nItemDue");
    item.qItem = ReadInt(document, "qItem");
    item.motAlteracao = ReadInt(document, "motAlteracao");
  }
}

// Expects the reader to stand on the registration group that ReadCompleteEvent has just extracted.
// The key's element name depends on the kind, such as chNFe for "NFe".
void ReadEventRegistration(TLeitor& document, std::string_view kind,
                           TprocEvento_RetInfEvento& out) {
  out.Id = document.rAtributo("Id").AsText();
  out.tpAmb = ReadAmbiente(document);
  out.verAplic = ReadText(document, "verAplic");
  out.cOrgao = ReadInt(document, "cOrgao");
  out.cStat = ReadInt(document, "cStat");
  out.xMotivo = ReadText(document, "xMotivo");
  out.chDFe = ReadText(document, Tag("ch", kind));
  out.tpEvento = ReadEventType(document, kind);
  out.xEvento = ReadText(document, "xEvento");
  out.nSeqEvento = ReadInt(document, "nSeqEvento");
  out.CNPJDest = ReadText(document, "CNPJDest");
  out.dhRegEvento = ReadDateTime(document, "dhRegEvento");
  out.nProt = ReadText(document, "nProt");
}

}  // namespace

// The kind completes the element names: "NFe" gives resNFe for the group, chNFe for the key and
// cSitNFe for the situation. The empty return comes before the first assignment, which is what
// leaves `out` untouched for a document of another sort.
std::string ReadDocumentSummary(TLeitor& document, std::string_view kind, TresDFe& out) {
  std::string element = ExtractFromDocument(document, Tag("res", kind));
  if (element.empty()) return {};
  bool ok = false;
  out.chDFe = ReadText(document, Tag("ch", kind));
  out.CNPJCPF = document.rCampoCNPJCPF();
  out.xNome = ReadText(document, "xNome");
  out.IE = ReadText(document, "IE");
  out.dhEmi = ReadDateTime(document, "dhEmi");
  out.tpNF = StrToTpcnTipoNFe(ok, ReadText(document, "tpNF"));
  out.vNF = ReadAmount(document, "vNF");
  out.digVal = ReadText(document, "digVal");
  out.dhRecbto = ReadDateTime(document, "dhRecbto");
  out.nProt = ReadText(document, "nProt");
  out.cSitDFe = StrToTSituacaoDFe(ok, ReadText(document, Tag("cSit", kind)));
  return element;
}

// The group's name is the same for every kind, unlike the other three sorts; only the key's
// element and the event type lookup use the kind.
std::string ReadEventSummary(TLeitor& document, std::string_view kind, TresEvento& out) {
  std::string element = ExtractFromDocument(document, "resEvento");
  if (element.empty()) return {};
  out.cOrgao = ReadInt(document, "cOrgao");
  out.CNPJCPF = document.rCampoCNPJCPF();
  out.chDFe = ReadText(document, Tag("ch", kind));
  out.dhEvento = ReadDateTime(document, "dhEvento");
  out.tpEvento = ReadEventType(document, kind);
  // The field is a single signed byte here, while TprocEvento keeps the same number in 32 bits.
  // Sequence numbers up to 127 pass the cast unchanged.
  out.nSeqEvento = static_cast<std::int8_t>(ReadInt(document, "nSeqEvento"));
  out.xEvento = ReadText(document, "xEvento");
  out.dhRecbto = ReadDateTime(document, "dhRecbto");
  out.nProt = ReadText(document, "nProt");
  return element;
}

// Walks through the groups of a complete document one after another, each rExtrai making its group
// the one the following reads look in. The whole element is kept in a variable first, since it is
// the return value and the reader has moved on by the end.
std::string ReadCompleteDocument(TLeitor& document, std::string_view kind, TresDFe& out) {
  std::string element = ExtractCompleteDocument(document, kind);
  if (element.empty()) return {};

  // The key has no element of its own here; it is cut from the identifier of the info group. For
  // "NFe" the marker is Id="NFe and the 44 characters after it are the key. Without the marker
  // chDFe keeps its earlier value.
  const std::string info = document.rExtrai(1, InfoTag(kind));
  const std::string marker = "Id=\"" + std::string(kind);
  const std::size_t at = info.find(marker);
  if (at != std::string::npos) out.chDFe = info.substr(at + marker.size(), kAccessKeyLength);

  if (!document.rExtrai(1, "emit").empty()) {
    out.CNPJCPF = document.rCampoCNPJCPF();
    out.xNome = ReadText(document, "xNome");
    out.IE = ReadText(document, "IE");
  }
  if (!document.rExtrai(1, "ide").empty()) {
    bool ok = false;
    out.dhEmi = ReadDateTime(document, "dhEmi");
    // Zero means that dhEmi gave no date and time, so the plain date dEmi is tried in its place.
    if (out.dhEmi == 0) out.dhEmi = ReadDate(document, "dEmi");
    out.tpNF = StrToTpcnTipoNFe(ok, ReadText(document, "tpNF"));
  }
  // Called for its effect on the reader, not for its result: the current group becomes total, or
  // empty when there is none, so vNF cannot be taken from ide.
  ExtractFromDocument(document, "total");
  out.vNF = ReadAmount(document, "vNF");
  // A zero amount, whether written so or caused by a missing total, leads to vPrest, whose vTPrest
  // then gives the value. If vPrest is absent as well, the amount stays zero.
  if (out.vNF == Currency() && !ExtractFromDocument(document, "vPrest").empty())
    out.vNF = ReadAmount(document, "vTPrest");
  // The protocol group supplies the registration data, and its status is turned into the
  // situation. Without the group these fields keep what they had.
  if (!document.rExtrai(1, "infProt").empty()) {
    out.digVal = ReadText(document, "digVal");
    out.dhRecbto = ReadDateTime(document, "dhRecbto");
    out.nProt = ReadText(document, "nProt");
    SetSituation(ReadInt(document, "cStat"), out.cSitDFe);
  }
  return element;
}

// The numbers given to rExtrai follow the nesting: 1 for the whole element, 2 for infEvento and
// the registration, 3 for detEvento, and 4 for the groups ReadEventDetail opens.
std::string ReadCompleteEvent(TLeitor& document, std::string_view kind, TprocEvento& out) {
  std::string element = ExtractFromDocument(document, Tag("procEvento", kind));
  if (element.empty()) return {};
  // Has to come before the next rExtrai, which moves the reader away from the whole element.
  out.Id = document.rAtributo("Id").AsText();
  if (!document.rExtrai(2, "infEvento").empty()) {
    out.cOrgao = ReadInt(document, "cOrgao");
    out.tpAmb = ReadAmbiente(document);
    out.CNPJ = ReadText(document, "CNPJ");
    out.chDFe = ReadText(document, Tag("ch", kind));
    out.dhEvento = ReadDateTime(document, "dhEvento");
    out.tpEvento = ReadEventType(document, kind);
    out.nSeqEvento = ReadInt(document, "nSeqEvento");
    out.verEvento = ReadText(document, "verEvento");
    // Comes last among the reads of infEvento because it takes the reader into detEvento and its
    // subgroups.
    if (!document.rExtrai(3, "detEvento").empty()) ReadEventDetail(document, out.detEvento);
  }
  // The registration may be named retEvento or carry the kind, as in retEventoNFe. The second name
  // is tried only when the first gives nothing, so the reader is left on whichever was found.
  if (!document.rExtrai(2, "retEvento").empty() ||
      !document.rExtrai(2, Tag("retEvento", kind)).empty())
    ReadEventRegistration(document, kind, out.RetinfEvento);
  return element;
}

namespace {

std::string Declared(const std::string& element) { return std::string(kUtf8XmlDeclaration) + element; }

}  // namespace

// The document of one docZip, read by the reader of its sort.
void TRetDistDFeInt::ReadDocument(TdocZipCollectionItem& item) {
  TLeitor document;
  // Kept as the authority wrote it (its signature with it) once the parser took
  // it: a document that does not parse or holds a DTD makes the answer unreadable.
  document.Arquivo = DecodeUtf8OrAnsi(DecompressData(DecodeBase64(item.InfZip)));
  // The parse result is dropped, because this step only checks the text; the fields are read from
  // document.Arquivo afterwards. Running it first means no field of the item is filled from a
  // document the parser refuses.
  try {
    xml::ParseOutsideXml(RemoveXmlDeclaration(document.Arquivo, true));
  } catch (const xml::EDOMParseError& e) {
    // The NSU in the message tells which docZip of the answer failed. Only parse errors are
    // converted; errors from unpacking are raised before the try and pass through unchanged.
    throw EUnreadableAnswer("documento NSU " + item.NSU + ": " + e.Reason());
  }
  // All four readers are tried in turn, each returning an empty text for a document that is not of
  // its sort. The summary and the complete document share resDFe, and should more than one reader
  // match, the last one decides XML.
  if (std::string e = ReadDocumentSummary(document, FtpDFe, item.resDFe); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadEventSummary(document, FtpDFe, item.resEvento); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadCompleteDocument(document, FtpDFe, item.resDFe); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadCompleteEvent(document, FtpDFe, item.procEvento); !e.empty())
    item.XML = Declared(e);
}

}  // namespace velnor
