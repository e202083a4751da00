#pragma once

// Every switch a test may turn in the program, in one table: the environment
// variables a run reads at start, and the setters that replace a process-wide
// service. Each row says what the seam changes and which of the program's own
// sources sets it outside the tests (none for most). The variables are read
// here only (TestSeamValue); the setters are declared where their service is.

#include <span>
#include <string_view>

namespace velnor {

// The environment's seams, in the order of their rows.
enum class EnvironmentSeam { kTestNow, kTestVersion, kFileTrace, kFileFault, kFileCrash, kCore };

struct TestSeam {
  std::string_view name;  // the variable, or the setter
  std::string_view in;    // the source that reads the variable, or the header that declares the setter
  std::string_view changes;
  // The program's source that sets it outside the tests, and why; empty:
  // only tests do. No source of the program sets its own environment.
  std::string_view setBy;
  std::string_view why;
};

// The rows of the environment's seams, in EnvironmentSeam's order.
std::span<const TestSeam> EnvironmentSeams();
// The rows of the in-process setters.
std::span<const TestSeam> SetterSeams();

// The value the process's environment gives the seam; null when unset.
const char* TestSeamValue(EnvironmentSeam seam);

}  // namespace velnor
