#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

constexpr MoneyField<TICMSTot> kICMSTotFields[] = {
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
constexpr MoneyField<TISSQNtot> kISSQNtotFields[] = {
    {"vServ", &TISSQNtot::vServ}, {"vBC", &TISSQNtot::vBC},         {"vISS", &TISSQNtot::vISS},
    {"vPIS", &TISSQNtot::vPIS},   {"vCOFINS", &TISSQNtot::vCOFINS},
};
constexpr MoneyField<TISSQNtot> kISSQNtot3Fields[] = {
    {"vDeducao", &TISSQNtot::vDeducao},   {"vOutro", &TISSQNtot::vOutro},
    {"vDescIncond", &TISSQNtot::vDescIncond}, {"vDescCond", &TISSQNtot::vDescCond},
    {"vISSRet", &TISSQNtot::vISSRet},
};

constexpr MoneyField<TretTrib> kRetTribFields[] = {
    {"vRetPIS", &TretTrib::vRetPIS},       {"vRetCOFINS", &TretTrib::vRetCOFINS},
    {"vRetCSLL", &TretTrib::vRetCSLL},     {"vBCIRRF", &TretTrib::vBCIRRF},
    {"vIRRF", &TretTrib::vIRRF},           {"vBCRetPrev", &TretTrib::vBCRetPrev},
    {"vRetPrev", &TretTrib::vRetPrev},
};

constexpr MoneyField<TretTransp> kRetTranspFields[] = {
    {"vServ", &TretTransp::vServ},
    {"vBCRet", &TretTransp::vBCRet},
    {"pICMSRet", &TretTransp::pICMSRet},
    {"vICMSRet", &TretTransp::vICMSRet},
};

constexpr MoneyField<TFat> kFatFields[] = {
    {"vOrig", &TFat::vOrig}, {"vDesc", &TFat::vDesc}, {"vLiq", &TFat::vLiq}};

void ReadTotal(const FieldReader& r, TTotal& total, double versao) {
  if (r.Group(2, "ICMSTot")) ReadMoneyFields(r, total.ICMSTot, kICMSTotFields);
  if (r.Group(2, "ISSQNtot")) {
    ReadMoneyFields(r, total.ISSQNtot, kISSQNtotFields);
    if (versao >= 3) {
      total.ISSQNtot.dCompet = r.Date("dCompet");
      ReadMoneyFields(r, total.ISSQNtot, kISSQNtot3Fields);
      total.ISSQNtot.cRegTrib = r.Code("cRegTrib", StrToTpcnRegTribISSQN);
    }
  }
  if (r.Group(2, "retTrib")) ReadMoneyFields(r, total.retTrib, kRetTribFields);
}

void ReadVehicle(const FieldReader& r, TVehicleFields& vehicle) {
  vehicle.placa = r.Str("placa");
  vehicle.UF = r.Str("UF");
  vehicle.RNTC = r.Str("RNTC");
}

void ReadTransp(const FieldReader& r, TTransp& transp) {
  transp.modFrete = r.Code("modFrete", StrToTpcnModalidadeFrete);
  transp.vagao = r.Str("vagao");
  transp.balsa = r.Str("balsa");
  if (r.Group(2, "transporta")) {
    TTransporta& transporta = transp.Transporta;
    transporta.CNPJCPF = r.CNPJCPF();
    transporta.xNome = r.Str("xNome");
    transporta.IE = r.Str("IE");
    transporta.xEnder = r.Str("xEnder");
    transporta.xMun = r.Str("xMun");
    transporta.UF = r.Str("UF");
  }
  if (r.Group(2, "retTransp")) {
    ReadMoneyFields(r, transp.retTransp, kRetTranspFields);
    transp.retTransp.CFOP = r.Esp("CFOP");
    transp.retTransp.cMunFG = StrToInt(r.Str("cMunFG"));
  }
  if (r.Group(2, "veicTransp")) ReadVehicle(r, transp.veicTransp);
  r.List(2, "reboque", transp.Reboque,
         [&](TreboqueCollectionItem& reboque) { ReadVehicle(r, reboque); });
  r.List(2, "vol", transp.Vol, [&](TVolCollectionItem& vol) {
    vol.qVol = r.Int("qVol");
    vol.esp = r.Str("esp");
    vol.marca = r.Str("marca");
    vol.nVol = r.Str("nVol");
    vol.pesoL = r.Money("pesoL");
    vol.pesoB = r.Money("pesoB");
    r.List(3, "lacres", vol.Lacres,
           [&](TLacresCollectionItem& lacre) { lacre.nLacre = r.Str("nLacre"); });
  });
}

// fat and dup are looked for in the whole document once cobr exists.
void ReadCobr(const FieldReader& r, TCobr& cobr) {
  if (r.Group(1, "fat")) {
    cobr.Fat.nFat = r.Str("nFat");
    ReadMoneyFields(r, cobr.Fat, kFatFields);
  }
  r.List(1, "dup", cobr.Dup, [&](TDupCollectionItem& dup) {
    dup.nDup = r.Str("nDup");
    dup.dVenc = r.Date("dVenc");
    dup.vDup = r.Money("vDup");
  });
}

void ReadPayment(const FieldReader& r, TpagCollectionItem& pag) {
  pag.indPag = r.Code("indPag", StrToTpcnIndicadorPagamento);
  pag.tPag = r.Code("tPag", StrToTpcnFormaPagamento);
  pag.xPag = r.Str("xPag");
  pag.vPag = r.Money("vPag");
  if (r.Group(2, "card")) {
    pag.tpIntegra = r.Code("tpIntegra", StrToTtpIntegra);
    pag.CNPJ = r.Str("CNPJ");
    pag.tBand = r.Code("tBand", StrToTpcnBandeiraCartao);
    pag.cAut = r.Str("cAut");
  }
}

// 4.00: the change in pag and one entry per detPag; 3.x: one entry per pag;
// below 3.00 the payments are not read.
void ReadPayments(const FieldReader& r, TpagCollection& payments, double versao) {
  if (versao < 3) return;
  payments.Clear();
  const auto fill = [&](TpagCollectionItem& pag) { ReadPayment(r, pag); };
  if (versao >= 4) {
    if (r.Group(1, "pag")) payments.vTroco = r.Money("vTroco");
    r.List(1, "detPag", payments, fill);
  } else {
    r.List(1, "pag", payments, fill);
  }
}

}  // namespace

void ReadTotalsTransportPayment(const FieldReader& r, TNFe& nfe) {
  const double versao = nfe.infNFe.Versao();
  if (r.Group(1, "total")) ReadTotal(r, nfe.Total, versao);
  if (r.Group(1, "transp")) ReadTransp(r, nfe.Transp);
  if (r.Group(1, "cobr")) ReadCobr(r, nfe.Cobr);
  ReadPayments(r, nfe.pag, versao);
}

}  // namespace velnor
