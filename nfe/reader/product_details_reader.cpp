#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

// Each import declaration (level 3) with its additions (level 4).
void ReadDI(const FieldReader& r, TDICollectionItem& di) {
  di.nDi = r.Str("nDI");
  di.dDi = r.Date("dDI");
  di.xLocDesemb = r.Str("xLocDesemb");
  di.UFDesemb = r.Str("UFDesemb");
  di.dDesemb = r.Date("dDesemb");
  di.tpViaTransp = r.NumberCode("tpViaTransp", StrToTpcnTipoViaTransp);
  di.vAFRMM = r.Money("vAFRMM");
  di.tpIntermedio = r.NumberCode("tpIntermedio", StrToTpcnTipoIntermedio);
  di.CNPJ = r.CNPJCPF();
  di.UFTerceiro = r.Str("UFTerceiro");
  di.cExportador = r.Str("cExportador");
  r.List(4, "adi", di.adi, [&](TAdiCollectionItem& adi) {
    adi.nAdicao = r.Int("nAdicao");
    adi.nSeqAdi = r.Int("nSeqAdic");
    adi.cFabricante = r.Str("cFabricante");
    adi.vDescDI = r.Money("vDescDI");
    adi.nDraw = r.Str("nDraw");
  });
}

void ReadDetExport(const FieldReader& r, TdetExportCollectionItem& detExport) {
  detExport.nDraw = r.Str("nDraw");
  // Read whether or not exportInd exists: an absent one gives empty fields.
  r.Group(4, "exportInd");
  detExport.nRE = r.Str("nRE");
  detExport.chNFe = r.Str("chNFe");
  detExport.qExport = r.Money("qExport");
}

void ReadVeicProd(const FieldReader& r, TveicProd& veic) {
  veic.tpOP = r.Code("tpOp", StrToTpcnTipoOperacao);
  veic.chassi = r.Str("chassi");
  veic.cCor = r.Str("cCor");
  veic.xCor = r.Str("xCor");
  veic.pot = r.Str("pot");
  veic.Cilin = r.Str("cilin");
  veic.pesoL = r.Str("pesoL");
  veic.pesoB = r.Str("pesoB");
  veic.nSerie = r.Str("nSerie");
  veic.tpComb = r.Str("tpComb");
  veic.nMotor = r.Str("nMotor");
  veic.CMT = r.Str("CMT");
  veic.dist = r.Str("dist");
  veic.anoMod = r.Int("anoMod");
  veic.anoFab = r.Int("anoFab");
  veic.tpPint = r.Str("tpPint");
  veic.tpVeic = r.Int("tpVeic");
  veic.espVeic = r.Int("espVeic");
  veic.VIN = r.Str("VIN");
  veic.condVeic = r.Code("condVeic", StrToTpcnCondicaoVeiculo);
  veic.cMod = r.Str("cMod");
  veic.cCorDENATRAN = r.Str("cCorDENATRAN");
  veic.lota = r.Int("lota");
  veic.tpRest = r.Int("tpRest");
}

void ReadMed(const FieldReader& r, TmedCollectionItem& med) {
  med.cProdANVISA = r.Str("cProdANVISA");
  med.xMotivoIsencao = r.Str("xMotivoIsencao");
  med.nLote = r.Str("nLote");
  med.qLote = r.Money("qLote");
  med.dFab = r.Date("dFab");
  med.dVal = r.Date("dVal");
  med.vPMC = r.Money("vPMC");
}

constexpr MoneyField<TComb> kCombFields[] = {
    {"pMixGN", &TComb::pMixGN}, {"pGLP", &TComb::pGLP},   {"pGNn", &TComb::pGNn},
    {"pGNi", &TComb::pGNi},     {"vPart", &TComb::vPart}, {"qTemp", &TComb::qTemp},
    {"pBio", &TComb::pBio},
};
constexpr MoneyField<TCIDE> kCideFields[] = {
    {"qBCProd", &TCIDE::qBCProd}, {"vAliqProd", &TCIDE::vAliqProd}, {"vCIDE", &TCIDE::vCIDE}};
constexpr MoneyField<Tencerrante> kEncerranteFields[] = {{"vEncIni", &Tencerrante::vEncIni},
                                                         {"vEncFin", &Tencerrante::vEncFin}};
constexpr MoneyField<TICMSComb> kICMSCombFields[] = {
    {"vBCICMS", &TICMSComb::vBCICMS},
    {"vICMS", &TICMSComb::vICMS},
    {"vBCICMSST", &TICMSComb::vBCICMSST},
    {"vICMSST", &TICMSComb::vICMSST},
};
constexpr MoneyField<TICMSInter> kICMSInterFields[] = {
    {"vBCICMSSTDest", &TICMSInter::vBCICMSSTDest}, {"vICMSSTDest", &TICMSInter::vICMSSTDest}};
constexpr MoneyField<TICMSCons> kICMSConsFields[] = {
    {"vBCICMSSTCons", &TICMSCons::vBCICMSSTCons}, {"vICMSSTCons", &TICMSCons::vICMSSTCons}};

// Fuel (level 3) with its origins and sub-groups (level 4); ICMSComb, ICMSInter
// and ICMSCons are the older form, read whenever present.
void ReadComb(const FieldReader& r, TComb& comb) {
  comb.cProdANP = r.Int("cProdANP");
  comb.descANP = r.Str("descANP");
  comb.CODIF = r.Esp("CODIF");
  ReadMoneyFields(r, comb, kCombFields);
  comb.UFcons = r.Str("UFCons");
  comb.ICMSCons.UFcons = comb.UFcons;
  r.List(4, "origComb", comb.origComb, [&](TorigCombCollectionItem& orig) {
    orig.indImport = r.Code("indImport", StrToTindImport);
    orig.cUFOrig = r.Int("cUFOrig");
    orig.pOrig = r.Money("pOrig");
  });
  if (r.Group(4, "CIDE")) ReadMoneyFields(r, comb.CIDE, kCideFields);
  if (r.Group(4, "encerrante")) {
    comb.encerrante.nBico = r.Int("nBico");
    comb.encerrante.nBomba = r.Int("nBomba");
    comb.encerrante.nTanque = r.Int("nTanque");
    ReadMoneyFields(r, comb.encerrante, kEncerranteFields);
  }
  if (r.Group(4, "ICMSComb")) ReadMoneyFields(r, comb.ICMS, kICMSCombFields);
  if (r.Group(4, "ICMSInter")) ReadMoneyFields(r, comb.ICMSInter, kICMSInterFields);
  if (r.Group(4, "ICMSCons")) {
    ReadMoneyFields(r, comb.ICMSCons, kICMSConsFields);
    comb.ICMSCons.UFcons = r.Str("UFCons");
  }
}

}  // namespace

void ReadProductDetails(const FieldReader& r, TProd& prod) {
  r.List(3, "NVE", prod.NVE, [&](TNVECollectionItem& nve) { nve.NVE = r.Str("NVE"); });
  r.List(3, "DI", prod.DI, [&](TDICollectionItem& di) { ReadDI(r, di); });
  r.List(3, "detExport", prod.detExport,
         [&](TdetExportCollectionItem& detExport) { ReadDetExport(r, detExport); });
  r.List(3, "rastro", prod.rastro, [&](TRastroCollectionItem& rastro) {
    rastro.nLote = r.Str("nLote");
    rastro.qLote = r.Money("qLote");
    rastro.dFab = r.Date("dFab");
    rastro.dVal = r.Date("dVal");
    rastro.cAgreg = r.Str("cAgreg");
  });
  if (r.Group(3, "veicProd")) ReadVeicProd(r, prod.veicProd);
  r.List(3, "med", prod.med, [&](TmedCollectionItem& med) { ReadMed(r, med); });
  r.List(3, "arma", prod.arma, [&](TarmaCollectionItem& arma) {
    arma.tpArma = r.Code("tpArma", StrToTpcnTipoArma);
    arma.nSerie = r.Str("nSerie");
    arma.nCano = r.Str("nCano");
    arma.descr = r.Str("descr");
  });
  if (r.Group(3, "comb")) ReadComb(r, prod.comb);
}

}  // namespace velnor
