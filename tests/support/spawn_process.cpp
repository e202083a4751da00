/*
 * Starts a program with its standard input and output joined to two pipes. The caller receives the
 * parent's ends and the pid, and has to close the former and reap the latter.
 */
#include "tests/support/spawn_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace velnor::test {

SpawnedProcess SpawnWithPipes(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // These pointers lead into `arguments`, which must stay unchanged until the spawn.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int input[2], output[2];
  if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    throw std::runtime_error("pipe");
  }
  // Both pipes are close-on-exec, but dup2 clears that flag on the copies, so the child keeps just
  // 0 and 1 of them.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  SpawnedProcess process;
  const int spawned = posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held output[1], reading the output would never reach end of file.
  close(input[0]);
  close(output[1]);
  process.input = input[1];
  process.output = output[0];
  if (spawned != 0) {
    close(process.input);
    close(process.output);
    throw std::runtime_error("não iniciou: " + arguments[0]);
  }
  return process;
}

}  // namespace velnor::test
