#pragma once

// Starts tools/smtp_sink on 127.0.0.1 with the test PKI's server certificate
// and an ephemeral port; its session records live in a temporary folder. It
// ends when destroyed.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velnor::test {

class SmtpSink {
 public:
  // Arguments of the program beyond certificate, key and record folder
  // ("--mode", "implicit", "--dsn", ...); `cert`/`key` replace the test PKI's.
  explicit SmtpSink(std::vector<std::string> arguments, std::string cert = "", std::string key = "");
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int Port() const { return fPort; }
  // The commands and the message of session `n` (from 1); empty when missing.
  std::string Commands(int n) const;
  std::string Message(int n) const;
  int Sessions() const;

 private:
  TempDir fFolder;
  pid_t fPid = -1;
  int fInput = -1;
  int fPort = 0;
};

}  // namespace velnor::test
