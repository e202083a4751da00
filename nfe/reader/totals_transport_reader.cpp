/*
 * Fills the totals, transport, billing and payment parts of a TNFe from a FieldReader. Constant
 * tables pair a tag with the member it goes to and ReadFields applies them, while codes, nested
 * groups and lists are handled in the functions. ReadTotalsTransportPayment is the entry point and
 * hands the same reader to one function per group. Tags such as vBC, vServ and UF stand in several
 * tables, so the value obtained depends on the Group or List call that came last. Fields of an
 * outer group are therefore read before one of its inner groups is looked up.
 */
#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

constexpr FieldRule<TICMSTot> kICMSTotFields[] = {
    {"vBC", &TICMSTot::vBC},
    {"vICMS", &TICMSTot::vICMS},
    {"vICMSDeson", &TICMSTot::vICMSDeson},
    {"vFCPUFDest", &TICMSTot::vFCPUFDest},
    {"vICMSUFDest", &TICMSTot::vICMSUFDest},
    {"vICMSUFRemet", &TICMSTot::vICMSUFRemet},
    {"vFCP", &TICMSTot::vFCP},
    {"vBCST", &TICMSTot::vBCST},
    {"vST", &TICMSTot::vST},
    {"vFCPST", &TICMSTot::vFCPST},
    {"vFCPSTRet", &TICMSTot::vFCPSTRet},
    {"qBCMono", &TICMSTot::qBCMono},
    {"vICMSMono", &TICMSTot::vICMSMono},
    {"qBCMonoReten", &TICMSTot::qBCMonoReten},
    {"vICMSMonoReten", &TICMSTot::vICMSMonoReten},
    {"qBCMonoRet", &TICMSTot::qBCMonoRet},
    {"vICMSMonoRet", &TICMSTot::vICMSMonoRet},
    {"vProd", &TICMSTot::vProd},
    {"vFrete", &TICMSTot::vFrete},
    {"vSeg", &TICMSTot::vSeg},
    {"vDesc", &TICMSTot::vDesc},
    {"vII", &TICMSTot::vII},
    {"vIPI", &TICMSTot::vIPI},
    {"vIPIDevol", &TICMSTot::vIPIDevol},
    {"vPIS", &TICMSTot::vPIS},
    {"vCOFINS", &TICMSTot::vCOFINS},
    {"vOutro", &TICMSTot::vOutro},
    {"vNF", &TICMSTot::vNF},
    {"vTotTrib", &TICMSTot::vTotTrib},
};

// Values of every version, then those added in 3.00.
constexpr FieldRule<TISSQNtot> kISSQNtotFields[] = {
    {"vServ", &TISSQNtot::vServ}, {"vBC", &TISSQNtot::vBC},         {"vISS", &TISSQNtot::vISS},
    {"vPIS", &TISSQNtot::vPIS},   {"vCOFINS", &TISSQNtot::vCOFINS},
};
// Kept apart from the table above because ReadTotal applies it on a version condition; dCompet is
// a date and so needs its kind given.
constexpr FieldRule<TISSQNtot> kISSQNtot3Fields[] = {
    {"dCompet", &TISSQNtot::dCompet, FieldKind::Date},
    {"vDeducao", &TISSQNtot::vDeducao},   {"vOutro", &TISSQNtot::vOutro},
    {"vDescIncond", &TISSQNtot::vDescIncond}, {"vDescCond", &TISSQNtot::vDescCond},
    {"vISSRet", &TISSQNtot::vISSRet},
};

constexpr FieldRule<TretTrib> kRetTribFields[] = {
    {"vRetPIS", &TretTrib::vRetPIS},       {"vRetCOFINS", &TretTrib::vRetCOFINS},
    {"vRetCSLL", &TretTrib::vRetCSLL},     {"vBCIRRF", &TretTrib::vBCIRRF},
    {"vIRRF", &TretTrib::vIRRF},           {"vBCRetPrev", &TretTrib::vBCRetPrev},
    {"vRetPrev", &TretTrib::vRetPrev},
};

constexpr FieldRule<TTransp> kTranspFields[] = {{"vagao", &TTransp::vagao},
                                                {"balsa", &TTransp::balsa}};
constexpr FieldRule<TTransporta> kTransportaFields[] = {
    {"xNome", &TTransporta::xNome},   {"IE", &TTransporta::IE}, {"xEnder", &TTransporta::xEnder},
    {"xMun", &TTransporta::xMun},     {"UF", &TTransporta::UF},
};
// Shared by the towing vehicle and the trailers, so the member pointers are those of
// TVehicleFields and not of either concrete type.
constexpr FieldRule<TVehicleFields> kVehicleFields[] = {
    {"placa", &TVehicleFields::placa}, {"UF", &TVehicleFields::UF}, {"RNTC", &TVehicleFields::RNTC}};
constexpr FieldRule<TVolCollectionItem> kVolFields[] = {
    {"qVol", &TVolCollectionItem::qVol},   {"esp", &TVolCollectionItem::esp},
    {"marca", &TVolCollectionItem::marca}, {"nVol", &TVolCollectionItem::nVol},
    {"pesoL", &TVolCollectionItem::pesoL}, {"pesoB", &TVolCollectionItem::pesoB},
};
constexpr FieldRule<TretTransp> kRetTranspFields[] = {
    {"CFOP", &TretTransp::CFOP, FieldKind::Esp},
    {"vServ", &TretTransp::vServ},
    {"vBCRet", &TretTransp::vBCRet},
    {"pICMSRet", &TretTransp::pICMSRet},
    {"vICMSRet", &TretTransp::vICMSRet},
};

constexpr FieldRule<TFat> kFatFields[] = {
    {"nFat", &TFat::nFat}, {"vOrig", &TFat::vOrig}, {"vDesc", &TFat::vDesc}, {"vLiq", &TFat::vLiq}};
constexpr FieldRule<TDupCollectionItem> kDupFields[] = {
    {"nDup", &TDupCollectionItem::nDup},
    {"dVenc", &TDupCollectionItem::dVenc, FieldKind::Date},
    {"vDup", &TDupCollectionItem::vDup},
};
constexpr FieldRule<TpagCollectionItem> kPagFields[] = {{"xPag", &TpagCollectionItem::xPag},
                                                        {"vPag", &TpagCollectionItem::vPag}};
// These fill the same item type as kPagFields but need their own table, because their tags are
// read only after the card group has been found.
constexpr FieldRule<TpagCollectionItem> kCardFields[] = {{"CNPJ", &TpagCollectionItem::CNPJ},
                                                         {"cAut", &TpagCollectionItem::cAut}};

// The three groups are independent of each other: one that is missing leaves its struct as it was.
// The version matters only for ISSQNtot, where 2.00 gives the five values of the first table and
// 3.10 gives those plus the second table and cRegTrib.
void ReadTotal(const FieldReader& r, TTotal& total, double versao) {
  if (r.Group(2, "ICMSTot")) ReadFields(r, total.ICMSTot, kICMSTotFields);
  if (r.Group(2, "ISSQNtot")) {
    ReadFields(r, total.ISSQNtot, kISSQNtotFields);
    if (versao >= 3) {
      ReadFields(r, total.ISSQNtot, kISSQNtot3Fields);
      total.ISSQNtot.cRegTrib = r.Code("cRegTrib", StrToTpcnRegTribISSQN);
    }
  }
  if (r.Group(2, "retTrib")) ReadFields(r, total.retTrib, kRetTribFields);
}

void ReadTransp(const FieldReader& r, TTransp& transp) {
  // modFrete, vagao and balsa belong to transp itself, so they are read while transp is still the
  // last group found.
  transp.modFrete = r.Code("modFrete", StrToTpcnModalidadeFrete);
  ReadFields(r, transp, kTranspFields);
  if (r.Group(2, "transporta")) {
    transp.Transporta.CNPJCPF = r.CNPJCPF();
    ReadFields(r, transp.Transporta, kTransportaFields);
  }
  // cMunFG is converted after the table has been applied, so the other values are already stored
  // if the conversion fails.
  if (r.Group(2, "retTransp")) {
    ReadFields(r, transp.retTransp, kRetTranspFields);
    // A whole number is required here: an empty one is an error.
    transp.retTransp.cMunFG = StrToInt(r.Str("cMunFG"));
  }
  // The explicit template argument makes the object pass as TVehicleFields, to match the type of
  // the shared table. The trailers below need it for the same reason.
  if (r.Group(2, "veicTransp")) ReadFields<TVehicleFields>(r, transp.veicTransp, kVehicleFields);
  r.List(2, "reboque", transp.Reboque, [&](TreboqueCollectionItem& reboque) {
    ReadFields<TVehicleFields>(r, reboque, kVehicleFields);
  });
  r.List(2, "vol", transp.Vol, [&](TVolCollectionItem& vol) {
    ReadFields(r, vol, kVolFields);
    // The seals are read inside the callback of their volume, so they land in that volume's own
    // list, and after its plain fields, because this lookup moves on to another group.
    r.List(3, "lacres", vol.Lacres,
           [&](TLacresCollectionItem& lacre) { lacre.nLacre = r.Str("nLacre"); });
  });
}

// fat and dup are looked for in the whole document once cobr exists.
void ReadCobr(const FieldReader& r, TCobr& cobr) {
  if (r.Group(1, "fat")) ReadFields(r, cobr.Fat, kFatFields);
  r.List(1, "dup", cobr.Dup, [&](TDupCollectionItem& dup) { ReadFields(r, dup, kDupFields); });
}

void ReadPayment(const FieldReader& r, TpagCollectionItem& pag) {
  pag.indPag = r.Code("indPag", StrToTpcnIndicadorPagamento);
  pag.tPag = r.Code("tPag", StrToTpcnFormaPagamento);
  ReadFields(r, pag, kPagFields);
  if (r.Group(2, "card")) {
    pag.tpIntegra = r.Code("tpIntegra", StrToTtpIntegra);
    pag.tBand = r.Code("tBand", StrToTpcnBandeiraCartao);
    ReadFields(r, pag, kCardFields);
  }
}

// 4.00: the change in pag and one entry per detPag; 3.x: one entry per pag;
// below 3.00 the payments are not read.
void ReadPayments(const FieldReader& r, TpagCollection& payments, double versao) {
  if (versao < 3) return;
  // This stands after the version check, so below 3.00 the collection keeps what it held.
  payments.Clear();
  const auto fill = [&](TpagCollectionItem& pag) { ReadPayment(r, pag); };
  if (versao >= 4) {
    // vTroco is a single value of the whole collection, not of an entry, and is taken from pag
    // before the list moves on to detPag.
    if (r.Group(1, "pag")) payments.vTroco = r.Money("vTroco");
    r.List(1, "detPag", payments, fill);
  } else {
    r.List(1, "pag", payments, fill);
  }
}

}  // namespace

// infNFe must already hold the version, since it decides which ISSQNtot fields and which payment
// layout are read. ReadPayments is called without a group test because the tag it looks for
// depends on that version.
void ReadTotalsTransportPayment(const FieldReader& r, TNFe& nfe) {
  const double versao = nfe.infNFe.Versao();
  if (r.Group(1, "total")) ReadTotal(r, nfe.Total, versao);
  if (r.Group(1, "transp")) ReadTransp(r, nfe.Transp);
  if (r.Group(1, "cobr")) ReadCobr(r, nfe.Cobr);
  ReadPayments(r, nfe.pag, versao);
}

}  // namespace velnor
