#include "platform/on_demand/on_demand_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/base/errors.h"

namespace velnor {

void* OnDemandLibrary::Function(const char* name) {
  void* handle = handle_.load(std::memory_order_acquire);
  if (handle == nullptr) {
    // Two threads may both load it: the loader counts the second and hands the same library.
    handle = ::dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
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
