/*
 * Reads the taxes of one item into its model. ReadItemTaxes expects the item at level 1, cuts
 * imposto at level 2 and then one tax after another at level 3, reading plain values through
 * tables of tag and member and codes through their StrTo conversions. The cut group is shared by
 * all lookups, so a tax has to be read before the next cut. ICMS and IPI take more steps: the
 * first corrects its situation by the element that holds it, the second starts from a default
 * given by tpNF, which must therefore be read from the header beforehand.
 */
#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

// One table serves all ICMS variants, so a new plain value needs a single row here. Codes are
// absent because they need a conversion; ReadICMS reads them one by one.
constexpr FieldRule<TICMS> kICMSFields[] = {
    {"pRedBC", &TICMS::pRedBC},
    {"vBC", &TICMS::vBC},
    {"pICMS", &TICMS::pICMS},
    {"vICMSOp", &TICMS::vICMSOp},
    {"pDif", &TICMS::pDif},
    {"vICMSDif", &TICMS::vICMSDif},
    {"vICMS", &TICMS::vICMS},
    {"vBCFCP", &TICMS::vBCFCP},
    {"pFCP", &TICMS::pFCP},
    {"vFCP", &TICMS::vFCP},
    {"pMVAST", &TICMS::pMVAST},
    {"pRedBCST", &TICMS::pRedBCST},
    {"vBCST", &TICMS::vBCST},
    {"pICMSST", &TICMS::pICMSST},
    {"vICMSST", &TICMS::vICMSST},
    {"vBCFCPST", &TICMS::vBCFCPST},
    {"pFCPST", &TICMS::pFCPST},
    {"vFCPST", &TICMS::vFCPST},
    {"pBCOp", &TICMS::pBCOp},
    {"vBCSTRet", &TICMS::vBCSTRet},
    {"vICMSSTRet", &TICMS::vICMSSTRet},
    {"vICMSDeson", &TICMS::vICMSDeson},
    {"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", &TICMS::pFCPSTRet},
    {"vFCPSTRet", &TICMS::vFCPSTRet},
    {"pST", &TICMS::pST},
    {"pCredSN", &TICMS::pCredSN},
    {"vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", &TICMS::vBCSTDest},
    {"vICMSSTDest", &TICMS::vICMSSTDest},
    {"pRedBCEfet", &TICMS::pRedBCEfet},
    {"vBCEfet", &TICMS::vBCEfet},
    {"pICMSEfet", &TICMS::pICMSEfet},
    {"vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSTDeson", &TICMS::vICMSSTDeson},
    {"pFCPDif", &TICMS::pFCPDif},
    {"vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", &TICMS::vFCPEfet},
    {"adRemICMS", &TICMS::adRemICMS},
    {"vICMSMono", &TICMS::vICMSMono},
    {"adRemICMSReten", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", &TICMS::vICMSMonoReten},
    {"vICMSMonoDif", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", &TICMS::vICMSMonoRet},
    {"qBCMono", &TICMS::qBCMono},
    {"qBCMonoReten", &TICMS::qBCMonoReten},
    {"pRedAdRem", &TICMS::pRedAdRem},
    {"qBCMonoRet", &TICMS::qBCMonoRet},
    {"vICMSMonoOp", &TICMS::vICMSMonoOp},
    {"vICMSSubstituto", &TICMS::vICMSSubstituto},
    {"UFST", &TICMS::UFST},
};

constexpr FieldRule<TICMSUFDest> kICMSUFDestFields[] = {
    {"vBCUFDest", &TICMSUFDest::vBCUFDest},
    {"vBCFCPUFDest", &TICMSUFDest::vBCFCPUFDest},
    {"pFCPUFDest", &TICMSUFDest::pFCPUFDest},
    {"pICMSUFDest", &TICMSUFDest::pICMSUFDest},
    {"pICMSInter", &TICMSUFDest::pICMSInter},
    {"pICMSInterPart", &TICMSUFDest::pICMSInterPart},
    {"vFCPUFDest", &TICMSUFDest::vFCPUFDest},
    {"vICMSUFDest", &TICMSUFDest::vICMSUFDest},
    {"vICMSUFRemet", &TICMSUFDest::vICMSUFRemet},
};

// Only the fields outside IPITrib; those inside it are in the next table and are read after that
// group is cut.
constexpr FieldRule<TIPI> kIPIFields[] = {
    {"clEnq", &TIPI::clEnq}, {"CNPJProd", &TIPI::CNPJProd}, {"cSelo", &TIPI::cSelo},
    {"qSelo", &TIPI::qSelo}, {"cEnq", &TIPI::cEnq},
};
constexpr FieldRule<TIPI> kIPITribFields[] = {
    {"vBC", &TIPI::vBC},   {"qUnid", &TIPI::qUnid}, {"vUnid", &TIPI::vUnid},
    {"pIPI", &TIPI::pIPI}, {"vIPI", &TIPI::vIPI},
};

constexpr FieldRule<TII> kIIFields[] = {
    {"vBC", &TII::vBc}, {"vDespAdu", &TII::vDespAdu}, {"vII", &TII::vII}, {"vIOF", &TII::vIOF}};

constexpr FieldRule<TPIS> kPISFields[] = {
    {"vBC", &TPIS::vBC},         {"pPIS", &TPIS::pPIS},           {"vPIS", &TPIS::vPIS},
    {"qBCProd", &TPIS::qBCProd}, {"vAliqProd", &TPIS::vAliqProd},
};

// The tags are the same five as in kPISFields, but a row points to members of one class, so TPISST
// needs its own table. Note its spellings vBc and pPis.
constexpr FieldRule<TPISST> kPISSTFields[] = {
    {"vBC", &TPISST::vBc},
    {"pPIS", &TPISST::pPis},
    {"qBCProd", &TPISST::qBCProd},
    {"vAliqProd", &TPISST::vAliqProd},
    {"vPIS", &TPISST::vPIS},
};

constexpr FieldRule<TCOFINS> kCOFINSFields[] = {
    {"vBC", &TCOFINS::vBC},         {"pCOFINS", &TCOFINS::pCOFINS},
    {"qBCProd", &TCOFINS::qBCProd}, {"vAliqProd", &TCOFINS::vAliqProd},
    {"vCOFINS", &TCOFINS::vCOFINS},
};

constexpr FieldRule<TCOFINSST> kCOFINSSTFields[] = {
    {"vBC", &TCOFINSST::vBC},         {"pCOFINS", &TCOFINSST::pCOFINS},
    {"qBCProd", &TCOFINSST::qBCProd}, {"vAliqProd", &TCOFINSST::vAliqProd},
    {"vCOFINS", &TCOFINSST::vCOFINS},
};

// cMunFG is also a tag of ide; it means the service's here only because ISSQN is the current
// group.
constexpr FieldRule<TISSQN> kISSQNFields[] = {
    {"vBC", &TISSQN::vBC},
    {"vAliq", &TISSQN::vAliq},
    {"vISSQN", &TISSQN::vISSQN},
    {"vDeducao", &TISSQN::vDeducao},
    {"vOutro", &TISSQN::vOutro},
    {"vDescIncond", &TISSQN::vDescIncond},
    {"vDescCond", &TISSQN::vDescCond},
    {"vISSRet", &TISSQN::vISSRet},
    {"cMunFG", &TISSQN::cMunFG},
    {"cListServ", &TISSQN::cListServ},
    {"cServico", &TISSQN::cServico},
    {"cMun", &TISSQN::cMun},
    {"cPais", &TISSQN::cPais},
    {"nProcesso", &TISSQN::nProcesso},
};

// Every field by name from the whole ICMS group, whichever situation element
// holds it; the element is looked at only for the sharing and repass variants.
void ReadICMS(const FieldReader& group, TICMS& icms) {
  // Built once from the ICMS text and shared by all the lookups below. It describes the group as
  // it is now, so it must not be used after the level 4 cuts that follow.
  const ClosingTags closings(group.Leitor().Grupo);
  InOneReading(group, [&](const FieldReader& r) {
    icms.orig = r.Code(closings, "orig", StrToTpcnOrigemMercadoria);
    icms.CST = r.Code(closings, "CST", StrToTpcnCSTIcms);
    icms.CSOSN = r.NumberCode(closings, "CSOSN", StrToTpcnCSOSNIcms);
    icms.modBC = r.Code(closings, "modBC", StrToTpcnDeterminacaoBaseIcms);
    icms.modBCST = r.Code(closings, "modBCST", StrToTpcnDeterminacaoBaseIcmsST);
    icms.motDesICMS = r.Code(closings, "motDesICMS", StrToTpcnMotivoDesoneracaoICMS);
    icms.motDesICMSST = r.Code(closings, "motDesICMSST", StrToTpcnMotivoDesoneracaoICMS);
    icms.motRedAdRem = r.Code(closings, "motRedAdRem", StrToTmotRedAdRem);
    // All values are sought in the whole ICMS group, so this has to precede the cut of ICMSPart or
    // ICMSST.
    ReadFields(r, closings, icms, kICMSFields);
  });
  const FieldReader& r = group;

  // The same CST numbers occur in ordinary elements and in these two, so only the element's name
  // tells them apart. CST 10 inside ICMSPart becomes cstPart10, while 10 in another element stays
  // cst10; a code not listed here is kept as read.
  if (r.Group(4, "ICMSPart")) {
    if (icms.CST == cst10) icms.CST = cstPart10;
    if (icms.CST == cst90) icms.CST = cstPart90;
  } else if (r.Group(4, "ICMSST")) {
    if (icms.CST == cst41) icms.CST = cstRep41;
    if (icms.CST == cst60) icms.CST = cstRep60;
  }
}

// The situation defaults to the note's direction until IPITrib or IPINT gives it.
void ReadIPI(const FieldReader& r, TIPI& ipi, TpcnTipoNFe tpNF) {
  ReadFields(r, ipi, kIPIFields);
  // A tpNF that is neither of these leaves the model's own CST in place.
  if (tpNF == tnEntrada) ipi.CST = ipi53;
  if (tpNF == tnSaida) ipi.CST = ipi03;
  // IPITrib and IPINT are cut at level 3, as IPI was, so both are sought in imposto and cutting
  // the first does not hide the second. If both were present, the code of IPINT would stand, being
  // read last. The plain IPI fields had to be read before this point.
  if (r.Group(3, "IPITrib")) {
    ipi.CST = r.Code("CST", StrToTpcnCstIpi);
    ReadFields(r, ipi, kIPITribFields);
  }
  if (r.Group(3, "IPINT")) ipi.CST = r.Code("CST", StrToTpcnCstIpi);
}

void ReadISSQN(const FieldReader& r, TISSQN& issqn) {
  ReadFields(r, issqn, kISSQNFields);
  issqn.cSitTrib = r.Code("cSitTrib", StrToTpcnISSQNcSitTrib);
  issqn.indISS = r.Code("indISS", StrToTpcnindISS);
  issqn.indIncentivo = r.Code("indIncentivo", StrToTpcnindIncentivo);
}

}  // namespace

void ReadItemTaxes(const FieldReader& r, TDetCollectionItem& det, TpcnTipoNFe tpNF) {
  TImposto& imposto = det.Imposto;
  if (r.Group(2, "imposto")) {
    // Read while imposto itself is the current group, before a tax is cut.
    imposto.vTotTrib = r.Money("vTotTrib");
    if (r.Group(3, "ICMS")) ReadICMS(r, imposto.ICMS);
    if (r.Group(3, "ICMSUFDest")) ReadFields(r, imposto.ICMSUFDest, kICMSUFDestFields);
    if (r.Group(3, "IPI")) ReadIPI(r, imposto.IPI, tpNF);
    if (r.Group(3, "II")) ReadFields(r, imposto.II, kIIFields);
    // CST and the values are looked up in the whole PIS group, whichever element inside holds
    // them. COFINS is read the same way.
    if (r.Group(3, "PIS")) InOneReading(r, [&](const FieldReader& pis) {
      imposto.PIS.CST = pis.Code("CST", StrToTpcnCstPis);
      ReadFields(pis, imposto.PIS, kPISFields);
    });
    // PISST is a group beside PIS at level 3, not a part of it, so either may be present without
    // the other.
    if (r.Group(3, "PISST")) {
      ReadFields(r, imposto.PISST, kPISSTFields);
      imposto.PISST.indSomaPISST = r.Code("indSomaPISST", StrToTIndSomaPISST);
    }
    if (r.Group(3, "COFINS")) InOneReading(r, [&](const FieldReader& cofins) {
      imposto.COFINS.CST = cofins.Code("CST", StrToTpcnCstCofins);
      ReadFields(cofins, imposto.COFINS, kCOFINSFields);
    });
    if (r.Group(3, "COFINSST")) {
      ReadFields(r, imposto.COFINSST, kCOFINSSTFields);
      imposto.COFINSST.indSomaCOFINSST = r.Code("indSomaCOFINSST", StrToTIndSomaCOFINSST);
    }
    if (r.Group(3, "ISSQN")) ReadISSQN(r, imposto.ISSQN);
  }
  // impostoDevol stands beside imposto at level 2 and is read even when imposto is absent. pDevol
  // comes first because it lies outside the IPI group cut next.
  if (r.Group(2, "impostoDevol")) {
    det.pDevol = r.Money("pDevol");
    // With impostoDevol now at level 2, this IPI is the one for the returned goods, not the tax
    // read above.
    if (r.Group(3, "IPI")) det.vIPIDevol = r.Money("vIPIDevol");
  }
}

}  // namespace velnor
