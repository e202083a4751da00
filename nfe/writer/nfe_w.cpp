// Frame of the NF-e writer: access key, envelope, order of the groups, the
// supplementary QR-code group, the signature and the protocol.

#include "nfe/writer/nfe_w.h"

#include <string>

#include "fiscal/time/time_zones.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/model/writer_restart.h"
#include "nfe/writer/txt_layout.h"
#include "nfe/writer/writer_common.h"
#include "platform/numbers/number_format.h"
#include "platform/text/text_utils.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// The 5 extra characters reserved are the brackets and slash around the two tags. Content goes in
// as it stands, so callers escape free text first.
std::string Element(std::string_view tag, std::string_view content) {
  std::string out;
  out.reserve(tag.size() * 2 + content.size() + 5);
  out.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return out;
}

// "&", "<" and ">" escaped: values written without the text preparation.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Tests emptiness only, so a string of spaces counts as text.
bool HasText(const std::string& text) { return !text.empty(); }

}  // namespace

TNFeW::TNFeW(TNFe& AOwner) : FNFe(AOwner) {
  Gerador.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  Gerador.Opcoes.QuebraLinha = ";";
}

std::string TNFeW::ObterNomeArquivo() const {
  return KeepDigitsOnly(FNFe.infNFe.ID) + "-nfe.xml";
}

void TNFeW::AlertarOcorrencias(int count, int limit, std::string_view ID, std::string_view TAG,
                               std::string_view Descricao) {
  AddOccurrenceAlert(Gerador, count, limit, ID, TAG, Descricao);
}

// The CNPJ of Avulsa, when filled, takes the place of the issuer's in the key. An emission type
// that does not convert to a number counts as 0.
void TNFeW::GerarChave() {
  const std::string emitente =
      FNFe.Avulsa.CNPJ.empty() ? FNFe.Emit.CNPJCPF : FNFe.Avulsa.CNPJ;
  const std::int32_t tpEmis =
      static_cast<std::int32_t>(StrToIntDef(TpcnTipoEmissaoToStr(FNFe.Ide.tpEmis), 0));
  FChaveNFe = BuildAccessKey(FNFe.Ide.cUF, emitente, FNFe.Ide.serie, FNFe.Ide.dEmi,
                             FNFe.Ide.nNF, tpEmis, FNFe.Ide.cNF, FNFe.Ide.modelo);
  FNFe.infNFe.ID = "NFe" + FChaveNFe;
  // The check digit and numeric code are read back from the finished key, so the model agrees with
  // the key even where BuildAccessKey settled the value itself.
  FNFe.Ide.cDV = GetCheckDigitFromAccessKey(FNFe.infNFe.ID);
  FNFe.Ide.cNF = GetRandomCodeFromAccessKey(FNFe.infNFe.ID);
  // A numeric code of zeros is kept by the next run instead of drawn again.
  if (FNFe.Ide.cNF == 0) FNFe.Ide.cNF = kZeroRandomCode;
}

bool TNFeW::GerarXml() {
  // Alerts, output and the group path start again, even after a run that raised.
  RestartWriter(Gerador);
  const double versao = FNFe.infNFe.Versao();
  FUsar_tcDe4 = versao >= 3.10;
  const std::string versaoAtributo = FNFe.infNFe.VersaoStr();
  // Takes the number out of the attribute text: versao=" fills positions 0 to 7, so versao="4.00"
  // gives 4.00.
  FVersao = versaoAtributo.substr(8, 4);
  // Must run before the infNFe tag is opened, which carries the ID, and before GerarinfRespTec,
  // which hashes FChaveNFe.
  GerarChave();

  // With no layout loaded the element writer writes no TXT.
  Gerador.LoadTxtLayout(Opcoes.GerarTXTSimultaneamente ? BuildTxtLayout(FVersao) : "");

  const std::string atributoNamespace = "xmlns=\"" + std::string(kNFeNamespace) + "\"";
  // Held in one flag because the nfeProc envelope is opened here and closed at the end under the
  // same condition.
  const bool comProtocolo = !FNFe.procNFe.nProt.empty();
  if (comProtocolo) Gerador.wGrupo("nfeProc " + versaoAtributo + " " + atributoNamespace, "");
  Gerador.wGrupo("NFe " + atributoNamespace);
  Gerador.wGrupo("infNFe " + versaoAtributo + " Id=\"" + FNFe.infNFe.ID + "\"");

  // The layout defines an ordered sequence of elements, so the order of these calls is part of the
  // format.
  GerarIde();
  GerarEmit();
  if (!IsBlank(FNFe.Avulsa.CNPJ)) GerarAvulsa();
  // Only a model 65 document can go without a recipient, and only when it has no CNPJCPF, no
  // idEstrangeiro and a UF other than EX. A model 55 document gets the group even with empty data.
  if (HasText(FNFe.Dest.CNPJCPF) || HasText(FNFe.Dest.idEstrangeiro) ||
      FNFe.Dest.EnderDest.UF == "EX" || FNFe.Ide.modelo != 65)
    GerarDest();
  if (!IsBlank(FNFe.Retirada.xLgr)) GerarRetirada();
  if (!IsBlank(FNFe.Entrega.xLgr)) GerarEntrega();
  if (FNFe.autXML.Count() > 0) GerarautXML();
  if (FNFe.Det.Count() > 0) GerarDet();
  GerarTotal();
  GerarTransp();
  GerarCobr();
  // Model 65 has payments from layout 3.10 on, model 55 only from 4.00: a 3.10 document of model
  // 55 skips the group.
  if ((versao >= 3 && FNFe.Ide.modelo != 55) || versao >= 4) GerarPag();
  if (versao >= 4) GerarInfIntermed();
  GerarInfAdic();
  GerarExporta();
  GerarCompra();
  GerarCana();
  if (versao >= 4) GerarinfRespTec();

  Gerador.wGrupo("/infNFe");
  if (!FNFe.infNFeSupl.qrCode.empty()) GerarInfNFeSupl();
  GerarSignature();
  Gerador.wGrupo("/NFe");
  if (comProtocolo) {
    GerarProtNFe();
    Gerador.wGrupo("/nfeProc");
  }
  Gerador.gtAjustarRegistros(FNFe.infNFe.ID);
  return Gerador.ListaDeAlertas.empty();
}

void TNFeW::GerarInfNFeSupl() {
  const std::string& qrCode = FNFe.infNFeSupl.qrCode;
  // A URL with "?p=" is escaped as plain text and any other is wrapped in CDATA. Either way the
  // string is already markup when it reaches wCampo.
  const std::string conteudo = qrCode.find("?p=") != std::string::npos
                                   ? EscapeMarkup(qrCode)
                                   : "<![CDATA[" + qrCode + "]]>";
  Gerador.wGrupo("infNFeSupl");
  Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, conteudo,
                 "Texto com o QR-Code impresso no DANFE NFC-e.", false);
  if (FNFe.infNFe.Versao() >= 4)
    Gerador.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, EscapeMarkup(FNFe.infNFeSupl.urlChave),
                   "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
  Gerador.wGrupo("/infNFeSupl");
}

void TNFeW::GerarSignature() {
  TSignature& assinatura = FNFe.signature;
  // Adds up three booleans, giving 0 to 3. A partly filled signature, with 1 or 2, satisfies
  // neither of the two conditional options, so only taSempre writes it.
  const int valores = HasText(assinatura.DigestValue) + HasText(assinatura.SignatureValue) +
                      HasText(assinatura.X509Certificate);
  bool gerar = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taSempre: gerar = true; break;
    case taNunca: gerar = false; break;
    case taSomenteSeAssinada: gerar = valores == 3; break;
    case taSomenteParaNaoAssinada: gerar = valores == 0; break;
  }
  if (!gerar) return;
  // Has to match the Id attribute of infNFe, which GerarChave builds as "NFe" plus the key; the
  // prefix is stripped with the non-digits and put back.
  assinatura.URI = "#NFe" + KeepDigitsOnly(FNFe.infNFe.ID);
  assinatura.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
  assinatura.GerarXML();
  // The signature has its own generator, so its finished XML is appended to the output here. The
  // indentation option is copied before GerarXML so that both parts look alike.
  Gerador.ArquivoFormatoXML += assinatura.Gerador.ArquivoFormatoXML;
}

void TNFeW::GerarProtNFe() {
  const TProcNFe& proc = FNFe.procNFe;
  const std::string recebimento =
      FNFe.infNFe.Versao() >= 3.10
          ? FormatDateTimeWithUFOffset(TimeZone, FNFe.Ide.cUF, proc.dhRecbto)
          : FormatDateTimeISO(AdjustDateTimeForUF(FNFe.Ide.cUF, proc.dhRecbto));
  // Built by hand and passed on as one piece of text, without the size and occurrence checks of
  // wCampo. The free texts verAplic, xMotivo and xMsg are escaped; the other values are inserted
  // unchanged.
  std::string out = "<protNFe " + FNFe.infNFe.VersaoStr() + "><infProt>";
  out += Element("tpAmb", TpcnTipoAmbienteToStr(proc.tpAmb));
  out += Element("verAplic", EscapeXmlText(proc.verAplic));
  out += Element("chNFe", proc.chNFe);
  out += Element("dhRecbto", recebimento);
  out += Element("nProt", proc.nProt);
  out += Element("digVal", proc.digVal);
  out += Element("cStat", std::to_string(proc.cStat));
  out += Element("xMotivo", EscapeXmlText(proc.xMotivo));
  // The two message elements go as a pair: a text with code 0 still writes cMsg as 0, and a code
  // without text writes an empty xMsg.
  if (proc.cMsg > 0 || !proc.xMsg.empty()) {
    out += Element("cMsg", std::to_string(proc.cMsg));
    out += Element("xMsg", EscapeXmlText(proc.xMsg));
  }
  out += "</infProt></protNFe>";
  Gerador.wTexto(out);
}

}  // namespace velnor
