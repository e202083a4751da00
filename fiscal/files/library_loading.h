#pragma once

// Shared libraries loaded at run time.

#include <string>
#include <string_view>

namespace velnor {

// Loads the library (it stays loaded) and takes the function's address; false with
// a null address when the library or the function is missing.
bool LoadDllFunction(std::string_view library, std::string_view function, void*& address);

// Releases a loaded library once; true when the name is empty or the library is
// not loaded.
bool UnloadDll(std::string_view library);

// "major.minor.release.build" from a shared library's versioned file name, links
// followed ("libxml2.so.2" -> "libxml2.so.2.9.14" gives "2.9.14.0"); empty when the
// name carries no version.
std::string GetFileVersionText(std::string_view fileName);

}  // namespace velnor
