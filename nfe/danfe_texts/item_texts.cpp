/*
 * Supplies the texts of an item's columns and the item lookup that the detail texts share. ItemAt
 * turns an index into a pointer that callers test for null, and DetailSeparator gives the string
 * meant to be passed on as their separator. ItemAdditionalInformation and PurchaseOrder bring
 * their own leading separator, which is why ProductDescription can simply concatenate them, empty
 * or not.
 */
#include "nfe/danfe_texts/item_texts.h"

#include "nfe/danfe_texts/formats.h"
#include "nfe/model/nfe.h"
#include "platform/text/string_basics.h"

namespace velnor::danfe {
namespace {

constexpr const char* kCRLF = "\r\n";

}  // namespace

const TDetCollectionItem* ItemAt(const TNFe& nfe, int index) {
  // The range is tested first, so Items is not called with an index outside the list.
  return index >= 0 && index < nfe.Det.Count() ? nfe.Det.Items(index) : nullptr;
}

std::string DetailSeparator(const TextOptions& options) {
  return options.QuebraLinhaEmDetalhamentos ? kCRLF : " - ";
}

std::string ItemCode(const TextOptions& options, const std::string& barCode, const std::string& productCode) {
  const std::string ean = text::Trim(barCode);
  // The bar code is trimmed before the comparison, so " SEM GTIN " also falls back to the product
  // code; the match is case-sensitive.
  if (options.ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return text::Trim(productCode);
}

std::string PrintedName(const TextOptions& options, const std::string& name, const std::string& tradeName) {
  return options.ImprimeNomeFantasia && !tradeName.empty() ? tradeName : name;
}

std::string OneOrTwoLines(std::string first, const std::string& second) {
  if (!second.empty()) first += kCRLF + second;
  return first;
}

std::string Units(const std::string& commercial, const std::string& taxable) {
  return OneOrTwoLines(text::Trim(commercial), text::Trim(taxable));
}

std::string CommercialAndTaxable(double commercial, double taxable, const std::function<std::string(double)>& format) {
  // A taxable value of zero or less is passed on as empty text, which makes OneOrTwoLines leave
  // out the second line.
  return OneOrTwoLines(format(commercial), taxable > 0 ? format(taxable) : "");
}

std::string ItemAdditionalInformation(const TNFe& nfe, int item, const std::string& separator,
                                      const TextOptions& options) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (options.ExibeInforAdicProduto != infDescricao || det == nullptr) return "";
  // With separator " - ", "A;B" becomes "A - B" here and is returned as " - A - B".
  const std::string text = text::ReplaceAll(text::Trim(det->infAdProd), ";", separator);
  return text.empty() ? text : separator + text;
}

std::string PurchaseOrder(const TNFe& nfe, int item, const std::string& separator, const TextOptions& options) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (!options.ImprimeXPedNItemPed || det == nullptr) return "";
  const TProd& prod = det->Prod;
  // One of the two fields is enough to print both labels, the missing one staying blank.
  if (prod.xPed.empty() && prod.nItemPed.empty()) return "";
  return separator + "N.Pedido = " + prod.xPed + "  N.Item = " + prod.nItemPed;
}

std::string ProductDescription(const TDetCollectionItem& det, const std::string& information,
                               const std::string& purchaseOrder) {
  return det.Prod.xProd + information + purchaseOrder;
}

std::string SeparateItemInformation(const TDetCollectionItem& det) {
  return text::ReplaceAll(text::Trim(det.infAdProd), ";", "\n");
}

std::string DescriptionWithInformation(const TDetCollectionItem& det) {
  // This form tests and prints infAdProd as stored, neither trimmed nor with its ";" replaced.
  return det.Prod.xProd + (det.infAdProd.empty() ? "" : "\n\n InfAd: " + det.infAdProd);
}

std::string ProductTotal(double vProd, double vDesc, const TextOptions& options) {
  // A product of 100 with a discount of 10 prints "90,00" when net, else "100,00".
  return Money(options.ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

std::string ItemTaxTotal(double vTotTrib, const TextOptions& options) {
  return Money(options.ExibeTotalTributosItem ? vTotTrib : 0);
}

std::string CstText(TpcnCRT CRT, TpcnCSOSNIcms CSOSN, TpcnCSTIcms CST) {
  // Outside Simples Nacional the first test settles it. Under it, cst61 for example still prints
  // the CST, while a CST not listed here gives way to the CSOSN.
  const bool cst = CRT != crtSimplesNacional || CST == cst02 || CST == cst15 || CST == cst53 || CST == cst61;
  return cst ? TpcnCSTIcmsToStr(CST) : TpcnCSOSNIcmsToStr(CSOSN);
}

std::string SimplifiedCst(TpcnCRT CRT, const TICMS& icms) {
  // The four CST exceptions of CstText do not apply here, so under Simples Nacional an item with
  // cst61 prints its CSOSN.
  return TpcnOrigemMercadoriaToStr(icms.orig) +
         (CRT == crtSimplesNacional ? TpcnCSOSNIcmsToStr(icms.CSOSN) : TpcnCSTIcmsToStr(icms.CST));
}

}  // namespace velnor::danfe
