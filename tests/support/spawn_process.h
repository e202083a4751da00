#pragma once

// Starts a test server program with pipes to its standard input and output.

#include <sys/types.h>

#include <string>
#include <vector>

namespace velnor::test {

struct SpawnedProcess {
  pid_t pid = -1;
  int input = -1;   // its standard input, to write
  int output = -1;  // its standard output, to read
};

// Throws std::runtime_error when the program cannot be started.
SpawnedProcess SpawnWithPipes(std::vector<std::string> arguments);

}  // namespace velnor::test
