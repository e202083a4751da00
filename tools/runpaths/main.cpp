// velnor-runpaths <file>...: prints the run-path entries (DT_RUNPATH and
// DT_RPATH) of each ELF file, one "<file>\t<entry>" line each, and ends with
// status 1 when any entry is empty or relative: the dynamic loader reads those
// against the current folder, where anyone may have put a library. Only
// absolute folders and folders under $ORIGIN pass. Status 2 when a file is not
// an ELF file that can be read, or is refused as the program refuses a file a
// user names: a link, or another user's file in a folder others may write.

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/entered_folder.h"
#include "platform/files/named_file.h"

namespace {

// A program or library of any size the build makes.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

template <typename T>
std::optional<T> At(std::string_view bytes, std::uint64_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The texts of the run-path entries of an ELF64 file of this machine's byte
// order; nullopt when the file is not one or is cut short.
std::optional<std::vector<std::string>> RunPaths(std::string_view bytes) {
  const auto header = At<Elf64_Ehdr>(bytes, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  std::vector<std::string> paths;
  for (unsigned i = 0; i < header->e_shnum; ++i) {
    const auto section = At<Elf64_Shdr>(bytes, header->e_shoff + std::uint64_t{i} * header->e_shentsize);
    if (!section) return std::nullopt;
    if (section->sh_type != SHT_DYNAMIC) continue;
    const auto strings =
        At<Elf64_Shdr>(bytes, header->e_shoff + std::uint64_t{section->sh_link} * header->e_shentsize);
    if (!strings || strings->sh_offset > bytes.size()) return std::nullopt;
    for (std::uint64_t at = section->sh_offset; at + sizeof(Elf64_Dyn) <= section->sh_offset + section->sh_size;
         at += sizeof(Elf64_Dyn)) {
      const auto entry = At<Elf64_Dyn>(bytes, at);
      if (!entry) return std::nullopt;
      if (entry->d_tag == DT_NULL) break;
      if (entry->d_tag != DT_RUNPATH && entry->d_tag != DT_RPATH) continue;
      if (entry->d_un.d_val >= strings->sh_size || strings->sh_offset + entry->d_un.d_val >= bytes.size())
        return std::nullopt;
      const char* text = bytes.data() + strings->sh_offset + entry->d_un.d_val;
      const std::string_view value(text, strnlen(text, bytes.size() - (strings->sh_offset + entry->d_un.d_val)));
      // Entries are separated by ":"; "a::b" and a leading or trailing ":"
      // hold empty entries.
      for (std::size_t start = 0;;) {
        const std::size_t colon = value.find(':', start);
        paths.emplace_back(value.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
      }
    }
  }
  return paths;
}

bool Anchored(std::string_view entry) {
  for (std::string_view origin : {"$ORIGIN", "${ORIGIN}"})
    if (entry.starts_with(origin) && (entry.size() == origin.size() || entry[origin.size()] == '/')) return true;
  return entry.starts_with('/');
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    // Read as the program reads a file a user names: never through a link,
    // never another user's file in a folder others may write (told as refused).
    std::optional<std::vector<std::string>> paths;
    try {
      if (const std::optional<std::string> bytes = velnor::ReadNamedFile(argv[i], kLargestFile, "Arquivo"))
        paths = RunPaths(*bytes);
    } catch (const velnor::EFileNotRead&) {
      status = 2;
      continue;
    } catch (const std::exception& e) {
      std::cerr << argv[i] << ": " << e.what() << '\n';
      status = 2;
      continue;
    }
    if (!paths) {
      std::cerr << argv[i] << ": not a readable ELF64 file\n";
      status = 2;
      continue;
    }
    for (const std::string& entry : *paths) {
      std::cout << argv[i] << '\t' << entry << '\n';
      if (!Anchored(entry)) {
        std::cerr << argv[i] << ": empty or relative run-path entry \"" << entry << "\"\n";
        if (status == 0) status = 1;
      }
    }
  }
  return status;
}
