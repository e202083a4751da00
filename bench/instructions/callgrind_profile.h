#pragma once

// The instruction counts of a callgrind output file: the whole run's and each
// object's own (the instructions of its functions, not of what they call).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace velnor::bench {

struct CallgrindProfile {
  std::uint64_t total = 0;
  // Object file name -> instructions executed in its own functions.
  std::map<std::string, std::uint64_t> selfByObject;

  // The own instructions of the objects whose file name starts with `prefix`
  // ("ld-linux" for the dynamic linker).
  std::uint64_t SelfOf(const std::string& prefix) const;
};

// Reads a file written with callgrind's default events (Ir only); raises
// EKespException when it cannot.
CallgrindProfile ReadCallgrindProfile(const std::filesystem::path& file);

}  // namespace velnor::bench
