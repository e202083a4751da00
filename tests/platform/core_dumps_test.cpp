#include "platform/base/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace velnor {
namespace {

// In a child process: 0 when core dumps end up off (not dumpable, no core
// size), 1 when they stay as they were, 2 for anything else.
int CoreDumpsInChild(const std::optional<std::string>& asked) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (asked)
      ::setenv("VELNOR_CORE", asked->c_str(), 1);
    else
      ::unsetenv("VELNOR_CORE");
    // Where the hard limit cannot be raised (sudo may leave it at 0), the
    // limits as they are.
    const rlimit some{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CORE, &some);
    rlimit before{};
    ::getrlimit(RLIMIT_CORE, &before);
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    DisableCoreDumpsUnlessAsked();
    rlimit now{};
    ::getrlimit(RLIMIT_CORE, &now);
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    if (dumpable == 0 && now.rlim_cur == 0 && now.rlim_max == 0) ::_exit(0);
    if (dumpable == 1 && now.rlim_cur == before.rlim_cur && now.rlim_max == before.rlim_max) ::_exit(1);
    ::_exit(2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CoreDumps, AreOffUnlessVelnorCoreIsOne) {
  EXPECT_EQ(CoreDumpsInChild(std::nullopt), 0);
  EXPECT_EQ(CoreDumpsInChild("1"), 1);
  for (const char* other : {"", "0", "sim", "11"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(CoreDumpsInChild(other), 0);
  }
}

}  // namespace
}  // namespace velnor
