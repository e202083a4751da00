// The authorised document nfeProc, built from a note and its protocol as texts,
// files or fields.

#include "nfe/model/proc_nfe.h"

#include <optional>
#include <string_view>

#include "fiscal/time/time_zones.h"
#include "fiscal/validators/fiscal_rules.h"
#include "fiscal/xml/leitor.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"
#include "platform/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/xml_entities.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_tag_content.h"

namespace velnor {
namespace {

constexpr std::string_view kFileNotFound = "Arquivo não encontrado";
constexpr std::string_view kNoValue = "Nenhum valor informado";

bool IsBlank(std::string_view s) { return text::TrimView(s).empty(); }

std::string Element(std::string_view tag, std::string_view content) {
  std::string out;
  out.reserve(content.size() + 2 * tag.size() + 5);
  out.append("<").append(tag).append(">").append(content);
  out.append("</").append(tag).append(">");
  return out;
}

// The element `tag` with the content of its first occurrence in `source`
// (empty when absent).
std::string CopiedElement(std::string_view tag, std::string_view source) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  return Element(tag, ExtractBetween(source, open, close));
}

}  // namespace

std::string_view ExtractNFeElement(std::string_view xml) {
  constexpr std::string_view kStart = "<NFe";
  constexpr std::string_view kEnd = "</NFe>";
  for (std::size_t at = xml.find(kStart); at != std::string_view::npos;
       at = xml.find(kStart, at + 1)) {
    const std::size_t next = at + kStart.size();
    if (next >= xml.size()) break;
    const char c = xml[next];
    if (c != '>' && c != ' ' && c != '\t' && c != '\r' && c != '\n') continue;
    const std::size_t end = FindEndTag(xml, "NFe", next);
    if (end == std::string_view::npos) break;
    return xml.substr(at, end + kEnd.size() - at);
  }
  return {};
}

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

bool TProcNFe::GerarXML() {
  RestartWriter(Gerador);

  if (XML_NFe.empty() && XML_prot.empty()) {
    std::string nfe = LoadNFeText();
    std::string protocol;
    const bool receiptFile = !PathRetConsReciNFe.empty();
    const bool queryFile = !PathRetConsSitNFe.empty();
    if (!receiptFile && !queryFile) {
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

bool TProcNFe::BuildFromNote(std::string_view nfe) {
  RestartWriter(Gerador);
  WriteNfeProc(nfe);
  return Gerador.ListaDeAlertas.empty();
}

bool TProcNFe::BuildFromSignedNote(const std::string& signedNote) {
  const std::string declaration = GetXmlDeclaration(signedNote);
  if (declaration.empty() || !signedNote.starts_with(declaration)) {
    XML_NFe = RemoveXmlDeclaration(signedNote);
    return GerarXML();
  }
  return BuildFromNote(std::string_view(signedNote).substr(declaration.size()));
}

std::string TProcNFe::LoadNFeText() {
  std::optional<std::string> nfe;
  if (!PathNFe.empty()) nfe = ReadNamedFile(PathNFe);
  if (!nfe) {
    Gerador.wAlerta("XR04", "NFE", "NFE", kFileNotFound);
    nfe.emplace();
  }
  chNFe = ExtractBetween(*nfe, "Id=\"NFe", "\"");
  if (IsBlank(chNFe)) Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNoValue);
  return *std::move(nfe);
}

// The protNFe element of this note's key. A protocol number already set stands
// in for a missing one, but only in the note's own protNFe.
std::string TProcNFe::ProtocolFromReceiptFile() {
  const std::optional<std::string> answer = ReadNamedFile(PathRetConsReciNFe);
  if (!answer) {
    Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kFileNotFound);
    return {};
  }
  TLeitor leitor;
  leitor.Arquivo = *answer;
  const std::size_t alertsBefore = Gerador.ListaDeAlertas.size();
  for (int i = 1; !leitor.rExtrai(1, "protNFe", "", i).empty(); ++i) {
    const bool ownKey = !IsBlank(chNFe) && leitor.rCampo(tcStr, "chNFe").AsText() == chNFe;
    if (ownKey) {
      const std::string number = leitor.rCampo(tcStr, "nProt").AsText();
      if (!IsBlank(number)) nProt = number;
      if (!IsBlank(nProt)) {
        Gerador.ListaDeAlertas.resize(alertsBefore);
        return leitor.Grupo;
      }
    }
    Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNoValue);
  }
  return {};
}

// protNFe put together from a note-query answer: the protocol's own part from
// infProt, or from infCanc for a cancelled note.
std::string TProcNFe::ProtocolFromQueryFile() {
  const std::optional<std::string> answer = ReadNamedFile(PathRetConsSitNFe);
  if (!answer) {
    Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kFileNotFound);
    return {};
  }
  const std::string& all = *answer;
  const std::string status = text::Trim(ExtractBetween(all, "<cStat>", "</cStat>"));
  const std::string part = kCancellationHomologated.HoldsText(status)
                               ? ExtractBetween(all, "<infCanc", "</infCanc>")
                               : ExtractBetween(all, "<infProt", "</infProt>");
  const std::string number = ExtractBetween(part, "<nProt>", "</nProt>");

  std::string out = "<protNFe versao=\"" + Versao + "\"><infProt Id=\"ID" + number + "\">";
  out += CopiedElement("tpAmb", all);
  out += CopiedElement("verAplic", all);
  out += CopiedElement("chNFe", all);
  out += CopiedElement("dhRecbto", part);
  out += CopiedElement("nProt", part);
  for (std::string_view tag : {"digVal", "cStat", "xMotivo", "cMsg", "xMsg"})
    out += CopiedElement(tag, all);
  out += "</infProt></protNFe>";
  return out;
}

std::string TProcNFe::ProtocolFromFields() const {
  std::string uf(text::LeftChars(verAplic, 2));
  if (uf == "SV") uf = GetUFAcronymFromCode(GetUFCodeFromAccessKey(chNFe));
  std::string received = FormatDateTimeISO(dhRecbto);
  if (Versao >= "3.10") received += GetUFTimeZoneOffset(TimeZone, uf, dhRecbto);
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
  if (nfe.empty()) Gerador.wAlerta("XR04", "NFE", "NFE", "Elemento NFe não encontrado");
  if (IsBlank(XML_prot))
    Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Protocolo de autorização não informado");
  if (!Gerador.ListaDeAlertas.empty()) return;

  // Room for the whole document, which is mostly the note.
  Gerador.ArquivoFormatoXML.reserve(kUtf8XmlDeclaration.size() + nfe.size() + XML_prot.size() + Versao.size() +
                                    kNFeNamespace.size() + 64);
  Gerador.wTexto(kUtf8XmlDeclaration);
  Gerador.wGrupo("nfeProc versao=\"" + Versao + "\" xmlns=\"" + std::string(kNFeNamespace) + "\"");
  Gerador.wTexto(nfe);
  Gerador.wTexto(XML_prot);
  Gerador.wGrupo("/nfeProc");
}

}  // namespace velnor
