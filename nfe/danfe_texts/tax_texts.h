#pragma once

// The lines of approximate taxes the DANFCe, on the roll and on the A4 page,
// and the simplified DANFE print.

#include <string>

#include "platform/numbers/currency.h"

namespace velnor {

class TICMSTot;

namespace danfe {

// "Tributos aproxidamente R$:" and each value above 0 with its words; empty
// when their sum is not above 0.
std::string ApproximateTaxesSentence(Currency federal, Currency state, Currency municipal);
// "pelos produtos/serviços :", "pelos serviços :" or "pelos produtos :" by
// which values are above 0; `design` for any other case.
std::string ApproximateTaxesCaption(Currency federal, Currency state, Currency municipal, const std::string& design);
// The note's total of taxes after its law, when above 0, then "Fonte : ", the
// source and its key when a source is given.
std::string TotalTaxesInformation(Currency vTotTrib, const std::string& source, const std::string& key);
// The roll's line: the total and the three values when they go apart and
// their sum is above 0; else the note's total when above 0; else empty.
std::string RollTaxesLine(bool separately, Currency federal, Currency state, Currency municipal, Currency vTotTrib);
// The note's total of taxes and its percentage of vNF (0 for a vNF of 0).
std::string SimplifiedTaxesLine(const TICMSTot& totals);

}  // namespace danfe
}  // namespace velnor
