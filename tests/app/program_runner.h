#pragma once

// Runs the built program as the business application does: from a program
// folder of its own, in a working folder, with no display and an environment of
// its own; every note document a run files is checked by xmlsec1.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

// An answer as every return file holds it: no empty first line, and every line
// end CR LF (no bare CR, no bare LF).
inline bool WellFormedAnswer(std::string_view answer) {
  if (answer.starts_with("\r") || answer.starts_with("\n")) return false;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == '\r' && (i + 1 == answer.size() || answer[i + 1] != '\n')) return false;
    if (answer[i] == '\n' && (i == 0 || answer[i - 1] != '\r')) return false;
  }
  return true;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The libraries the program loads from its folder: printing, and the windows.
inline constexpr const char* kProgramLibraries[] = {"libvelnor_printing.so", "libvelnor_windows.so"};

// A sanitized build's settings (suppressions, halting), for the program's runs,
// as NAME=value entries. A library a test preloads comes before the
// sanitizer's runtime, which is told not to refuse it. Under a tracer
// (`traced`), LeakSanitizer cannot stop the process to look for leaks, and
// looks for none.
inline std::vector<std::string> SanitizerEnvironment(bool traced = false) {
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* value = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + value;
  if (traced) asan += ":detect_leaks=0";
  std::vector<std::string> environment{asan};
  for (const char* name : {"LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  return environment;
}
// The same, for a command line.
inline std::string SanitizerSettings(bool traced = false) {
  std::string settings;
  for (const std::string& entry : SanitizerEnvironment(traced)) {
    const std::size_t equals = entry.find('=');
    settings += entry.substr(0, equals + 1) + "'" + entry.substr(equals + 1) + "' ";
  }
  return settings;
}

// Whether the tests and the program are built with a sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// How long a run may take before `timeout` ends it, as a command's prefix: a
// sanitized program runs several times slower.
inline constexpr const char* kRunLimit = kSanitizedBuild ? "timeout 60 " : "timeout 20 ";

// The build's schemas as a program folder links them: a copy every user can
// read, made once a test process, since the build may lie where the second
// user cannot reach (a clone in a home of mode 0700).
inline const std::filesystem::path& ProgramSchemas() {
  static const TempDir copy;
  static const std::filesystem::path schemas = [] {
    std::filesystem::copy(std::filesystem::path(VELNOR_EXECUTABLE).parent_path() / "Schemas", copy / "Schemas",
                          std::filesystem::copy_options::recursive);
    std::filesystem::permissions(copy.path(), std::filesystem::perms(0755));
    return copy / "Schemas";
  }();
  return schemas;
}

class ProgramRunner {
 public:
  ProgramRunner() {
    std::filesystem::copy_file(VELNOR_EXECUTABLE, program_ / "velnor");
    for (const char* library : kProgramLibraries)
      std::filesystem::copy_file(std::filesystem::path(VELNOR_EXECUTABLE).parent_path() / library,
                                 program_ / library);
    std::filesystem::create_directory(work_ / "config");
  }

  // What the program finds beside it: the schemas of the build and the test CA
  // in the authorities' folder "ICP-Brasil".
  void InstallSchemasAndTestCa() {
    std::filesystem::create_directory_symlink(ProgramSchemas(), program_ / "Schemas");
    std::filesystem::create_directory(program_ / "ICP-Brasil");
    std::filesystem::copy_file(TestPki().ca_cert, program_ / "ICP-Brasil" / "raiz.pem");
  }

  // Runs in `work_`; `timeout` ends a run that would wait for a user. With a
  // `pidFile`, the program's process id is written there first (a switch of
  // the fake authority may kill it at a chosen point).
  RunResult RunVelnor(const std::string& arguments, const std::string& environment = "",
                      const std::filesystem::path& pidFile = {}) {
    std::string program = "'" + (program_ / "velnor").string() + "' " + arguments;
    if (!pidFile.empty()) program = "sh -c \"echo \\$\\$ >'" + pidFile.string() + "'; exec " + program + "\"";
    return RunCommand(RunEnvironment(environment) + " " + kRunLimit + program);
  }

  // Runs the program `count` times, eight at a time, with `arguments` in which
  // "{}" stands for the run's number (0 to count - 1); the status is 0 when
  // every run ended with 0.
  RunResult RunVelnorEach(int count, const std::string& arguments, const std::string& environment = "") {
    return RunCommand("seq 0 " + std::to_string(count - 1) + " | " + RunEnvironment(environment) +
               " xargs -P 8 -I{} " + kRunLimit + "'" + (program_ / "velnor").string() + "' " + arguments);
  }

  TempDir program_;
  TempDir work_;

 private:
  // The environment every run gets, then `environment`.
  std::string RunEnvironment(const std::string& environment) const {
    return "env -i PATH=/usr/bin:/bin HOME='" + work_.path().string() + "' XDG_CONFIG_HOME='" +
           (work_ / "config").string() + "' XDG_DATA_HOME='" + (work_ / "data").string() +
           "' TZ=America/Sao_Paulo " + SanitizerSettings() + environment;
  }

  RunResult RunCommand(const std::string& runs) {
    const std::string command = "cd '" + work_.path().string() + "' && " + runs + " >'" +
                                (work_ / "out.txt").string() + "' 2>'" + (work_ / "err.txt").string() + "'";
    RunResult result;
    const std::map<std::filesystem::path, std::string> before = FiledNotes();
    const int raw = std::system(command.c_str());
    ExpectFiledNotesVerify(before);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadBytes(work_ / "out.txt");
    result.err = ReadBytes(work_ / "err.txt");
    std::filesystem::remove(work_ / "out.txt");
    std::filesystem::remove(work_ / "err.txt");
    return result;
  }

  // Every authorised note's document under the run's folders, by its bytes.
  std::map<std::filesystem::path, std::string> FiledNotes() const {
    namespace fs = std::filesystem;
    std::map<fs::path, std::string> notes;
    for (const fs::path& root : {work_.path(), program_.path()}) {
      std::error_code error;
      for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
           !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().ends_with("-ProcNFE.xml") || !it->is_regular_file(error)) continue;
        std::ifstream file(it->path(), std::ios::binary);
        notes[it->path()] = std::string(std::istreambuf_iterator<char>(file), {});
      }
    }
    return notes;
  }

  // Each document a run filed (new or changed since `before`) carries the
  // note's signature as signed: xmlsec1 verifies it against the test root.
  void ExpectFiledNotesVerify(const std::map<std::filesystem::path, std::string>& before) const {
    for (const auto& [path, bytes] : FiledNotes()) {
      if (const auto earlier = before.find(path); earlier != before.end() && earlier->second == bytes) continue;
      const std::string log = (work_ / "xmlsec-filed.log").string();
      const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                                  "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + path.string() +
                                  "' >'" + log + "' 2>&1";
      if (std::system(command.c_str()) != 0) ADD_FAILURE() << "filed note does not verify: " << path << "\n" << ReadBytes(log);
      std::filesystem::remove(log);
    }
  }
};

}  // namespace velnor::test
