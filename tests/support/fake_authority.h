#pragma once

// Starts tools/fake_authority on 127.0.0.1 with the test PKI and an ephemeral
// port, drives its test switches through its standard input and stops it when
// destroyed. Its request record and address-table override live in a
// temporary folder of its own.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velnor::test {

struct FakeAuthorityOptions {
  std::string uf = "SP";
  int timeLimitSeconds = 300;
  std::vector<std::string> arguments;  // more options of the program
};

// One line of the request record.
struct AuthorityRecord {
  std::string sequence, service, action;
  int cStat = 0;
};

class FakeAuthority {
 public:
  explicit FakeAuthority(FakeAuthorityOptions options = {});
  ~FakeAuthority();
  FakeAuthority(const FakeAuthority&) = delete;
  FakeAuthority& operator=(const FakeAuthority&) = delete;

  int Port() const { return fPort; }
  pid_t Pid() const { return fPid; }
  // "https://127.0.0.1:<port>/homologacao/<service>" (or producao).
  std::string Url(std::string_view service, bool production = false) const;
  // A test switch ("reject 656", "processing 2", "fault drop", ...); throws
  // std::runtime_error with the program's answer when it refuses it.
  void Control(const std::string& command);

  std::filesystem::path ServicesIni() const { return fFolder / "NFeServicos.ini"; }
  // Its address table with `from` replaced by `to` wherever it stands; `from`
  // is at first its own base, "https://127.0.0.1:<port>/".
  std::string ServicesIniWith(std::string_view to) const;
  std::string ServicesIniWith(std::string_view from, std::string_view to) const;
  std::filesystem::path RecordFolder() const { return fFolder / "record"; }
  std::vector<AuthorityRecord> Records() const;
  // Connections it accepted so far.
  int Connections() const;

  // Closes its input and waits for it; true when it ended by itself within the time.
  bool Stop(int waitMilliseconds = 5000);
  // Waits, input left open, for it to end by itself (its time limit).
  bool WaitForExit(int waitMilliseconds);

 private:
  std::string ReadLine(int timeoutMilliseconds);

  TempDir fFolder;
  pid_t fPid = -1;
  int fInput = -1;
  int fOutput = -1;
  int fPort = 0;
  std::string fPending;
};

// The program's path in the build.
std::filesystem::path FakeAuthorityExecutable();

}  // namespace velnor::test
