#pragma once

// Notes for the exchange tests: a rich 4.00 note filling every group the INI
// carries, and the simplified-regime and 3.10 variants.

#include "nfe/model/nfe.h"

namespace velnor::test {

// Every section of the INI: references of each kind, separate issue, places,
// downloaders, declarations with additions, export details, vehicle, medicines,
// arms, fuel, several ICMS situations, PIS 50, quantity-based PIS-ST, ISSQN,
// volumes with seals, instalments, payments with change, observations,
// processes, cane and the technical responsible.
void FillRichNote(TNFe& nfe);
// A simplified-regime note (CSOSN) with two items.
void FillSimplifiedNote(TNFe& nfe);
// A 3.10 note whose item carries medicines by batch.
void FillNote310WithMedicines(TNFe& nfe);

}  // namespace velnor::test
