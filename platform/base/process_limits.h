#pragma once

// What the process's limits may do to a run: signals of its own writing, and
// the address space left under a memory limit.

#include <cstddef>
#include <new>
#include <string_view>

namespace velnor {

// A write to a pipe nobody reads (SIGPIPE) or past the file size limit
// (SIGXFSZ) fails as any write does (EPIPE, EFBIG) instead of ending the run.
// Called first thing at start.
void IgnoreSignalsOfOwnWriting();

// Whether `bytes` more of address space can be taken now: true without a
// memory limit (ulimit -v); under one, whether a reservation of that size is
// granted (it is given back at once).
bool AddressSpaceFree(std::size_t bytes);

inline constexpr std::string_view kOutOfMemoryMessage =
    "Memória insuficiente para a operação: o limite de memória do processo não a comporta";

// A failed allocation, told in Portuguese (kOutOfMemoryMessage).
class EOutOfMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return kOutOfMemoryMessage.data(); }
};

// Makes every failed allocation of the program's own raise EOutOfMemory.
// Called first thing at start.
void TellOutOfMemoryInPortuguese();

}  // namespace velnor
