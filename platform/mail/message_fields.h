#pragma once

// The header fields every message carries besides its addresses (RFC 5322):
// when it was written and an identity of its own.

#include <ctime>
#include <string>
#include <string_view>

namespace velnor::mail {

// "Mon, 14 Dec 2026 18:16:26 -0300": the moment in local time, with day and
// month names in English whatever the locale.
std::string DateField(std::time_t moment);
inline std::string DateField() { return DateField(std::time(nullptr)); }

// "<time.random.process@domain>", new at every call; the domain is the one of
// the address in `from` ("velnor.local" when it has none usable).
std::string NewMessageId(std::string_view from);

}  // namespace velnor::mail
