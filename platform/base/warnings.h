#pragma once

// Problems that do not stop an operation (a cache that could not be written ...).
// They go to stderr until the program routes them elsewhere, such as its log.

#include <functional>
#include <string_view>

namespace velnor {

using WarningSink = std::function<void(std::string_view text)>;

// Replaces the destination; an empty function restores stderr.
void SetWarningSink(WarningSink sink);
void LogWarning(std::string_view text);

// Routes the warnings to `sink` for a scope.
class ScopedWarningSink {
 public:
  explicit ScopedWarningSink(WarningSink sink) { SetWarningSink(std::move(sink)); }
  ~ScopedWarningSink() { SetWarningSink({}); }
  ScopedWarningSink(const ScopedWarningSink&) = delete;
  ScopedWarningSink& operator=(const ScopedWarningSink&) = delete;
};

}  // namespace velnor
