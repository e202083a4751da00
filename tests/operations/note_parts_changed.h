#pragma once

// The parts of a note's fields that differ between two notes, by the field's
// path below infNFe, for the blank-field walk: what a run changed of another
// run's note, found without the program's own reading of what it filled in.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::test {

// Each field whose text differs, by its path ("ide/dhSaiEnt", "det[1]/prod/DI/dDI",
// "@Id" for an attribute), with the parts that differ (a run of digits or one
// other character each, as FilledInFields cuts them); no parts listed: the whole
// text, or a field one note has and the other lacks.
using PartsChanged = std::map<std::string, std::vector<bool>>;
PartsChanged PartsChangedBetween(std::string_view note, std::string_view other);

// `allowed` with, besides, the zone's offset of every date-time of `note`
// ("2024-03-15T10:30:00-03:00"): the run's own wherever a date-time stands.
PartsChanged WithZoneOffsets(PartsChanged allowed, std::string_view note);

// The first field of `changed` with a part that `allowed` does not list;
// empty when none.
std::string FirstChangeBeyond(const PartsChanged& changed, const PartsChanged& allowed);

}  // namespace velnor::test
