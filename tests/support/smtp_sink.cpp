/*
 * Runs the sink program as a child process and gives tests what it recorded. The constructor
 * starts it through SpawnWithPipes and waits for its first output line to learn the port. The
 * input pipe then stays open until the destructor closes it and waits for the child to exit.
 * Commands, Message and Sessions look at the record folder afresh on each call.
 */
#include "tests/support/smtp_sink.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/spawn_process.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

SmtpSink::SmtpSink(std::vector<std::string> arguments, std::string cert, std::string key) {
  const TestPkiFiles& pki = TestPki();
  std::vector<std::string> all = {SMTP_SINK_EXECUTABLE,
                                  "--cert", cert.empty() ? pki.server_cert.string() : cert,
                                  "--key", key.empty() ? pki.server_key.string() : key,
                                  "--record", fFolder.path().string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const SpawnedProcess process = SpawnWithPipes(std::move(all));
  fPid = process.pid;
  fInput = process.input;
  std::string line;
  // The five seconds apply to each byte, not to the whole line; a timeout or end of output leaves
  // a partial line for the check below.
  pollfd waiting{process.output, POLLIN, 0};
  char c;
  while (poll(&waiting, 1, 5000) > 0 && read(process.output, &c, 1) == 1 && c != '\n') line += c;
  close(process.output);
  // The destructor does not run when a constructor throws, so the pipe and the child are released
  // here.
  if (line.rfind("port ", 0) != 0) {
    close(fInput);
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
    throw std::runtime_error("smtp_sink não informou a porta: " + line);
  }
  // "port 2525" gives 2525: the prefix takes five characters.
  fPort = std::stoi(line.substr(5));
}

SmtpSink::~SmtpSink() {
  if (fInput >= 0) close(fInput);
  if (fPid > 0) {
    // Up to 500 waits of 10 ms, about five seconds, before the child is killed. Either way it is
    // reaped before fFolder, a member, is removed.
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

// Counting stops at the first gap: with logs 1 and 3 present the result is 1.
int SmtpSink::Sessions() const {
  int n = 0;
  while (std::filesystem::exists(fFolder / ("session-" + std::to_string(n + 1) + ".log"))) ++n;
  return n;
}

}  // namespace velnor::test
