/*
 * Reads what a product holds beyond its plain fields, from import declarations and batches to
 * vehicle and fuel data. ReadProductDetails needs prod to be the level 2 group; it takes lists and
 * single groups at level 3, and the helpers go on to level 4. The entry or group cut last is the
 * current one, and the tables of tag and member are looked up in it by name. A helper therefore
 * reads the outer fields first and cuts the inner groups afterwards.
 */
#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

// The two transport codes and the CNPJ have no row; ReadDI reads them with their own conversions.
constexpr FieldRule<TDICollectionItem> kDIFields[] = {
    {"nDI", &TDICollectionItem::nDi},
    {"dDI", &TDICollectionItem::dDi, FieldKind::Date},
    {"xLocDesemb", &TDICollectionItem::xLocDesemb},
    {"UFDesemb", &TDICollectionItem::UFDesemb},
    {"dDesemb", &TDICollectionItem::dDesemb, FieldKind::Date},
    {"vAFRMM", &TDICollectionItem::vAFRMM},
    {"UFTerceiro", &TDICollectionItem::UFTerceiro},
    {"cExportador", &TDICollectionItem::cExportador},
};
// The tag nSeqAdic fills the member nSeqAdi.
constexpr FieldRule<TAdiCollectionItem> kAdiFields[] = {
    {"nAdicao", &TAdiCollectionItem::nAdicao},
    {"nSeqAdic", &TAdiCollectionItem::nSeqAdi},
    {"cFabricante", &TAdiCollectionItem::cFabricante},
    {"vDescDI", &TAdiCollectionItem::vDescDI},
    {"nDraw", &TAdiCollectionItem::nDraw},
};
// These lie inside exportInd; nDraw stands outside it and is read separately.
constexpr FieldRule<TdetExportCollectionItem> kExportIndFields[] = {
    {"nRE", &TdetExportCollectionItem::nRE},
    {"chNFe", &TdetExportCollectionItem::chNFe},
    {"qExport", &TdetExportCollectionItem::qExport},
};
constexpr FieldRule<TRastroCollectionItem> kRastroFields[] = {
    {"nLote", &TRastroCollectionItem::nLote},
    {"qLote", &TRastroCollectionItem::qLote},
    {"dFab", &TRastroCollectionItem::dFab, FieldKind::Date},
    {"dVal", &TRastroCollectionItem::dVal, FieldKind::Date},
    {"cAgreg", &TRastroCollectionItem::cAgreg},
};
// tpOp and condVeic are codes and are read in ReadProductDetails. Several members differ from
// their tags only in case, such as Cilin for cilin, and the tag must keep the document's spelling.
constexpr FieldRule<TveicProd> kVeicProdFields[] = {
    {"chassi", &TveicProd::chassi},   {"cCor", &TveicProd::cCor},
    {"xCor", &TveicProd::xCor},       {"pot", &TveicProd::pot},
    {"cilin", &TveicProd::Cilin},     {"pesoL", &TveicProd::pesoL},
    {"pesoB", &TveicProd::pesoB},     {"nSerie", &TveicProd::nSerie},
    {"tpComb", &TveicProd::tpComb},   {"nMotor", &TveicProd::nMotor},
    {"CMT", &TveicProd::CMT},         {"dist", &TveicProd::dist},
    {"anoMod", &TveicProd::anoMod},   {"anoFab", &TveicProd::anoFab},
    {"tpPint", &TveicProd::tpPint},   {"tpVeic", &TveicProd::tpVeic},
    {"espVeic", &TveicProd::espVeic}, {"VIN", &TveicProd::VIN},
    {"cMod", &TveicProd::cMod},       {"cCorDENATRAN", &TveicProd::cCorDENATRAN},
    {"lota", &TveicProd::lota},       {"tpRest", &TveicProd::tpRest},
};
// nLote, qLote, dFab and dVal are tags of rastro as well; the group being read decides which of
// the two they belong to.
constexpr FieldRule<TmedCollectionItem> kMedFields[] = {
    {"cProdANVISA", &TmedCollectionItem::cProdANVISA},
    {"xMotivoIsencao", &TmedCollectionItem::xMotivoIsencao},
    {"nLote", &TmedCollectionItem::nLote},
    {"qLote", &TmedCollectionItem::qLote},
    {"dFab", &TmedCollectionItem::dFab, FieldKind::Date},
    {"dVal", &TmedCollectionItem::dVal, FieldKind::Date},
    {"vPMC", &TmedCollectionItem::vPMC},
};
constexpr FieldRule<TarmaCollectionItem> kArmaFields[] = {
    {"nSerie", &TarmaCollectionItem::nSerie},
    {"nCano", &TarmaCollectionItem::nCano},
    {"descr", &TarmaCollectionItem::descr},
};

// Each import declaration (level 3) with its additions (level 4).
void ReadDI(const FieldReader& r, TDICollectionItem& di) {
  // The declaration's own fields are taken before the list below makes an addition the current
  // group.
  ReadFields(r, di, kDIFields);
  di.tpViaTransp = r.NumberCode("tpViaTransp", StrToTpcnTipoViaTransp);
  di.tpIntermedio = r.NumberCode("tpIntermedio", StrToTpcnTipoIntermedio);
  di.CNPJ = r.CNPJCPF();
  // The additions are sought inside the current DI and stored in this entry, so they do not mix
  // with those of another declaration.
  r.List(4, "adi", di.adi, [&](TAdiCollectionItem& adi) { ReadFields(r, adi, kAdiFields); });
}

void ReadDetExport(const FieldReader& r, TdetExportCollectionItem& detExport) {
  // Has to come before the cut of exportInd, which does not contain it.
  detExport.nDraw = r.Str("nDraw");
  // Read whether or not exportInd exists: an absent one gives empty fields.
  r.Group(4, "exportInd");
  ReadFields(r, detExport, kExportIndFields);
}

// UFCons is left out because ReadComb stores it in two places.
constexpr FieldRule<TComb> kCombFields[] = {
    {"cProdANP", &TComb::cProdANP}, {"pMixGN", &TComb::pMixGN},
    {"descANP", &TComb::descANP},   {"pGLP", &TComb::pGLP},
    {"pGNn", &TComb::pGNn},         {"pGNi", &TComb::pGNi},
    {"vPart", &TComb::vPart},       {"CODIF", &TComb::CODIF, FieldKind::Esp},
    {"qTemp", &TComb::qTemp},       {"pBio", &TComb::pBio},
};
constexpr FieldRule<TCIDE> kCideFields[] = {
    {"qBCProd", &TCIDE::qBCProd}, {"vAliqProd", &TCIDE::vAliqProd}, {"vCIDE", &TCIDE::vCIDE}};
constexpr FieldRule<Tencerrante> kEncerranteFields[] = {
    {"nBico", &Tencerrante::nBico},     {"nBomba", &Tencerrante::nBomba},
    {"nTanque", &Tencerrante::nTanque}, {"vEncIni", &Tencerrante::vEncIni},
    {"vEncFin", &Tencerrante::vEncFin},
};
constexpr FieldRule<TICMSComb> kICMSCombFields[] = {
    {"vBCICMS", &TICMSComb::vBCICMS},
    {"vICMS", &TICMSComb::vICMS},
    {"vBCICMSST", &TICMSComb::vBCICMSST},
    {"vICMSST", &TICMSComb::vICMSST},
};
constexpr FieldRule<TICMSInter> kICMSInterFields[] = {
    {"vBCICMSSTDest", &TICMSInter::vBCICMSSTDest}, {"vICMSSTDest", &TICMSInter::vICMSSTDest}};
constexpr FieldRule<TICMSCons> kICMSConsFields[] = {
    {"vBCICMSSTCons", &TICMSCons::vBCICMSSTCons},
    {"vICMSSTCons", &TICMSCons::vICMSSTCons},
    {"UFCons", &TICMSCons::UFcons},
};

// Fuel (level 3) with its origins and sub-groups (level 4); ICMSComb, ICMSInter
// and ICMSCons are the older form, read whenever present.
void ReadComb(const FieldReader& r, TComb& comb) {
  ReadFields(r, comb, kCombFields);
  comb.UFcons = r.Str("UFCons");
  // Gives ICMSCons the state found in comb. When an ICMSCons group exists, its table reads UFCons
  // again into this same member, so this copy has to come first.
  comb.ICMSCons.UFcons = comb.UFcons;
  // A fuel may have several origins; each new entry is filled while its origComb is the current
  // group.
  r.List(4, "origComb", comb.origComb, [&](TorigCombCollectionItem& orig) {
    orig.indImport = r.Code("indImport", StrToTindImport);
    // Two fields, read directly: a field table of this small class makes GCC
    // warn about the table's text branch, which it never takes.
    orig.cUFOrig = r.Int("cUFOrig");
    orig.pOrig = r.Money("pOrig");
  });
  // Each of these level 4 groups is sought in comb, the group above, and not in the one cut before
  // it. Their order is therefore free, but the fields of comb itself had to be read earlier.
  if (r.Group(4, "CIDE")) ReadFields(r, comb.CIDE, kCideFields);
  if (r.Group(4, "encerrante")) ReadFields(r, comb.encerrante, kEncerranteFields);
  if (r.Group(4, "ICMSComb")) ReadFields(r, comb.ICMS, kICMSCombFields);
  if (r.Group(4, "ICMSInter")) ReadFields(r, comb.ICMSInter, kICMSInterFields);
  if (r.Group(4, "ICMSCons")) ReadFields(r, comb.ICMSCons, kICMSConsFields);
}

}  // namespace

void ReadProductDetails(const FieldReader& r, TProd& prod) {
  // Element and field share one name: the value is looked up as NVE in the very group cut for that
  // NVE, so the group must include its own tags.
  r.List(3, "NVE", prod.NVE, [&](TNVECollectionItem& nve) { nve.NVE = r.Str("NVE"); });
  r.List(3, "DI", prod.DI, [&](TDICollectionItem& di) { ReadDI(r, di); });
  r.List(3, "detExport", prod.detExport,
         [&](TdetExportCollectionItem& detExport) { ReadDetExport(r, detExport); });
  r.List(3, "rastro", prod.rastro,
         [&](TRastroCollectionItem& rastro) { ReadFields(r, rastro, kRastroFields); });
  // At most one vehicle is read, from the first veicProd; lists are used for the groups that may
  // repeat.
  if (r.Group(3, "veicProd")) {
    ReadFields(r, prod.veicProd, kVeicProdFields);
    // The tag is tpOp, the member tpOP.
    prod.veicProd.tpOP = r.Code("tpOp", StrToTpcnTipoOperacao);
    prod.veicProd.condVeic = r.Code("condVeic", StrToTpcnCondicaoVeiculo);
  }
  r.List(3, "med", prod.med, [&](TmedCollectionItem& med) { ReadFields(r, med, kMedFields); });
  // nSerie is a tag of veicProd too, so these fields are read only with an arma entry as the
  // current group.
  r.List(3, "arma", prod.arma, [&](TarmaCollectionItem& arma) {
    arma.tpArma = r.Code("tpArma", StrToTpcnTipoArma);
    ReadFields(r, arma, kArmaFields);
  });
  // ReadComb makes cuts at level 4 only, so comb stays its level 3 group throughout.
  if (r.Group(3, "comb")) ReadComb(r, prod.comb);
}

}  // namespace velnor
