/*
 * Turns process-wide limits into ordinary failures a caller can handle: failed writes, a typed
 * exception and a yes or no on address space.
 */
#include "platform/base/process_limits.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <csignal>

namespace velnor {

void IgnoreSignalsOfOwnWriting() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void TellOutOfMemoryInPortuguese() {
  // EOutOfMemory derives from std::bad_alloc, so handlers for that type still catch it.
  std::set_new_handler([] { throw EOutOfMemory(); });
}

bool AddressSpaceFree(std::size_t bytes) {
  rlimit limit{};
  // A limit that cannot be read counts as none.
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  // Reserved, not touched: only the address space is counted.
  void* reserved = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return false;
  ::munmap(reserved, bytes);
  return true;
}

}  // namespace velnor
