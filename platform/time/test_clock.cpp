/*
 * Replaces the clock with a start time plus the elapsed steady time, or leaves it alone when the
 * seam is unset or its value does not parse.
 */
#include "platform/time/test_clock.h"

#include <chrono>

#include "platform/base/test_seams.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"

namespace velnor {

void StartClockWhereTestsAsk() {
  const char* asked = TestSeamValue(EnvironmentSeam::kTestNow);
  TDateTime start = 0;
  if (asked == nullptr || !TryStrToDateTime(asked, start)) return;
  const auto started = std::chrono::steady_clock::now();
  SetClock([start, started] {
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Seconds become a fraction of a day: 43200 s adds 0.5.
    return start + std::chrono::duration<double>(elapsed).count() / 86400.0;
  });
}

}  // namespace velnor
