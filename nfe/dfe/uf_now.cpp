#include "nfe/dfe/uf_now.h"

#include <string>

#include "platform/clock.h"
#include "platform/date_time_text.h"

namespace velnor {
namespace {

// Puts the process-wide time-zone setting back when it goes.
class GlobalTimeZoneRestorer {
 public:
  GlobalTimeZoneRestorer() { saved_.Assign(GetTimeZoneConf()); }
  ~GlobalTimeZoneRestorer() { GetTimeZoneConf().Assign(saved_); }
  GlobalTimeZoneRestorer(const GlobalTimeZoneRestorer&) = delete;
  GlobalTimeZoneRestorer& operator=(const GlobalTimeZoneRestorer&) = delete;

 private:
  TTimeZoneConf saved_;
};

}  // namespace

TDateTime GetNowInConfiguredTimeZone(const TTimeZoneConf& timeZone, std::string_view uf) {
  const TDateTime now = Now();
  if (timeZone.ModoDeteccao() == tzSistema) return now;

  const GlobalTimeZoneRestorer restorer;
  GetTimeZoneConf().Assign(timeZone);
  const std::string offset = GetUFTimeZoneOffset(uf, now);
  const std::int32_t minutesToUtc = GetTimeZoneOffsetMinutes(FormatDateTimeISO(now) + offset);
  return ConvertLocalToUtc(GetSystemTimeZoneOffset(), now) - minutesToUtc / 1440.0;
}

}  // namespace velnor
