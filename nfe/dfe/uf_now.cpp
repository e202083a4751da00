/*
 * Reads the clock once and, unless the system's zone is configured, moves that moment through UTC
 * to the state's time.
 */
#include "nfe/dfe/uf_now.h"

#include <string>

#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"

namespace velnor {

TDateTime GetNowInConfiguredTimeZone(const TTimeZoneConf& timeZone, std::string_view uf) {
  const TDateTime now = Now();
  if (timeZone.ModoDeteccao() == tzSistema) return now;

  const std::string offset = GetUFTimeZoneOffset(timeZone, uf, now);
  const std::int32_t minutesToUtc = GetTimeZoneOffsetMinutes(FormatDateTimeISO(now) + offset);
  // Dates count in days of 1440 minutes: 180 minutes to UTC take off 0.125.
  return ConvertLocalToUtc(GetSystemTimeZoneOffset(), now) - minutesToUtc / 1440.0;
}

}  // namespace velnor
