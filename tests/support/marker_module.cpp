// A library that does its harm the moment it is loaded, as another user's
// PKCS #11 module would: its constructor appends a line to the file that
// VELNOR_MODULE_MARKER names, as whoever loaded it. It is no PKCS #11 module
// (it has no C_GetFunctionList), so a program that loads it then fails to use
// it; the marker says it ran all the same.

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void WriteMarker() {
  const char* path = std::getenv("VELNOR_MODULE_MARKER");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fputs("carregado\n", file);
    std::fclose(file);
  }
}

}  // namespace
