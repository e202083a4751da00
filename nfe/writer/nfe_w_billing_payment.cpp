// Billing (cobr: invoice and instalments) and payment (pag) groups.

#include <string>

#include "nfe/writer/nfe_w.h"
#include "nfe/writer/tax_field_writers.h"
#include "nfe/writer/writer_common.h"

namespace velnor {

void TNFeW::GerarCobr() {
  const TCobr& cobr = FNFe.Cobr;
  const Currency zero;
  // Skipped only when there is no invoice number, no positive amount and no instalment. Zero and
  // negative amounts alike count as absent.
  if (IsBlank(cobr.Fat.nFat) && cobr.Fat.vOrig <= zero && cobr.Fat.vDesc <= zero &&
      cobr.Fat.vLiq <= zero && cobr.Dup.Count() == 0)
    return;
  Gerador.wGrupo("cobr", "Y01");
  GerarCobrFat();
  GerarCobrDup();
  Gerador.wGrupo("/cobr");
}

void TNFeW::GerarCobrFat() {
  const TFat& fat = FNFe.Cobr.Fat;
  const Currency zero;
  // The invoice is tested again because instalments alone are enough to open cobr; in that case
  // fat is left out and dup follows directly.
  if (IsBlank(fat.nFat) && fat.vOrig <= zero && fat.vDesc <= zero && fat.vLiq <= zero) return;
  // These fields are mandatory only with the option on and layout 4.00; otherwise empty ones are
  // optional.
  const std::int16_t occurrence =
      Occurrence(Opcoes.CamposFatObrigatorios && FNFe.infNFe.Versao() >= 4);
  Gerador.wGrupo("fat", "Y02");
  Gerador.wCampo(tcStr, "Y03", "nFat", 1, 60, occurrence, fat.nFat, "Número da fatura");
  WriteAmount(Gerador, "Y04", "vOrig", occurrence, fat.vOrig, "Valor Original da Fatura");
  WriteAmount(Gerador, "Y05", "vDesc", occurrence, fat.vDesc, "Valor do desconto");
  WriteAmount(Gerador, "Y06", "vLiq", occurrence, fat.vLiq, "Valor Líquido da Fatura");
  Gerador.wGrupo("/fat");
}

void TNFeW::GerarCobrDup() {
  const TDupCollection& dups = FNFe.Cobr.Dup;
  // Number and due date become mandatory with layout 4.00, while the amount is required in every
  // layout.
  const std::int16_t occurrence = Occurrence(FNFe.infNFe.Versao() >= 4);
  for (const TDupCollectionItem* dup : dups) {
    Gerador.wGrupo("dup", "Y07");
    Gerador.wCampo(tcStr, "Y08", "nDup", 1, 60, occurrence, dup->nDup, "Número da duplicata");
    Gerador.wCampo(tcDat, "Y09", "dVenc", 10, 10, occurrence, FieldValue::FromDateTime(dup->dVenc),
                   "Data de vencimento");
    WriteAmount(Gerador, "Y10", "vDup", 1, dup->vDup, "Valor da duplicata");
    Gerador.wGrupo("/dup");
  }
  // The check comes after the loop and cuts nothing: with 121 instalments all 121 are written and
  // the alert is added.
  AlertarOcorrencias(dups.Count(), 120, "Y07", "dup", "Numero do item");
}

// From layout 4.00 one pag group wraps a detPag per payment and ends with the change. Before that
// each payment is a pag group of its own, with no indPag, xPag or vTroco. With an empty list,
// layout 4.00 still writes the outer group and the older one writes nothing.
void TNFeW::GerarPag() {
  const TpagCollection& pagamentos = FNFe.pag;
  const bool detalhado = FNFe.infNFe.Versao() >= 4;
  if (detalhado) Gerador.wGrupo("pag", "YA01");
  for (const TpagCollectionItem* pag : pagamentos) {
    if (detalhado) {
      Gerador.wGrupo("detPag", "YA01a");
      Gerador.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, TpcnIndicadorPagamentoToStr(pag->indPag),
                     "Indicador da forma de pagamento");
    } else {
      Gerador.wGrupo("pag", "YA01");
    }
    Gerador.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, TpcnFormaPagamentoToStr(pag->tPag),
                   "Forma de Pagamento");
    // The 3.10 layout has no xPag.
    if (detalhado)
      Gerador.wCampo(tcStr, "YA02a", "xPag", 2, 60, 0, pag->xPag,
                     "Descrição da forma de Pagamento");
    WriteAmount(Gerador, "YA03", "vPag", 1, pag->vPag, "Valor do Pagamento");
    // The integration type alone decides on the card group; a CNPJ, brand or authorisation number
    // without it is not written.
    if (pag->tpIntegra != tiNaoInformado) {
      Gerador.wGrupo("card", "YA04");
      Gerador.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TtpIntegraToStr(pag->tpIntegra),
                     "Tipo de Integração para pagamento");
      Gerador.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, pag->CNPJ, "CNPJ(MF)");
      Gerador.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, TpcnBandeiraCartaoToStr(pag->tBand),
                     "Bandeira da Operadora de Cartão");
      Gerador.wCampo(tcStr, "YA07", "cAut", 1, 20, 0, pag->cAut, "Número da Autorização");
      Gerador.wGrupo("/card");
    }
    // Must mirror the group opened at the top of the loop, whose name depends on the layout.
    Gerador.wGrupo(detalhado ? "/detPag" : "/pag");
  }
  if (detalhado) {
    // The change belongs to the payment list as a whole, so it is written once, after the last
    // detPag and inside pag.
    WriteAmount(Gerador, "YA09", "vTroco", 0, pagamentos.vTroco, "Valor do troco");
    Gerador.wGrupo("/pag");
  }
  AlertarOcorrencias(pagamentos.Count(), 100, "YA01", "pag", "");
}

}  // namespace velnor
