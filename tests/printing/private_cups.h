/*
 * Runs a throwaway cupsd for the lifetime of one object. The constructor writes the configuration
 * and a backend script into a temporary directory, spawns the daemon, waits for its socket and
 * adds the queue with lpadmin. A test checks ready(), prints to kQueue and then calls
 * WaitForJob(). CUPS_SERVER belongs to the whole process, so two objects must not overlap: the
 * first one destroyed would unset it for the other.
 */
#pragma once

// A CUPS scheduler of the test's own: its own server root and socket, and a
// raw queue whose backend writes each job to a file. CUPS_SERVER points the
// process at it.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace velnor::test {

class PrivateCups {
 public:
  static constexpr const char* kQueue = "Velnor_Teste";

  PrivateCups() {
    const auto& d = dir_.path();
    for (const char* sub : {"spool", "cache", "state", "log", "out", "bin/backend"})
      std::filesystem::create_directories(d / sub);
    std::filesystem::permissions(d / "out", std::filesystem::perms::all);
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", d / "bin/daemon");
    std::filesystem::create_directory_symlink("/usr/lib/cups/filter", d / "bin/filter");
    Write("cupsd.conf", "Listen " + Socket() +
                            "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Spool, cache, state and logs all lie in the temporary directory, so nothing is shared with
    // an installed scheduler.
    Write("cups-files.conf",
          "ServerRoot " + d.string() + "\nServerBin " + (d / "bin").string() + "\nRequestRoot " +
              (d / "spool").string() + "\nCacheDir " + (d / "cache").string() + "\nStateDir " +
              (d / "state").string() + "\nErrorLog " + (d / "log/error_log").string() + "\nAccessLog " +
              (d / "log/access_log").string() + "\nPageLog " + (d / "log/page_log").string() + "\nPrintcap " +
              (d / "printcap").string() + "\n");
    // CUPS runs a backend without arguments to list devices, hence the echoed line. For a job the
    // sixth argument is the file name, and without it the data comes on stdin. The output is
    // renamed from ".part" only when complete, so WaitForJob() cannot see half a file.
    Write("bin/backend/capture",
          "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
          "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"${DEVICE_URI#capture:}.part\" && "
          "mv \"${DEVICE_URI#capture:}.part\" \"${DEVICE_URI#capture:}\"\n");
    ::chmod((d / "bin/backend/capture").c_str(), 0700);
    if (::access("/usr/sbin/cupsd", X_OK) != 0) return;
    const std::string conf = (d / "cupsd.conf").string(), files = (d / "cups-files.conf").string();
    // -f keeps cupsd in the foreground, so pid_ is the daemon itself, which the destructor can
    // signal and wait for.
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    // pid_ is unspecified after a failed spawn; zero keeps the destructor from signalling a
    // foreign process.
    if (::posix_spawn(&pid_, "/usr/sbin/cupsd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = 0;
      return;
    }
    ::setenv("CUPS_SERVER", Socket().c_str(), 1);
    // At most 100 waits of 50 ms, so five seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(Socket()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After -p, -E enables the queue and makes it accept jobs. The script strips the "capture:"
    // prefix again to get the path.
    const std::string command = "lpadmin -p " + std::string(kQueue) + " -E -v capture:" + JobFile().string() +
                                " -m raw >/dev/null 2>&1";
    ready_ = std::filesystem::exists(Socket()) && std::system(command.c_str()) == 0;
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::unsetenv("CUPS_SERVER");
  }

  bool ready() const { return ready_; }
  std::filesystem::path JobFile() const { return dir_.path() / "out/job.pdf"; }

  // Waits for the job's file; false after `seconds`.
  bool WaitForJob(int seconds = 10) const {
    // Twenty polls of 50 ms make a second, so the default of 10 gives 200 polls.
    for (int i = 0; i < seconds * 20; ++i) {
      if (std::filesystem::exists(JobFile())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string Socket() const { return (dir_.path() / "cups.sock").string(); }
  void Write(const char* name, const std::string& text) { std::ofstream(dir_.path() / name) << text; }

  TempDir dir_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace velnor::test
