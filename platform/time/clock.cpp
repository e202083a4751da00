/*
 * Supplies local date-times from the system clock or from one replacement function shared by the
 * whole program. Now picks between the two on each call, so SetClock takes effect at once.
 */
#include "platform/time/clock.h"

#include <chrono>
#include <ctime>

namespace velnor {
namespace {
ClockFunction& CurrentClock() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static ClockFunction clock;
  return clock;
}
}  // namespace

TDateTime UnixSecondsToLocalDateTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0. A leap second (60) becomes 59, since EncodeTime
  // raises above that.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  // The milliseconds are added separately because time_t carries whole seconds here.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  return UnixSecondsToLocalDateTime(std::chrono::system_clock::to_time_t(now)) +
         EncodeTime(0, 0, 0, static_cast<int>(ms.count()));
}

TDateTime Now() {
  const ClockFunction& clock = CurrentClock();
  return clock ? clock() : SystemNow();
}

void SetClock(ClockFunction clock) { CurrentClock() = std::move(clock); }

ClockFunction CurrentClockFunction() { return CurrentClock(); }

std::string GetSystemTimeZoneOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC: -10800 gives -180 minutes, written "-03:00".
  const long offset = local.tm_gmtoff / 60;
  const long minutes = offset < 0 ? -offset : offset;
  std::string out(1, offset < 0 ? '-' : '+');
  out += static_cast<char>('0' + minutes / 600 % 10);
  out += static_cast<char>('0' + minutes / 60 % 10);
  out += ':';
  out += static_cast<char>('0' + minutes % 60 / 10);
  out += static_cast<char>('0' + minutes % 10);
  return out;
}

}  // namespace velnor
