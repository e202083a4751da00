#include "platform/base/background_work.h"

#include "platform/base/file_faults.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velnor {
namespace {

class BackgroundThreads {
 public:
  ~BackgroundThreads() { JoinAll(); }

  void Start(std::function<void()> work) {
    auto run = [work = std::move(work)] {
      try {
        work();
      } catch (...) {
        // Early work only fills caches; the path that needs it meets the error itself.
      }
    };
    // Counted file operations come in one order: the work is done here and now.
    if (FileFaultsOn()) {
      run();
      return;
    }
    const std::lock_guard lock(mutex_);
    // A thread that cannot be started (a memory or process limit) leaves the
    // work to the code that needs it, which does it itself.
    try {
      threads_.reserve(threads_.size() + 1);
      threads_.emplace_back(std::move(run));
    } catch (const std::exception&) {
    }
  }

  void JoinAll() {
    std::vector<std::thread> running;
    {
      const std::lock_guard lock(mutex_);
      running.swap(threads_);
    }
    for (std::thread& thread : running) thread.join();
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

BackgroundThreads& Threads() {
  static BackgroundThreads threads;
  return threads;
}

}  // namespace

void StartInBackground(std::function<void()> work) { Threads().Start(std::move(work)); }

void WaitForBackgroundWork() { Threads().JoinAll(); }

}  // namespace velnor
