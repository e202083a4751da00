#pragma once

// A second user of the machine, for the tests run as root: the user "nobody",
// whose runs are made through setpriv.

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace velnor::test {

inline constexpr uid_t kNobody = 65534;

// What runs a command as nobody, put before it.
inline constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// What a test that needs nobody tells when it cannot be had.
// What a test that needs root says when run otherwise, before what it needs root for.
inline constexpr const char* kRootNeeded = "needs root (run the tests as root, as CI does) ";

inline constexpr const char* kSecondUserNeeded =
    "needs root and the user nobody (uid 65534) through setpriv (util-linux): run the tests as root, as CI does";

// Whether runs can be made as nobody here: as root, with setpriv.
inline bool CanRunAsNobody() {
  return ::geteuid() == 0 && std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") == 0;
}

// The folder and everything in it, links included, given to nobody.
inline void GiveToNobody(const std::filesystem::path& folder) {
  ::lchown(folder.c_str(), kNobody, kNobody);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    ::lchown(entry.path().c_str(), kNobody, kNobody);
}

}  // namespace velnor::test
