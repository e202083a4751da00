#pragma once

// The numbers a DANFE prints for its items that its settings choose: discounts,
// net values, shares of approximate taxes, and whether the discount column shows.

#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TNFe;

namespace danfe {

// Item arguments are zero-based indexes into Det; 0 outside the list.
// vDesc, with vICMSDeson when it is shown as a discount.
double ItemDiscount(const TNFe& nfe, int item, const TextOptions& options);
// vProd less the discount and plus vOutro, vFrete and vSeg, each as `parts`
// lists it (freight or insurance brings both).
double ItemNetValue(const TNFe& nfe, int item, const TValoresLiquido& parts, const TextOptions& options);
// The total's vDesc, with vICMSDeson when it is shown as a discount.
double TotalDiscount(const TNFe& nfe, const TextOptions& options);
// The discount, or its percentage of vUnCom times qCom when that is printed.
double PrintedDiscount(double vDesc, double vUnCom, double qCom, const NFeTextOptions& options);
// The approximate taxes' percentage of the products' or the note's value, or
// the personalised one.
double TaxShare(double vTotTrib, double vProd, double vNF, const NFeTextOptions& options);
bool ShowsDiscountColumn(double vDesc, const NFeTextOptions& options);

}  // namespace danfe

}  // namespace velnor
