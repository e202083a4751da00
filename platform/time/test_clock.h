#pragma once

// A seam for tests of whole runs: when the environment's VELNOR_TEST_NOW holds a
// date and time ("dd/mm/yyyy hh:nn:ss"), the clock (clock.h) starts there and
// runs on.

namespace velnor {

void StartClockWhereTestsAsk();

}  // namespace velnor
