#pragma once

// Threaded sends of the mail component: each runs on a worker of its own on a
// copy of the mail, one at a time under one process-wide lock. Handlers run
// through the main-thread dispatcher when the program installs one, else on
// the worker. Running sends are joined before the process ends.

#include <functional>
#include <memory>

namespace velnor {

class TKespMail;

// Runs a task on the program's main thread and returns when it has run.
using MainThreadDispatcher = std::function<void(const std::function<void()>& task)>;
void SetMailDispatcher(MainThreadDispatcher dispatcher);

class TKespMailThread {
 public:
  // Takes the copy; the copy's handlers are replaced by the thread's own and
  // errors end the send silently after the kept error handler has run.
  static void Start(std::unique_ptr<TKespMail> mail);
  // Waits for every threaded send started so far. Not from the thread the
  // dispatcher runs its tasks on, whose sends would wait for it.
  static void WaitForAll();
};

}  // namespace velnor
