#include "nfe/messages/ret_env_evento.h"

#include "fiscal/xml/xml_declaration.h"
#include "nfe/model/nfe_event_codes.h"
#include "platform/number_format.h"

namespace velnor {
namespace {

// Version numbers in their shortest form with a point: 1.00 gives "1".
std::string ShortestNumberText(double value) {
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = '.';
  return FloatToStrGeneral(value, 15, settings);
}

std::string Text(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcStr, tag).AsText();
}
std::int32_t Integer(const TLeitor& leitor, std::string_view tag) {
  return static_cast<std::int32_t>(leitor.rCampo(tcInt, tag).AsInt64());
}
TDateTime DateTime(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDatHor, tag).AsDateTime();
}
Currency Amount(const TLeitor& leitor, std::string_view tag) {
  return Currency::FromDouble(leitor.rCampo(tcDe2, tag).AsDouble());
}

// Code conversions fall back to their table's first value; the ok flag is not used.
template <typename Convert>
auto Code(const TLeitor& leitor, std::string_view tag, Convert convert) {
  bool ok = false;
  return convert(ok, Text(leitor, tag));
}

}  // namespace

bool TRetEventoNFe::LerXml() {
  bool result = false;
  try {
    result = ReadEvent();
    if (ReadAnswer()) result = true;
  } catch (...) {
    return false;
  }
  return result;
}

bool TRetEventoNFe::ReadEvent() {
  if (Leitor.rExtrai(1, "evento").empty()) return false;
  if (!Leitor.rExtrai(2, "infEvento").empty()) {
    InfEvento.id = Leitor.rAtributo("Id").AsText();
    InfEvento.SetcOrgao(Integer(Leitor, "cOrgao"));
    InfEvento.tpAmb = Code(Leitor, "tpAmb", StrToTpcnTipoAmbiente);
    // The author's document stands before chNFe; a CNPJ or CPF further on
    // belongs to the details (recipient, downloaders).
    InfEvento.CNPJ = Leitor.rCampoCNPJCPF("chNFe");
    InfEvento.chNFe = Text(Leitor, "chNFe");
    InfEvento.dhEvento = DateTime(Leitor, "dhEvento");
    InfEvento.tpEvento = Code(Leitor, "tpEvento", StrToTpcnTpEvento);
    InfEvento.nSeqEvento = Integer(Leitor, "nSeqEvento");
    InfEvento.versaoEvento = ShortestNumberText(Leitor.rCampo(tcDe2, "verEvento").AsDouble());
    if (!Leitor.rExtrai(3, "detEvento").empty()) ReadEventDetails();
  }
  if (!Leitor.rExtrai(2, "Signature").empty()) ReadSignature();
  return true;
}

void TRetEventoNFe::ReadEventDetails() {
  TDetEvento& det = InfEvento.detEvento;
  det.descEvento = Text(Leitor, "descEvento");
  det.xCorrecao = Text(Leitor, "xCorrecao");
  det.SetxCondUso(Text(Leitor, "xCondUso"));
  det.nProt = Text(Leitor, "nProt");
  det.xJust = Text(Leitor, "xJust");
  det.chNFeRef = Text(Leitor, "chNFeRef");
  det.cOrgaoAutor = Integer(Leitor, "cOrgaoAutor");
  det.tpAutor = Code(Leitor, "tpAutor", StrToTpcnTipoAutor);
  det.verAplic = Text(Leitor, "verAplic");
  det.dhEmi = DateTime(Leitor, "dhEmi");
  det.tpNF = Code(Leitor, "tpNF", StrToTpcnTipoNFe);
  det.IE = Text(Leitor, "IE");
  det.dhEntrega = DateTime(Leitor, "dhEntrega");
  det.nDoc = Text(Leitor, "nDoc");
  det.xNome = Text(Leitor, "xNome");
  det.latGPS = Leitor.rCampo(tcDe6, "latGPS").AsDouble();
  det.longGPS = Leitor.rCampo(tcDe6, "longGPS").AsDouble();
  det.hashComprovante = Text(Leitor, "hashComprovante");
  det.dhHashComprovante = DateTime(Leitor, "dhHashComprovante");
  det.nProtEvento = Text(Leitor, "nProtEvento");
  det.tpAutorizacao = Code(Leitor, "tpAutorizacao", StrToTAutorizacao);
  // Inside dest for an NF-e EPEC, after it for an NFC-e one.
  det.vNF = Amount(Leitor, "vNF");
  det.vICMS = Amount(Leitor, "vICMS");
  det.vST = Amount(Leitor, "vST");

  if (!Leitor.rExtrai(4, "dest").empty()) {
    det.dest.UF = Text(Leitor, "UF");
    det.dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    det.dest.idEstrangeiro = Text(Leitor, "idEstrangeiro");
    det.dest.IE = Text(Leitor, "IE");
  }
  det.autXML.Clear();
  for (int k = 1; !Leitor.rExtrai(4, "autXML", "", k).empty(); ++k)
    det.autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
}

void TRetEventoNFe::ReadSignature() {
  signature.URI = Leitor.rAtributo("URI", "Reference").AsText();
  signature.DigestValue = Text(Leitor, "DigestValue");
  signature.SignatureValue = Text(Leitor, "SignatureValue");
  signature.X509Certificate = Text(Leitor, "X509Certificate");
}

bool TRetEventoNFe::ReadAnswer() {
  if (Leitor.rExtrai(1, "retEnvEvento").empty() && Leitor.rExtrai(1, "retEvento").empty())
    return false;
  versao = Leitor.rAtributo("versao").AsText();
  idLote = Leitor.rCampo(tcInt64, "idLote").AsInt64();
  tpAmb = Code(Leitor, "tpAmb", StrToTpcnTipoAmbiente);
  verAplic = Text(Leitor, "verAplic");
  cOrgao = Integer(Leitor, "cOrgao");
  cStat = Integer(Leitor, "cStat");
  xMotivo = Text(Leitor, "xMotivo");

  retEvento.Clear();
  for (int k = 1; !Leitor.rExtrai(2, "infEvento", "", k).empty(); ++k)
    ReadAnswerEntry(retEvento.New()->RetInfEvento);
  return true;
}

void TRetEventoNFe::ReadAnswerEntry(TRetInfEvento& answer) {
  answer.XML = ConvertXmlToUtf8(Leitor.Grupo);
  answer.Id = Leitor.rAtributo("Id").AsText();
  answer.tpAmb = Code(Leitor, "tpAmb", StrToTpcnTipoAmbiente);
  answer.verAplic = Text(Leitor, "verAplic");
  answer.cOrgao = Integer(Leitor, "cOrgao");
  answer.cStat = Integer(Leitor, "cStat");
  answer.xMotivo = Text(Leitor, "xMotivo");
  answer.chNFe = Text(Leitor, "chNFe");
  answer.tpEvento = Code(Leitor, "tpEvento", StrToTpcnTpEvento);
  answer.xEvento = Text(Leitor, "xEvento");
  answer.nSeqEvento = Integer(Leitor, "nSeqEvento");
  answer.CNPJDest = Text(Leitor, "CNPJDest");
  if (answer.CNPJDest.empty()) answer.CNPJDest = Text(Leitor, "CPFDest");
  answer.emailDest = Text(Leitor, "emailDest");
  answer.cOrgaoAutor = Integer(Leitor, "cOrgaoAutor");
  answer.dhRegEvento = DateTime(Leitor, "dhRegEvento");
  answer.nProt = Text(Leitor, "nProt");
  answer.chNFePend.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "chNFePend", "", k).empty(); ++k)
    answer.chNFePend.New()->ChavePend = Text(Leitor, "chNFePend");
}

}  // namespace velnor
