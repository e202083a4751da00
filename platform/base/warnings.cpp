/*
 * Passes warnings to one process-wide sink, or to stderr, one at a time under a mutex.
 */
#include "platform/base/warnings.h"

#include <iostream>
#include <mutex>
#include <string>

namespace velnor {
namespace {
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
WarningSink& CurrentSink() {
  static WarningSink sink;
  return sink;
}
}  // namespace

void SetWarningSink(WarningSink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

void LogWarning(std::string_view text) {
  std::lock_guard lock(SinkMutex());
  if (const WarningSink& sink = CurrentSink()) {
    // Runs with the mutex held, so a sink must not log or replace the sink itself.
    sink(text);
  } else {
    std::cerr << text << '\n';
  }
}

}  // namespace velnor
