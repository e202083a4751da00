#pragma once

// A shared library the program loads when one of its functions is first called
// rather than at start: a run that never uses it never pays for loading it, nor
// for the symbol lookups its presence adds to every other library's. The
// program (or its printing library) defines each function it uses of such a
// library (the *_on_demand.cpp files beside this one, linked into them only) as
// a call through the address the library gives on first use; the linker then
// records no need of the library. The library is loaded local to itself: its own dependencies stay
// out of every other library's lookups.

#include <atomic>

namespace velnor {

class OnDemandLibrary {
 public:
  // `soname`: the file the system's loader finds ("libcurl.so.4").
  explicit constexpr OnDemandLibrary(const char* soname) : soname_(soname) {}

  // The address of the function, the library loaded on the first call. Raises
  // std::runtime_error with a Portuguese message when the library cannot be
  // loaded or lacks the function.
  void* Function(const char* name);

 private:
  const char* soname_;
  std::atomic<void*> handle_{nullptr};
};

}  // namespace velnor

// Defines the library's function `name`, declared by its header with these
// parameters, as a call through the address the library gives on first use.
// A definition that differs from the header's declaration does not compile.
#define VELNOR_ON_DEMAND(library, name, parameters, arguments)                                 \
  extern "C" auto name parameters -> decltype(name arguments) {                                \
    static const auto function = reinterpret_cast<decltype(&name)>(library.Function(#name)); \
    return function arguments;                                                                 \
  }
