#include "platform/base/background_work.h"

#include <atomic>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

namespace velnor {
namespace {

// Work started inside an operation's scope has ended, all of it, when the
// scope ends, even work still held up when the operation finished; work that
// throws is dropped without ending the process or the other work.
TEST(BackgroundWork, AScopeEndsOnlyOnceEveryWorkStartedInItHasEnded) {
  std::atomic<int> ended = 0;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  {
    const BackgroundWorkScope scope;
    StartInBackground([released, &ended] {
      released.wait();
      ++ended;
    });
    StartInBackground([] { throw std::runtime_error("falha"); });
    StartInBackground([&ended] { ++ended; });
    release.set_value();
  }
  EXPECT_EQ(ended.load(), 2);

  // A scope with nothing started in it ends at once; work started after it
  // belongs to the next wait.
  { const BackgroundWorkScope empty; }
  StartInBackground([&ended] { ++ended; });
  WaitForBackgroundWork();
  EXPECT_EQ(ended.load(), 3);
}

}  // namespace
}  // namespace velnor
