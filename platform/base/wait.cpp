/*
 * Blocks the calling thread through one process-wide function that can be replaced.
 */
#include "platform/base/wait.h"

#include <chrono>
#include <thread>

namespace velnor {
namespace {
// Starts empty, which means the plain sleep. No lock guards it.
WaitFunction& CurrentWait() {
  static WaitFunction wait;
  return wait;
}
}  // namespace

void Wait(std::uint32_t milliseconds) {
  const WaitFunction& wait = CurrentWait();
  if (wait)
    wait(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetWait(WaitFunction wait) { CurrentWait() = std::move(wait); }

}  // namespace velnor
