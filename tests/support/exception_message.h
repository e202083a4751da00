#pragma once

// The message of an exception an action raises, for tests that compare it.

#include <exception>
#include <functional>
#include <string>

namespace velnor::test {

// The message of the exception `action` raises; "(no exception)" when none.
inline std::string ExceptionMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace velnor::test
