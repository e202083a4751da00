#pragma once

// The program installed in a folder of its own (schemas, the test CA in
// "ICP-Brasil", settings choosing the test company's PFX file), run from a
// working folder by spawning it, as the business application does.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/base/kesp_exception.h"
#include "platform/text/windows1252.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

extern char** environ;

namespace velnor::bench {

using velnor::test::ReadBytes;
using velnor::test::WriteBytes;

class InstalledProgram {
 public:
  // `moreSettings`: lines of section "WebServices" and after, each with CR LF.
  explicit InstalledProgram(const std::string& moreSettings = "") {
    // VELNOR_BENCH_EXECUTABLE runs another build of the program (figures side by side).
    const char* other = std::getenv("VELNOR_BENCH_EXECUTABLE");
    const std::filesystem::path executable = other != nullptr && *other != '\0' ? other : VELNOR_EXECUTABLE;
    std::filesystem::copy_file(executable, program_ / "velnor");
    // The libraries the program loads from its folder, those it has.
    for (const char* name : {"libvelnor_printing.so", "libvelnor_windows.so"}) {
      const std::filesystem::path library = executable.parent_path() / name;
      if (std::filesystem::exists(library)) std::filesystem::copy_file(library, program_ / name);
    }
    std::filesystem::create_directory_symlink(
        std::filesystem::path(VELNOR_EXECUTABLE).parent_path() / "Schemas", program_ / "Schemas");
    std::filesystem::create_directory(program_ / "ICP-Brasil");
    std::filesystem::copy_file(velnor::test::TestPki().ca_cert, program_ / "ICP-Brasil" / "raiz.pem");
    const auto& pki = velnor::test::TestPki();
    WriteBytes(program_ / "VELNOR.INI",
               velnor::text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + work_.folder() +
                                        "\r\nArquivo_PFX=" + pki.company_pfx.string() +
                                        "\r\nSenha_Arq_PFX=" + pki.password +
                                        "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n" +
                                        moreSettings));
    WriteBytes(work_ / "entrada.txt", "01VERSAOVELNOR\r\n");
    // Settings written an hour ago, as those of an installation in use are.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, (program_ / "VELNOR.INI").c_str(), times, 0);
  }

  const velnor::test::TempDir& work() const { return work_; }

  // A file beside the program, as an installation keeps its logo there.
  void PutBesideProgram(const std::string& name, const std::string& bytes) { WriteBytes(program_ / name, bytes); }

  // One run; the return file's bytes. The run's own CPU time (user and system)
  // is kept in LastCpuSeconds(), apart from any peer it talked to. `under`
  // names a program (and its options) that runs the program, as valgrind does.
  std::string Run(const std::vector<std::string>& arguments, const std::vector<std::string>& under = {}) {
    std::vector<std::string> argv = under;
    argv.push_back((program_ / "velnor").string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw EKespException(std::string(raw[0]) + " não iniciou");
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    timespec ended{};
    clock_gettime(CLOCK_MONOTONIC, &ended);
    lastWall_ = static_cast<double>(ended.tv_sec - started.tv_sec) + (ended.tv_nsec - started.tv_nsec) / 1e9;
    lastCpu_ = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    lastPageFaults_ = usage.ru_minflt + usage.ru_majflt;
    lastPeakKilobytes_ = usage.ru_maxrss;
    return ReadBytes(work_ / "recibo.txt");
  }

  double LastCpuSeconds() const { return lastCpu_; }
  // The last run's time from spawn to exit, and the pages it faulted in.
  double LastWallSeconds() const { return lastWall_; }
  long LastPageFaults() const { return lastPageFaults_; }
  // The last run's peak resident memory, in KiB.
  long LastPeakKilobytes() const { return lastPeakKilobytes_; }

 private:
  static double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

  double lastCpu_ = 0;
  double lastWall_ = 0;
  long lastPageFaults_ = 0;
  long lastPeakKilobytes_ = 0;
  velnor::test::TempDir program_;
  velnor::test::TempDir work_;
};

}  // namespace velnor::bench
