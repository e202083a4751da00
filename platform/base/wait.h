#pragma once

// Blocking waits of the caller's thread, replaceable for tests.

#include <cstdint>
#include <functional>
#include <utility>

namespace velnor {

using WaitFunction = std::function<void(std::uint32_t milliseconds)>;

// Blocks for the time given through the current wait: a plain sleep unless
// replaced.
void Wait(std::uint32_t milliseconds);
// Replaces the wait; an empty function restores the sleep.
void SetWait(WaitFunction wait);

// Replaces the wait for a scope.
class ScopedWait {
 public:
  explicit ScopedWait(WaitFunction wait) { SetWait(std::move(wait)); }
  ~ScopedWait() { SetWait({}); }
  ScopedWait(const ScopedWait&) = delete;
  ScopedWait& operator=(const ScopedWait&) = delete;
};

}  // namespace velnor
