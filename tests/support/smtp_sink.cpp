#include "tests/support/smtp_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/test_pki.h"

extern char** environ;

namespace velnor::test {

SmtpSink::SmtpSink(std::vector<std::string> arguments, std::string cert, std::string key) {
  const TestPkiFiles& pki = TestPki();
  std::vector<std::string> all = {SMTP_SINK_EXECUTABLE,
                                  "--cert", cert.empty() ? pki.server_cert.string() : cert,
                                  "--key", key.empty() ? pki.server_key.string() : key,
                                  "--record", fFolder.path().string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int input[2], output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  const int spawned = posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  fInput = input[1];
  std::string line;
  pollfd waiting{output[0], POLLIN, 0};
  char c;
  while (spawned == 0 && poll(&waiting, 1, 5000) > 0 && read(output[0], &c, 1) == 1 && c != '\n') line += c;
  close(output[0]);
  if (line.rfind("port ", 0) != 0) throw std::runtime_error("smtp_sink não informou a porta: " + line);
  fPort = std::stoi(line.substr(5));
}

SmtpSink::~SmtpSink() {
  if (fInput >= 0) close(fInput);
  if (fPid > 0) {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(fPid, &status, WNOHANG) == fPid) return;
      usleep(10000);
    }
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
}

std::string SmtpSink::Commands(int n) const { return ReadBytes(fFolder / ("session-" + std::to_string(n) + ".log")); }
std::string SmtpSink::Message(int n) const { return ReadBytes(fFolder / ("session-" + std::to_string(n) + ".eml")); }

int SmtpSink::Sessions() const {
  int n = 0;
  while (std::filesystem::exists(fFolder / ("session-" + std::to_string(n + 1) + ".log"))) ++n;
  return n;
}

}  // namespace velnor::test
