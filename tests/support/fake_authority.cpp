/*
 * Runs the fake authority as a child process and drives it through two pipes and a folder of logs.
 * The constructor spawns it and waits for the line that tells its port, from which the URLs and
 * services tables are then built. Control sends a command line and reads the reply through the
 * same buffered ReadLine, while Records and Connections read the log files afresh. Stop or
 * WaitForExit reaps the child and resets the descriptors.
 */
#include "tests/support/fake_authority.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/spawn_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

std::filesystem::path FakeAuthorityExecutable() { return FAKE_AUTHORITY_EXECUTABLE; }

FakeAuthority::FakeAuthority(FakeAuthorityOptions options) {
  const TestPkiFiles& pki = TestPki();
  std::vector<std::string> arguments = {FakeAuthorityExecutable().string(),
                                        "--cert", pki.server_cert.string(),
                                        "--key", pki.server_key.string(),
                                        "--ca", pki.ca_cert.string(),
                                        "--uf", options.uf,
                                        "--time-limit", std::to_string(options.timeLimitSeconds),
                                        "--ini", ServicesIni().string(),
                                        "--record", RecordFolder().string(),
                                        "--control-stdin"};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  SpawnedProcess process;
  try {
    process = SpawnWithPipes(arguments);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("fake_authority não iniciou: " + arguments[0]);
  }
  // Stored before the first ReadLine, which reads from fOutput, and before Stop, which needs fPid.
  fPid = process.pid;
  fInput = process.input;
  fOutput = process.output;
  std::string first = ReadLine(5000);
  if (first.rfind("port ", 0) != 0) {
    // The destructor does not run when a constructor throws, so the child is ended here; a wait of
    // 0 kills it unless it has already exited.
    Stop(0);
    throw std::runtime_error("fake_authority não informou a porta: " + first);
  }
  fPort = std::stoi(first.substr(5));
}

FakeAuthority::~FakeAuthority() { Stop(); }

std::string FakeAuthority::ServicesIniWith(std::string_view to) const {
  return ServicesIniWith("https://127.0.0.1:" + std::to_string(fPort) + "/", to);
}

std::string FakeAuthority::ServicesIniWith(std::string_view from, std::string_view to) const {
  std::string table = ReadBytes(ServicesIni());
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (std::size_t at = 0; (at = table.find(from, at)) != std::string::npos; at += to.size())
    table.replace(at, from.size(), to);
  return table;
}

std::string FakeAuthority::Url(std::string_view service, bool production) const {
  return "https://127.0.0.1:" + std::to_string(fPort) + (production ? "/producao/" : "/homologacao/") +
         std::string(service);
}

// Bytes past the line end stay in fPending for the next call, and a line already held there is
// returned without polling. One deadline covers all the reads. Time-out, end of output and a blank
// line all give the empty text.
std::string FakeAuthority::ReadLine(int timeoutMilliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    auto end = fPending.find('\n');
    if (end != std::string::npos) {
      std::string line = fPending.substr(0, end);
      fPending.erase(0, end + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fOutput < 0) return "";
    pollfd waiting{fOutput, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return "";
    char chunk[512];
    ssize_t got = read(fOutput, chunk, sizeof chunk);
    if (got <= 0) return "";
    fPending.append(chunk, static_cast<std::size_t>(got));
  }
}

void FakeAuthority::Control(const std::string& command) {
  std::string line = command + "\n";
  if (fInput < 0 || write(fInput, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("fake_authority não recebeu o comando " + command);
  // The reply is taken to be the next line of output, so commands go one at a time. Silence for 5
  // seconds also throws, with an empty answer in the message.
  std::string answer = ReadLine(5000);
  if (answer != "ok") throw std::runtime_error("fake_authority recusou " + command + ": " + answer);
}

std::vector<AuthorityRecord> FakeAuthority::Records() const {
  std::vector<AuthorityRecord> records;
  std::ifstream log(RecordFolder() / "requests.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    AuthorityRecord record;
    std::string status;
    std::getline(fields, record.sequence, '\t');
    std::getline(fields, record.service, '\t');
    std::getline(fields, status, '\t');
    std::getline(fields, record.action, '\t');
    // The status is the third of the tab-separated fields, before the action, and std::stoi throws
    // when it does not start with a number. A log that cannot be opened gives no records.
    record.cStat = std::stoi(status);
    records.push_back(record);
  }
  return records;
}

int FakeAuthority::Connections() const {
  std::ifstream log(RecordFolder() / "connections.log");
  int count = 0;
  for (std::string line; std::getline(log, line);) ++count;
  return count;
}

// Only waits: it neither closes the child's input nor kills it, so after false the child is still
// there for Stop. Clearing fPid once reaped keeps Stop from signalling an id the system may have
// given out again.
bool FakeAuthority::WaitForExit(int waitMilliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (fPid > 0 && waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      if (fInput >= 0) close(fInput);
      if (fOutput >= 0) close(fOutput);
      fInput = fOutput = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool FakeAuthority::Stop(int waitMilliseconds) {
  if (fPid <= 0) return true;
  if (fInput >= 0) close(fInput);
  fInput = -1;
  bool byItself = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    int status = 0;
    if (waitpid(fPid, &status, WNOHANG) == fPid) {
      byItself = true;
      break;
    }
    // Tested after waitpid, so even a wait of 0 notices a child that has already ended. After
    // SIGKILL the second waitpid blocks until the child is reaped, and the result stays false.
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(fPid, SIGKILL);
      waitpid(fPid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Closed only once the child is gone, so that its last writes do not meet a broken pipe.
  if (fOutput >= 0) close(fOutput);
  fOutput = -1;
  fPid = -1;
  return byItself;
}

}  // namespace velnor::test
