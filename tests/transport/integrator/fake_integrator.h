#pragma once

// A stand-in for the integrator program: each pass takes the command files of
// the input folder and writes an answer of the command's session into the
// output folder. Tests run a pass from the replaceable wait, on a clock that
// only moves when the client waits.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wait.h"
#include "platform/time/clock.h"
#include "tests/support/temp_dir.h"
#include "transport/integrator/kesp_integrador.h"

namespace velnor::test {

struct TakenCommand {
  std::string fileName;
  // The command as text (the file holds Windows-1252).
  std::string xml;
  std::int32_t session = 0;
};

class FakeIntegrator {
 public:
  FakeIntegrator(std::filesystem::path input, std::filesystem::path output);

  // One pass: every ".xml" command is taken (deleted) and answered, unless
  // takesCommands is off; the names found are kept in `seen`.
  void Poll();

  // An answer file of the session: the header with the code, then `body`.
  static std::string Answer(std::int32_t session, std::string_view codigo, std::string_view body);

  // The answer text for a command; empty: no answer is written.
  std::function<std::string(const TakenCommand&)> respond;
  bool takesCommands = true;
  std::vector<TakenCommand> taken;
  std::vector<std::vector<std::string>> seen;

 private:
  std::filesystem::path input_;
  std::filesystem::path output_;
};

// An integrator on two temporary folders with a fixed session number, its log
// kept in memory, a clock that starts at 2026-05-01 10:00:00 and moves only by
// the waits, and the fake integrator polled at every wait.
class IntegratorTest : public ::testing::Test {
 protected:
  IntegratorTest();

  std::int64_t ElapsedMs() const { return fElapsedMs; }
  std::string Input() const { return (fDir / "input").string() + "/"; }
  std::string Output() const { return (fDir / "output").string() + "/"; }

  TempDir fDir;
  std::int64_t fElapsedMs = 0;
  TDateTime fStart = EncodeDateTime({2026, 5, 1, 10, 0, 0, 0});
  ScopedClock fClock{[this] { return fStart + static_cast<double>(fElapsedMs) / kMSecsPerDay; }};
  FakeIntegrator fFake{fDir / "input", fDir / "output"};
  ScopedWait fWait{[this](std::uint32_t ms) {
    fElapsedMs += ms;
    fFake.Poll();
  }};
  std::int32_t fSession = 4711;
  std::vector<std::string> fLog;
  TKespIntegrador fIntegrador;
};

}  // namespace velnor::test
