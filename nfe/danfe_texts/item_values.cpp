/*
 * Works out the amounts and percentages of items and totals as plain doubles, leaving their text
 * to the caller. The two item functions look the item up with ItemAt and give 0 when there is
 * none. ItemNetValue takes its discount from ItemDiscount, so both follow the same option on
 * vICMSDeson. The last three functions work only on the values and options handed to them.
 */
#include "nfe/danfe_texts/item_values.h"

#include "nfe/danfe_texts/item_texts.h"
#include "nfe/model/nfe.h"

namespace velnor::danfe {

double ItemDiscount(const TNFe& nfe, int item, const TextOptions& options) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (det == nullptr) return 0;
  double desconto = det->Prod.vDesc.ToDouble();
  if (options.ExibeICMSDesoneradoComoDesconto) desconto += det->Imposto.ICMS.vICMSDeson.ToDouble();
  return desconto;
}

double ItemNetValue(const TNFe& nfe, int item, const TValoresLiquido& parts, const TextOptions& options) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (det == nullptr) return 0;
  const TProd& prod = det->Prod;
  double desconto = 0, outros = 0, freteSeguro = 0;
  if (parts.contains(TVLDesconto)) desconto = ItemDiscount(nfe, item, options);
  if (parts.contains(TVLOutros)) outros = prod.vOutro.ToDouble();
  // Either flag brings in both values, and a set with both flags still adds them once. With vProd
  // 100, a discount of 10, vFrete 5 and vSeg 2, TVLDesconto and TVLFrete give 100 - 10 + 7 = 97.
  if (parts.contains(TVLFrete) || parts.contains(TVLSeguros))
    freteSeguro = prod.vFrete.ToDouble() + prod.vSeg.ToDouble();
  return prod.vProd.ToDouble() - desconto + outros + freteSeguro;
}

double TotalDiscount(const TNFe& nfe, const TextOptions& options) {
  double desconto = nfe.Total.ICMSTot.vDesc.ToDouble();
  if (options.ExibeICMSDesoneradoComoDesconto) desconto += nfe.Total.ICMSTot.vICMSDeson.ToDouble();
  return desconto;
}

double PrintedDiscount(double vDesc, double vUnCom, double qCom, const NFeTextOptions& options) {
  if (!options.ImprimeDescPorPercentual) return vDesc;
  // Testing both factors keeps the divisor above 0. A discount of 10 on 4 units at 50 gives 1000 /
  // 200 = 5 percent.
  if (vDesc > 0 && vUnCom > 0 && qCom > 0) return vDesc * 100 / (vUnCom * qCom);
  return 0;
}

double TaxShare(double vTotTrib, double vProd, double vNF, const NFeTextOptions& options) {
  switch (options.TributosPercentual) {
    case ptValorProdutos:
      return vProd > 0 ? vTotTrib * 100 / vProd : 0;
    case ptValorNF:
      return vNF > 0 ? vTotTrib * 100 / vNF : 0;
    case ptPersonalizado:
      return options.TributosPercentualPersonalizado;
  }
  return 0;
}

bool ShowsDiscountColumn(double vDesc, const NFeTextOptions& options) {
  switch (options.ImprimeDescAcrescItem) {
    case idaiSempre:
      return true;
    case idaiNunca:
      return false;
    case idaiComValor:
      return vDesc > 0;
  }
  return false;
}

}  // namespace velnor::danfe
