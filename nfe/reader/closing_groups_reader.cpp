#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

constexpr MoneyField<TCana> kCanaFields[] = {
    {"vFor", &TCana::vFor}, {"vTotDed", &TCana::vTotDed}, {"vLiqFor", &TCana::vLiqFor}};

void ReadInfAdic(const FieldReader& r, TInfAdic& infAdic) {
  infAdic.infAdFisco = r.Str("infAdFisco");
  infAdic.infCpl = r.Str("infCpl");
  r.List(2, "obsCont", infAdic.obsCont,
         [&](TobsContCollectionItem& obs) { ReadObservation(r, obs); });
  r.List(2, "obsFisco", infAdic.obsFisco,
         [&](TobsFiscoCollectionItem& obs) { ReadObservation(r, obs); });
  r.List(2, "procRef", infAdic.procRef, [&](TprocRefCollectionItem& procRef) {
    procRef.nProc = r.Str("nProc");
    procRef.indProc = r.Code("indProc", StrToTpcnIndicadorProcesso);
    procRef.tpAto = r.Code("tpAto", StrToTtpAto);
  });
}

// Both the 2.00 and the later export names, in any version.
void ReadExporta(const FieldReader& r, TExporta& exporta) {
  exporta.UFembarq = r.Str("UFEmbarq");
  exporta.xLocEmbarq = r.Str("xLocEmbarq");
  exporta.UFSaidaPais = r.Str("UFSaidaPais");
  exporta.xLocExporta = r.Str("xLocExporta");
  exporta.xLocDespacho = r.Str("xLocDespacho");
}

void ReadCana(const FieldReader& r, TCana& cana) {
  cana.safra = r.Str("safra");
  cana.ref = r.Str("ref");
  cana.qTotMes = r.Decimal("qTotMes");
  cana.qTotAnt = r.Decimal("qTotAnt");
  cana.qTotGer = r.Decimal("qTotGer");
  ReadMoneyFields(r, cana, kCanaFields);
  r.List(2, "forDia", cana.fordia, [&](TForDiaCollectionItem& day) {
    day.dia = StrToInt(r.Attribute("dia"));
    day.qtde = r.Money("qtde");
  });
  r.List(2, "deduc", cana.deduc, [&](TDeducCollectionItem& deduc) {
    deduc.xDed = r.Str("xDed");
    deduc.vDed = r.Money("vDed");
  });
}

void ReadInfRespTec(const FieldReader& r, TinfRespTec& resp) {
  resp.CNPJ = r.Str("CNPJ");
  resp.xContato = r.Str("xContato");
  resp.email = r.Str("email");
  resp.fone = r.Str("fone");
  resp.idCSRT = r.Int("idCSRT");
  resp.hashCSRT = r.Str("hashCSRT");
}

// The first values anywhere in the document; empty without a signature.
void ReadSignature(const FieldReader& r, TSignature& signature) {
  TLeitor& leitor = r.Leitor();
  leitor.Grupo = leitor.Arquivo;
  signature.URI = r.Attribute("Reference URI=");
  signature.DigestValue = r.Str("DigestValue");
  signature.SignatureValue = r.Str("SignatureValue");
  signature.X509Certificate = r.Str("X509Certificate");
}

// Removes the first occurrence of `marker`.
void EraseFirst(std::string& text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.erase(at, marker.size());
}

void ReadInfNFeSupl(const FieldReader& r, TinfNFeSupl& supl) {
  supl.qrCode = r.Str("qrCode");
  EraseFirst(supl.qrCode, "<![CDATA[");
  EraseFirst(supl.qrCode, "]]>");
  supl.urlChave = r.Str("urlChave");
}

void ReadProtocol(const FieldReader& r, TProcNFe& proc) {
  proc.tpAmb = r.Code("tpAmb", StrToTpcnTipoAmbiente);
  proc.verAplic = r.Str("verAplic");
  proc.chNFe = r.Str("chNFe");
  proc.dhRecbto = r.DateTime("dhRecbto");
  proc.nProt = r.Str("nProt");
  proc.digVal = r.Str("digVal");
  proc.cStat = r.Int("cStat");
  proc.xMotivo = r.Str("xMotivo");
  proc.cMsg = r.Int("cMsg");
  proc.xMsg = r.Str("xMsg");
}

}  // namespace

void ReadClosingGroups(const FieldReader& r, TNFe& nfe) {
  if (r.Group(1, "infIntermed")) {
    nfe.infIntermed.CNPJ = r.Str("CNPJ");
    nfe.infIntermed.idCadIntTran = r.Str("idCadIntTran");
  }
  if (r.Group(1, "infAdic")) ReadInfAdic(r, nfe.InfAdic);
  if (r.Group(1, "exporta")) ReadExporta(r, nfe.exporta);
  if (r.Group(1, "compra")) {
    nfe.compra.xNEmp = r.Str("xNEmp");
    nfe.compra.xPed = r.Str("xPed");
    nfe.compra.xCont = r.Str("xCont");
  }
  if (r.Group(1, "cana")) ReadCana(r, nfe.cana);
  if (r.Group(1, "infRespTec")) ReadInfRespTec(r, nfe.infRespTec);
  ReadSignature(r, nfe.signature);
  if (r.Group(1, "infNFeSupl")) ReadInfNFeSupl(r, nfe.infNFeSupl);
  if (r.Group(1, "protNFe")) ReadProtocol(r, nfe.procNFe);
}

}  // namespace velnor
