#pragma once

// The current time in the configured state.

#include <string_view>

#include "fiscal/time/time_zones.h"
#include "platform/time/datetime.h"

namespace velnor {

// The machine's local now when `timeZone` detects the zone from the system;
// otherwise now in the state `uf` as `timeZone` gives its offset (per-state
// table or manual offset).
TDateTime GetNowInConfiguredTimeZone(const TTimeZoneConf& timeZone, std::string_view uf);

}  // namespace velnor
