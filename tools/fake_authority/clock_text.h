#pragma once

// Date-times of the authority: Brasília time, UTC-03:00.

#include <ctime>
#include <optional>
#include <string>

namespace fake_authority {

// "2026-12-12T11:14:49-03:00".
std::string BrasiliaDateTime(std::time_t when);
// Reads "YYYY-MM-DDThh:mm:ss" with an offset ("-03:00", "Z") or without one
// (taken as Brasília time); nothing when the text is not such a date-time.
std::optional<std::time_t> ParseDateTime(const std::string& text);

}  // namespace fake_authority
