#pragma once

// The texts of a DANFE item's columns: code, description with its additional
// information and purchase order, units, quantities, values and CST; and the
// issuer's printed name.

#include <functional>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TNFe;
class TDetCollectionItem;
class TProd;
class TICMS;

namespace danfe {

// Item arguments are zero-based indexes into Det.
// The item of that index; none outside the list.
const TDetCollectionItem* ItemAt(const TNFe& nfe, int index);
// Between the detail texts of an item: a line break (CRLF), or " - ".
std::string DetailSeparator(const TextOptions& options);
// The trimmed bar code when it is preferred and there is one ("SEM GTIN" is
// none), else the trimmed product code.
std::string ItemCode(const TextOptions& options, const std::string& barCode, const std::string& productCode);
// The trade name when it is preferred and given, else the name.
std::string PrintedName(const TextOptions& options, const std::string& name, const std::string& tradeName);
// The first text, and the second on a line of its own when it is not empty.
std::string OneOrTwoLines(std::string first, const std::string& second);
// The commercial and the taxable one, each trimmed.
std::string Units(const std::string& commercial, const std::string& taxable);
// The commercial value, and the taxable one on a line of its own when it is
// above 0, each as `format` writes it (a component's own format).
std::string CommercialAndTaxable(double commercial, double taxable, const std::function<std::string(double)>& format);
// When it goes in the description: the item's trimmed infAdProd, each ";" made
// a separator, after a separator; empty when it has none or the index is
// outside the list.
std::string ItemAdditionalInformation(const TNFe& nfe, int item, const std::string& separator,
                                      const TextOptions& options);
// When it is printed: a separator, "N.Pedido = " xPed, two blanks and
// "N.Item = " nItemPed; empty when the item has neither.
std::string PurchaseOrder(const TNFe& nfe, int item, const std::string& separator, const TextOptions& options);
// xProd, then the additional information with its details, then the purchase order.
std::string ProductDescription(const TDetCollectionItem& det, const std::string& information,
                               const std::string& purchaseOrder);
// The item's infAdProd printed apart: trimmed, each ";" made a line break ("\n").
std::string SeparateItemInformation(const TDetCollectionItem& det);
// The simplified DANFE's: xProd and, when there is one, a blank line, " InfAd: "
// and the infAdProd.
std::string DescriptionWithInformation(const TDetCollectionItem& det);
// vProd, less the discount when the net total is printed.
std::string ProductTotal(double vProd, double vDesc, const TextOptions& options);
// The item's approximate taxes when they are printed, else "0,00".
std::string ItemTaxTotal(double vTotTrib, const TextOptions& options);
// The CST's code, but under Simples Nacional the CSOSN's unless the CST is
// 02, 15, 53 or 61.
std::string CstText(TpcnCRT CRT, TpcnCSOSNIcms CSOSN, TpcnCSTIcms CST);
// The simplified DANFE's: the origin's code and, under Simples Nacional, the
// CSOSN's, else the CST's.
std::string SimplifiedCst(TpcnCRT CRT, const TICMS& icms);

}  // namespace danfe

}  // namespace velnor
