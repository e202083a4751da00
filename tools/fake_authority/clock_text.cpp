/*
 * Converts between Unix time and date-time text whose offset defaults to UTC-03:00. Both
 * directions do the calendar arithmetic in UTC and apply the offset by hand, so the machine's own
 * time zone has no effect.
 */
#include "tools/fake_authority/clock_text.h"

#include <cstdio>

namespace fake_authority {

constexpr int kBrasiliaOffsetSeconds = -3 * 3600;

std::string BrasiliaDateTime(std::time_t when) {
  std::time_t local = when + kBrasiliaOffsetSeconds;
  std::tm parts{};
  gmtime_r(&local, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d-03:00", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::optional<std::time_t> ParseDateTime(const std::string& text) {
  std::tm parts{};
  int consumed = 0;
  // %n stores how many characters were read but does not count towards the six results; what
  // follows them is the zone.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6)
    return std::nullopt;
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  std::time_t when = timegm(&parts);
  std::string zone = text.substr(static_cast<std::size_t>(consumed));
  int offset = kBrasiliaOffsetSeconds;
  if (zone == "Z") {
    offset = 0;
  } else if (!zone.empty()) {
    int hours = 0, minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
        std::sscanf(zone.c_str() + 1, "%2d:%2d", &hours, &minutes) != 2)
      return std::nullopt;
    offset = (zone[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  }
  // 11:14:49-03:00 is first taken as 11:14:49 UTC; subtracting -10800 then gives 14:14:49 UTC.
  return when - offset;
}

}  // namespace fake_authority
