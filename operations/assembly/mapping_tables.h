#pragma once

// The assembly's mapping tables that the print reads the other way, when it
// refills the staging tables from a loaded note.

#include <span>

#include "nfe/model/nfe.h"
#include "operations/assembly/column_mapping.h"

namespace velnor::assembly {

std::span<const ColumnMapping<TNFe>> IssuerMappings();
std::span<const ColumnMapping<TNFe>> RecipientMappings();
std::span<const ColumnMapping<TNFe>> IcmsTotalMappings();
std::span<const ColumnMapping<TNFe>> CarrierMappings();
std::span<const ColumnMapping<TVolCollectionItem>> VolumeMappings();
std::span<const ColumnMapping<TDetCollectionItem>> ProductMappings();
// The item's own ICMS base, rate and value.
std::span<const ColumnMapping<TICMS>> OwnIcmsMappings();
// The item's IPI framing, base, rate and value.
std::span<const ColumnMapping<TImposto>> IpiMappings();

}  // namespace velnor::assembly
