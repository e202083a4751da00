#pragma once

// The local wall clock, replaceable for tests, and the machine's offset from UTC.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/time/datetime.h"

namespace velnor {

using ClockFunction = std::function<TDateTime()>;

// The machine's local time.
TDateTime SystemNow();
// The machine's local date-time of a Unix time (seconds since 1970-01-01 UTC).
TDateTime UnixSecondsToLocalDateTime(std::int64_t seconds);
// The current clock: SystemNow unless replaced.
TDateTime Now();
// Replaces the clock; an empty function restores the system clock. A test
// seam (platform/base/test_seams.h): the program never replaces its clock.
void SetClock(ClockFunction clock);
// The clock in place: empty for the system clock.
ClockFunction CurrentClockFunction();

// The machine's current offset from UTC, daylight saving included: "-03:00".
std::string GetSystemTimeZoneOffset();

// Fixes the clock for a scope; the clock in place before comes back after it.
class ScopedClock {
 public:
  explicit ScopedClock(TDateTime fixed) : before_(CurrentClockFunction()) { SetClock([fixed] { return fixed; }); }
  explicit ScopedClock(ClockFunction clock) : before_(CurrentClockFunction()) { SetClock(std::move(clock)); }
  ~ScopedClock() { SetClock(std::move(before_)); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockFunction before_;
};

}  // namespace velnor
