#pragma once

// Work started ahead of need on threads of its own, so that a run prepares what
// it will likely need (a certificate to decrypt, a schema to parse, a library to
// load) while it goes on with what comes first. Such work reports nothing: it
// only fills caches, and the code that needs a result does the work itself,
// with its own errors, when the early attempt failed or has not begun.

#include <functional>

namespace velnor {

// Starts `work` on a new thread; whatever it throws is dropped.
void StartInBackground(std::function<void()> work);

// Waits until all work started so far has ended. Called before anything that
// changes the process's environment, and before the program ends.
void WaitForBackgroundWork();

// Held by an operation that starts work ahead of need: when it ends, the work
// started meanwhile has ended too, so nothing runs past the operation.
class BackgroundWorkScope {
 public:
  BackgroundWorkScope() = default;
  ~BackgroundWorkScope() { WaitForBackgroundWork(); }
  BackgroundWorkScope(const BackgroundWorkScope&) = delete;
  BackgroundWorkScope& operator=(const BackgroundWorkScope&) = delete;
};

}  // namespace velnor
