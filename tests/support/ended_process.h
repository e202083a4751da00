#pragma once

// The id of a process that has ended: it names nobody now (until the system
// gives it out again).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velnor::test {

inline pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace velnor::test
