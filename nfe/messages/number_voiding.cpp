/*
 * Builds the request that voids a range of note numbers, reads answers and stored texts back, and
 * tells whether an answer belongs to a request. GerarXML composes the identifier, then writes the
 * fields, gathering alerts in the writer instead of stopping. Answers are read by one private
 * method whose flag separates the service's own answer, held to stricter rules, from a stored
 * text, which may be a bare request. A stored text is parsed once and given to two readers: Leitor
 * for the request and its signature, and a fresh TRetInutNFe for the answer.
 */
#include "nfe/messages/number_voiding.h"

#include <optional>

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"
#include "platform/base/errors.h"
#include "platform/files/named_file.h"
#include "platform/text/text_utils.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {
namespace {

// Mato Grosso lets an issuer with a CPF void numbers.
constexpr std::int32_t kStateWithCPFIssuers = 51;

// The voided range as both the request and the answer name it.
struct VoidedRange {
  // The members refer to the caller's own fields, so filling the range fills the request or answer
  // directly. Callers list them by position, and six share one type: a swapped pair would compile
  // and silently cross the values.
  std::int32_t& cUF;
  std::int32_t& ano;
  std::string& CNPJ;
  std::int32_t& modelo;
  std::int32_t& serie;
  std::int32_t& nNFIni;
  std::int32_t& nNFFin;
};

// The issuer is a CNPJ, or in state 51 a CNPJ or else a CPF.
void ReadVoidedRange(const TLeitor& leitor, const VoidedRange& range) {
  // The state must be read before the issuer, because it decides whether a CPF is accepted.
  range.cUF = ReadInt(leitor, "cUF");
  range.ano = ReadInt(leitor, "ano");
  range.CNPJ =
      range.cUF == kStateWithCPFIssuers ? leitor.rCampoCNPJCPF() : ReadText(leitor, "CNPJ");
  range.modelo = ReadInt(leitor, "mod");
  range.serie = ReadInt(leitor, "serie");
  range.nNFIni = ReadInt(leitor, "nNFIni");
  range.nNFFin = ReadInt(leitor, "nNFFin");
}

// The same, children of an infInut.
void ReadVoidedRange(const AnswerPlaces& places, AnswerPlaces::Element info, const VoidedRange& range) {
  range.cUF = places.Int(info, "cUF");
  range.ano = places.Int(info, "ano");
  range.CNPJ = range.cUF == kStateWithCPFIssuers ? places.CNPJCPF(info) : places.Text(info, "CNPJ");
  range.modelo = places.Int(info, "mod");
  range.serie = places.Int(info, "serie");
  range.nNFIni = places.Int(info, "nNFIni");
  range.nNFFin = places.Int(info, "nNFFin");
}

}  // namespace

bool TRetInutNFe::LerXml() { return Read(ReadXmlText(Arquivo), false); }

bool TRetInutNFe::LerXml(const xml::IndexedXml& read) { return Read(read, false); }

bool TRetInutNFe::LerRetorno(const xml::IndexedXml& answer) { return Read(answer, true); }

bool TRetInutNFe::LerRetorno() { return Read(ReadXmlText(Arquivo), true); }

bool TRetInutNFe::Read(const xml::IndexedXml& read, bool answerOnly) {
  // Nothing of an earlier reading stays.
  static_cast<TAnswerStatus&>(*this) = TAnswerStatus{};
  // Arquivo is the only member kept. Since the clearing precedes the reading, a false result
  // leaves empty or partly read fields, not those of an earlier voiding.
  Id.clear();
  xJust.clear();
  ano = Modelo = Serie = nNFIni = nNFFin = 0;
  CNPJ.clear();
  dhRecbto = 0;
  nProt.clear();
  return ReadWithoutRaising([this, &read, answerOnly] {
    const AnswerPlaces places(read);
    AnswerPlaces::Element answer = places.Root("retInutNFe");
    AnswerPlaces::Element request = AnswerPlaces::kNone;
    // Only a stored text may be a filed pair or a bare request. For the service's answer both stay
    // kNone unless the root is retInutNFe, and the reading ends in false.
    if (answer == AnswerPlaces::kNone && !answerOnly) {
      AnswerPlaces::Element filed = places.Root("ProcInutNFe");
      if (filed == AnswerPlaces::kNone) filed = places.Root("procInutNFe");
      answer = places.Child(filed, "retInutNFe");
      request = filed != AnswerPlaces::kNone ? places.Child(filed, "inutNFe") : places.Root("inutNFe");
    }
    const AnswerPlaces::Element asked = places.Child(request, "infInut");
    if (asked != AnswerPlaces::kNone) Id = places.Attribute(asked, "Id");
    // Without an answer, the request's own fields.
    const AnswerPlaces::Element info = answer != AnswerPlaces::kNone ? places.Child(answer, "infInut") : asked;
    // An answer without infInut ends here even when a request lies beside it; the request's fields
    // stand in only when there is no answer element.
    if (info == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    ReadAnswerStatus(places, info, *this);
    ReadVoidedRange(places, info, {cUF, ano, CNPJ, Modelo, Serie, nNFIni, nNFFin});
    if (answerOnly) {
      RequireEachOnce(places, answer);
      RequireEachOnce(places, info);
    }
    // The status was read just above and chooses the rules: a voiding on record must have a
    // readable date and an Id that fits its protocol number, while other answers may lack the
    // date.
    if (answerOnly && kVoidingOnRecord.Holds(cStat)) {
      // A voiding on record is filed under the month it was received; one
      // homologated now carries its protocol's number.
      try {
        dhRecbto = places.RequiredDateTime(info, "dhRecbto");
        // Only kNumbersVoided must carry a fifteen-digit number; the other status on record may
        // leave nProt empty.
        nProt = cStat == kNumbersVoided ? places.FifteenDigits(info, "nProt", "número de protocolo")
                                        : places.Text(info, "nProt");
        RequireIdOfProtocol(places, info, nProt);
      } catch (const EUnreadableAnswer& e) {
        throw EUnreadableAnswer("inutilização " + std::to_string(cStat) + ": " + e.Reason());
      }
    } else {
      dhRecbto = places.DateTime(info, "dhRecbto");
      nProt = places.Text(info, "nProt");
      // Only a voiding homologated now is given a number.
      if (answerOnly && !nProt.empty())
        throw EUnreadableAnswer("inutilização " + std::to_string(cStat) + " com número de protocolo (nProt)");
    }
    // The justification stands only in the request, so a lone retInutNFe leaves xJust empty.
    if (asked != AnswerPlaces::kNone) xJust = places.Text(asked, "xJust");
    return true;
  });
}

VoidedRangeAsked RangeAsked(const TinutNFe& request, TpcnTipoAmbiente environment) {
  // The year is compared in two digits: 2024 gives 24, and 24 stays 24. The result is therefore
  // the same before and after GerarXML, which shortens ano itself.
  return {environment,    request.cUF,         request.ano > 2000 ? request.ano - 2000 : request.ano,
          KeepDigitsOnly(request.CNPJ), request.modelo, request.serie, request.nNFIni, request.nNFFin};
}

std::string VoidingAnswerFault(const TRetInutNFe& answer, const VoidedRangeAsked& asked) {
  try {
    RequireAskedEnvironment("tpAmb", answer.cStat, asked.tpAmb, answer.tpAmb);
    // A refusal may leave the range out; a voiding on record names it.
    const bool onRecord = kVoidingOnRecord.Holds(answer.cStat);
    if (onRecord)
      RequireAsked("cUF", asked.cUF, answer.cUF);
    else
      RequireAskedState(asked.cUF, answer.cUF);
    const auto same = [onRecord](std::string_view field, std::int64_t wanted, std::int64_t answered) {
      // In a refusal, zero counts as a field left out: serie 0 passes against an asked 1. In a
      // voiding on record the same zero is a mismatch.
      if (onRecord || answered != 0) RequireAsked(field, wanted, answered);
    };
    same("ano", asked.ano, answer.ano);
    // Only the answer's side is stripped here; RangeAsked has already reduced the asked one to
    // digits.
    if (onRecord || !answer.CNPJ.empty()) RequireAsked("CNPJ", asked.CNPJ, KeepDigitsOnly(answer.CNPJ));
    same("mod", asked.modelo, answer.Modelo);
    same("serie", asked.serie, answer.Serie);
    same("nNFIni", asked.nNFIni, answer.nNFIni);
    same("nNFFin", asked.nNFFin, answer.nNFFin);
  } catch (const EUnreadableAnswer& e) {
    return "inutilização " + std::to_string(answer.cStat) + ": " + e.Reason();
  }
  return {};
}

void TinutNFe::ComposeID(const std::string& issuerDigits) {
  // The year is padded to four digits and loses the first two, so 2024 and 24 both give "24". With
  // a 14-digit issuer the length is 2+2+2+14+2+3+9+9 = 43, the minimum GerarXML checks.
  ID = "ID" + PadIntWithZeros(cUF, 2) + PadIntWithZeros(ano, 4).substr(2) + issuerDigits +
       PadIntWithZeros(modelo, 2) + PadIntWithZeros(serie, 3) + PadIntWithZeros(nNFIni, 9) +
       PadIntWithZeros(nNFFin, 9);
}

bool TinutNFe::GerarXML() {
  const std::string digits = KeepDigitsOnly(CNPJ);
  // Three zeros bring an 11-digit CPF to the 14 places the identifier gives the issuer.
  // WriteIssuer still receives the digits without them.
  const bool cpfIssuer = cUF == kStateWithCPFIssuers && digits.size() == 11;
  ComposeID(cpfIssuer ? "000" + digits : digits);

  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("inutNFe", kNFeNamespaceAttribute, Versao));
  Gerador.wGrupo("infInut Id=\"" + ID + "\"");
  // Catches an issuer that is too short: 11 digits outside state 51 are not padded and give an ID
  // of 40.
  if (ID.size() < 43) Gerador.wAlerta("DP04", "ID", "", "ID de inutilização inválido");

  Gerador.wCampo(tcStr, "DP05", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
  Gerador.wCampo(tcInt, "DP07", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  if (!IsValidUFCode(cUF))
    Gerador.wAlerta("DP07", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  // This changes the member itself, so the caller sees the short year afterwards; a second call
  // leaves it alone.
  if (ano > 2000) ano -= 2000;
  Gerador.wCampo(tcInt, "DP08", "ano", 2, 2, 1, ano, "Ano");
  WriteIssuer(digits);
  Gerador.wCampo(tcInt, "DP10", "mod", 2, 2, 1, modelo, "Modelo");
  Gerador.wCampo(tcInt, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
  Gerador.wCampo(tcInt, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
  Gerador.wCampo(tcInt, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
  // Equal numbers are allowed: they void a single note number.
  if (nNFFin < nNFIni)
    Gerador.wAlerta("DP13", "nNFFin", "Numero final",
                    "O numero final não pode ser menor que o inicial");
  // The text is prepared here, so the field is written with ParseTextoXML false to keep it from
  // being processed a second time.
  const std::string justification = PrepareTextForXml(Gerador.Opcoes.RetirarEspacos, xJust,
                                                      Gerador.Opcoes.RetirarAcentos, true, ";");
  Gerador.wCampo(tcStr, "CP14", "xJust", 15, 255, 1, justification, "Justificativa",
                 /*ParseTextoXML=*/false);
  Gerador.wGrupo("/infInut");

  // The signature has its own writer, whose text is inserted after infInut and inside inutNFe. The
  // indenting option is copied so that both parts are laid out alike.
  if (!signature.URI.empty()) {
    signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    signature.GerarXML();
    Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo("/inutNFe");
  return Gerador.ListaDeAlertas.empty();
}

void TinutNFe::WriteIssuer(const std::string& digits) {
  if (cUF == kStateWithCPFIssuers) {
    Gerador.wCampoCNPJCPF("DP09", "DP09", digits);
    return;
  }
  Gerador.wCampo(tcStr, "DP09", "CNPJ", 14, 14, 1, digits, "CNPJ(MF)");
  if (!IsValidCNPJ(digits)) Gerador.wAlerta("DP09", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
}

// ID must have been composed by GerarXML or read back first; with an empty one the name is only
// the suffix.
std::string TinutNFe::ObterNomeArquivo() const { return KeepDigitsOnly(ID) + "-ped-inu.xml"; }

bool TinutNFe::LerXML(std::string_view CaminhoArquivo) {
  const std::string path(CaminhoArquivo);
  const std::optional<std::string> text = ReadNamedFile(path);
  // An unreadable file raises, while a file whose content is not well-formed only gives false
  // below.
  if (!text) throw EFileError("Não foi possível abrir o arquivo \"" + path + "\".");
  return LerXMLFromString(*text);
}

bool TinutNFe::LerXMLFromString(std::string_view AXML) {
  std::optional<xml::IndexedXml> read;
  try {
    read = xml::IndexXml(DecodeUtf8OrAnsi(AXML));
  } catch (const xml::EDOMParseError&) {
    // Not well-formed: nothing of it is read.
  }
  // A text that failed to parse empties Leitor, so nothing of an earlier text can be read by
  // mistake.
  Leitor.Arquivo = read ? read->Text() : std::string();
  Leitor.Grupo = Leitor.Arquivo;
  const bool readable = read && ReadWithoutRaising([this, AXML] {
    if (!Leitor.rExtrai(1, "infInut").empty()) {
      XML = std::string(AXML);
      ReadRequest();
    }
    if (!Leitor.rExtrai(1, "Signature").empty()) ReadSignature();
    return true;
  });

  TRetInutNFe answer;
  bool answered = false;
  try {
    answered = read && answer.LerXml(*read);
  } catch (const EUnreadableAnswer&) {
    // A stored text that cannot be read is no voiding.
  }
  // Both readers must succeed, but what either one read stays in the fields even when the result
  // is false.
  const bool result = answered && readable;
  if (ID.empty()) {
    ID = answer.Id;
    tpAmb = answer.tpAmb;
  }
  // Everything the reading gave but the version; RetInutNFe keeps its reader.
  answer.versao = std::move(RetInutNFe.versao);
  answer.Arquivo = std::move(RetInutNFe.Arquivo);
  // Done on failure too: RetInutNFe then holds the blank or partial result instead of an earlier
  // answer.
  RetInutNFe = std::move(answer);
  return result;
}

void TinutNFe::ReadRequest() {
  // The versao attribute stands on inutNFe, outside the extracted infInut, so the group is widened
  // to the whole text for the attributes. It is restored afterwards so that the fields come from
  // infInut alone.
  const std::string request = Leitor.Grupo;
  Leitor.Grupo = Leitor.Arquivo;
  ID = Leitor.rAtributo("Id").AsText();
  Versao = Leitor.rAtributo("versao").AsText();
  Leitor.Grupo = request;
  tpAmb = ReadAmbiente(Leitor);
  ReadVoidedRange(Leitor, {cUF, ano, CNPJ, modelo, serie, nNFIni, nNFFin});
  xJust = ReadText(Leitor, "xJust");
}

void TinutNFe::ReadSignature() {
  // A URI read here makes a later GerarXML write the Signature element again.
  signature.URI = Leitor.rAtributo("URI", "Reference").AsText();
  signature.DigestValue = ReadText(Leitor, "DigestValue");
  signature.SignatureValue = ReadText(Leitor, "SignatureValue");
  signature.X509Certificate = ReadText(Leitor, "X509Certificate");
}

}  // namespace velnor
