#include <string>

#include "nfe/reader/group_readers.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

constexpr std::int32_t kBrazilCountryCode = 1058;
constexpr const char* kBrazilCountryName = "BRASIL";

void ReadIde(const FieldReader& r, TNFe& nfe) {
  TIde& ide = nfe.Ide;
  const double versao = nfe.infNFe.Versao();
  ide.cUF = r.Int("cUF");
  // -2 makes the key builder write "00000000" again instead of drawing a code.
  ide.cNF = r.Int("cNF");
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = r.Str("natOp");
  ide.indPag = r.Code("indPag", StrToTpcnIndicadorPagamento);
  ide.modelo = r.Int("mod");
  ide.serie = r.Int("serie");
  ide.nNF = r.Int("nNF");
  if (versao >= 3) {
    ide.dEmi = r.DateTime("dhEmi");
    ide.dSaiEnt = r.DateTime("dhSaiEnt");
  } else {
    ide.dEmi = r.Date("dEmi");
    ide.dSaiEnt = r.Date("dSaiEnt");
    ide.hSaiEnt = r.Time("hSaiEnt");
  }
  ide.tpNF = r.Code("tpNF", StrToTpcnTipoNFe);
  if (versao >= 3) ide.idDest = r.Code("idDest", StrToTpcnDestinoOperacao);
  ide.cMunFG = r.Int("cMunFG");
  ide.tpImp = r.Code("tpImp", StrToTpcnTipoImpressao);
  ide.tpEmis = r.Code("tpEmis", StrToTpcnTipoEmissao);
  ide.cDV = r.Int("cDV");
  ide.tpAmb = r.Code("tpAmb", StrToTpcnTipoAmbiente);
  ide.finNFe = r.Code("finNFe", StrToTpcnFinalidadeNFe);
  if (versao >= 3) {
    ide.indFinal = r.Code("indFinal", StrToTpcnConsumidorFinal);
    ide.indPres = r.Code("indPres", StrToTpcnPresencaComprador);
  }
  if (versao >= 4) ide.indIntermed = r.Code("indIntermed", StrToTindIntermed);
  ide.procEmi = r.Code("procEmi", StrToTpcnProcessoEmissao);
  ide.verProc = r.Str("verProc");
  ide.dhCont = r.DateTime("dhCont");
  ide.xJust = r.Str("xJust");
}

// Each occurrence holds one kind of reference; the fiscal-printer fields are
// read for all of them, so the "mod" of a paper note gives no printer model.
void ReadNFref(const FieldReader& r, TNFrefCollectionItem& ref) {
  ref.refNFe = r.Esp("refNFe");
  ref.refNFeSig = r.Esp("refNFeSig");
  if (!text::TrimView(r.Esp("refNF")).empty()) {
    ref.RefNF.cUF = r.Int("cUF");
    ref.RefNF.AAMM = r.Esp("AAMM");
    ref.RefNF.CNPJ = r.Esp("CNPJ");
    ref.RefNF.modelo = r.Int("mod");
    ref.RefNF.serie = r.Int("serie");
    ref.RefNF.nNF = r.Int("nNF");
  }
  if (!text::TrimView(r.Esp("refNFP")).empty()) {
    ref.RefNFP.cUF = r.Int("cUF");
    ref.RefNFP.AAMM = r.Esp("AAMM");
    ref.RefNFP.CNPJCPF = r.CNPJCPF();
    ref.RefNFP.IE = r.Esp("IE");
    // Read through its number: "04" is kept as "4".
    ref.RefNFP.modelo = std::to_string(r.Int("mod"));
    ref.RefNFP.serie = r.Int("serie");
    ref.RefNFP.nNF = r.Int("nNF");
  }
  ref.refCTe = r.Esp("refCTe");
  ref.RefECF.modelo = r.Code("mod", StrToTpcnECFModRef);
  ref.RefECF.nECF = r.Str("nECF");
  ref.RefECF.nCOO = r.Str("nCOO");
}

void ReadAddressFields(const FieldReader& r, TAddressFields& address) {
  address.xLgr = r.Str("xLgr");
  address.nro = r.Str("nro");
  address.xCpl = r.Str("xCpl");
  address.xBairro = r.Str("xBairro");
  address.cMun = r.Int("cMun");
  address.xMun = r.Str("xMun");
  address.UF = r.Str("UF");
  address.CEP = r.Int("CEP");
  address.cPais = r.Int("cPais");
  address.xPais = r.Str("xPais");
  address.fone = r.Str("fone");
}

// The issuer's and the recipient's address: an absent country is Brazil.
void ReadPartyAddress(const FieldReader& r, TAddressFields& address) {
  ReadAddressFields(r, address);
  if (address.cPais == 0) address.cPais = kBrazilCountryCode;
  if (address.xPais.empty()) address.xPais = kBrazilCountryName;
}

void ReadEmit(const FieldReader& r, TEmit& emit) {
  emit.CNPJCPF = r.CNPJCPF();
  emit.xNome = r.Str("xNome");
  emit.xFant = r.Str("xFant");
  emit.IE = r.Str("IE");
  emit.IEST = r.Str("IEST");
  emit.IM = r.Str("IM");
  emit.CNAE = r.Str("CNAE");
  emit.CRT = r.Code("CRT", StrToTpcnCRT);
  if (r.Group(1, "emit") && r.Group(2, "enderEmit")) ReadPartyAddress(r, emit.EnderEmit);
}

void ReadAvulsa(const FieldReader& r, TAvulsa& avulsa) {
  avulsa.CNPJ = r.Str("CNPJ");
  avulsa.xOrgao = r.Str("xOrgao");
  avulsa.matr = r.Str("matr");
  avulsa.xAgente = r.Str("xAgente");
  avulsa.fone = r.Str("fone");
  avulsa.UF = r.Str("UF");
  avulsa.nDAR = r.Str("nDAR");
  avulsa.dEmi = r.Date("dEmi");
  avulsa.vDAR = r.Money("vDAR");
  avulsa.repEmi = r.Str("repEmi");
  avulsa.dPag = r.Date("dPag");
}

void ReadDest(const FieldReader& r, TDest& dest, double versao) {
  dest.CNPJCPF = r.CNPJCPF();
  if (versao >= 3) dest.idEstrangeiro = r.Str("idEstrangeiro");
  dest.xNome = r.Str("xNome");
  if (versao >= 3) dest.indIEDest = r.Code("indIEDest", StrToTpcnindIEDest);
  dest.IE = r.Str("IE");
  dest.ISUF = r.Str("ISUF");
  if (versao >= 3) dest.IM = r.Str("IM");
  dest.Email = r.Str("email");
  if (r.Group(1, "dest") && r.Group(2, "enderDest")) ReadPartyAddress(r, dest.EnderDest);
}

// Pick-up and delivery places: no default country.
void ReadPlace(const FieldReader& r, TPlaceFields& place) {
  place.CNPJCPF = r.CNPJCPF();
  place.xNome = r.Str("xNome");
  ReadAddressFields(r, place);
  place.Email = r.Str("email");
  place.IE = r.Str("IE");
}

}  // namespace

void ReadHeaderGroups(const FieldReader& r, TNFe& nfe) {
  if (r.Group(1, "ide")) {
    ReadIde(r, nfe);
    r.Group(1, "ide");
    r.List(2, "NFref", nfe.Ide.NFref, [&](TNFrefCollectionItem& ref) { ReadNFref(r, ref); });
  }
  if (r.Group(1, "emit")) ReadEmit(r, nfe.Emit);
  if (r.Group(1, "avulsa")) ReadAvulsa(r, nfe.Avulsa);
  if (r.Group(1, "dest"))
    ReadDest(r, nfe.Dest, nfe.infNFe.Versao());
  else
    nfe.Dest.indIEDest = inNaoContribuinte;
  if (r.Group(1, "retirada")) ReadPlace(r, nfe.Retirada);
  if (r.Group(1, "entrega")) ReadPlace(r, nfe.Entrega);
  r.List(1, "autXML", nfe.autXML, [&](TautXMLCollectionItem& aut) { aut.CNPJCPF = r.CNPJCPF(); });
}

}  // namespace velnor
