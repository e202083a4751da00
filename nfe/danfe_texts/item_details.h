#pragma once

// The NF-e DANFE's detail texts of an item, which follow its description:
// vehicle, medicines, weapons, fuel, traceability and approximate taxes.

#include <string>

#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TNFe;

namespace danfe {

// Item arguments are zero-based indexes into Det; each text is empty outside
// the list or when the item has no such detail. Each chosen field is
// "LABEL: value" followed by the separator, the block opening with one.
std::string VehicleDetails(const TNFe& nfe, int item, const std::string& separator,
                           const NFeTextOptions& nfeOptions);
// From layout 4.00 the ANVISA code takes the place of lot, quantity and dates.
std::string MedicineDetails(const TNFe& nfe, int item, const std::string& separator,
                            const NFeTextOptions& nfeOptions);
std::string WeaponDetails(const TNFe& nfe, int item, const std::string& separator,
                          const NFeTextOptions& nfeOptions);
// With the CIDE when it has a base, and the pump counter when it has a nozzle.
std::string FuelDetails(const TNFe& nfe, int item, const std::string& separator, const NFeTextOptions& nfeOptions);
std::string TraceabilityDetails(const TNFe& nfe, int item, const std::string& separator,
                                const NFeTextOptions& nfeOptions);
// When the item's taxes are printed and not 0: a separator, "Val Aprox
// Tributos: " and the value, with its percentage of the item's value (of the
// note's share when the base is ptValorNF) unless that is 0.
std::string ApproximateTaxes(const TNFe& nfe, int item, const std::string& separator, const TextOptions& options,
                             const NFeTextOptions& nfeOptions);

}  // namespace danfe

}  // namespace velnor
