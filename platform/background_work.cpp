#include "platform/background_work.h"

#include "platform/file_faults.h"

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
    std::thread thread(std::move(run));
    const std::lock_guard lock(mutex_);
    threads_.push_back(std::move(thread));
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
