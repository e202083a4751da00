#pragma once

// Problems that do not stop an operation (a cache that could not be written ...).
// They go to stderr until the program routes them elsewhere, such as its log.

#include <functional>
#include <string_view>

namespace velnor {

// A warning's text, and whether it is told once in a run: the sink that routes
// a run's warnings keeps what it told, so the same text again goes nowhere.
using WarningSink = std::function<void(std::string_view text, bool oncePerRun)>;

// Replaces the destination; an empty function restores stderr.
void SetWarningSink(WarningSink sink);
void LogWarning(std::string_view text);
// A warning the run tells once however often it arises (stderr, with no sink,
// tells it each time).
void LogWarningOncePerRun(std::string_view text);

// Routes the warnings to `sink` for a scope.
class ScopedWarningSink {
 public:
  explicit ScopedWarningSink(WarningSink sink) { SetWarningSink(std::move(sink)); }
  ~ScopedWarningSink() { SetWarningSink({}); }
  ScopedWarningSink(const ScopedWarningSink&) = delete;
  ScopedWarningSink& operator=(const ScopedWarningSink&) = delete;
};

}  // namespace velnor
