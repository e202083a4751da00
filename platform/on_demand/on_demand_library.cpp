#include "platform/on_demand/on_demand_library.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/base/process_limits.h"

namespace velnor {
namespace {

// Whether the loader failed for want of memory: the process's memory limit
// (ulimit -v) leaves no room to map the library.
bool OutOfAddressSpace(std::string_view reason) {
  if (reason.find("Cannot allocate memory") != std::string_view::npos) return true;
  return reason.find("failed to map segment") != std::string_view::npos && !AddressSpaceFree(std::size_t{64} << 20);
}

}  // namespace

void* OnDemandLibrary::Function(const char* name) {
  void* handle = handle_.load(std::memory_order_acquire);
  if (handle == nullptr) {
    // Two threads may both load it: the loader counts the second and hands the same library.
    handle = ::dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      if (reason != nullptr && OutOfAddressSpace(reason)) throw EOutOfMemory();
      throw EPlatformError(std::string("Não foi possível carregar a biblioteca ") + soname_ + ": " +
                               (reason ? reason : "erro desconhecido"));
    }
    handle_.store(handle, std::memory_order_release);
  }
  void* function = ::dlsym(handle, name);
  if (function == nullptr)
    throw EPlatformError(std::string("A biblioteca ") + soname_ + " não tem a função " + name);
  return function;
}

}  // namespace velnor
