#include "tests/app/program_objects.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velnor::test {
namespace {

namespace fs = std::filesystem;

// The build's folders that hold no part of the program.
constexpr const char* kNotTheProgram[] = {"tests/", "tools/", "bench/", "fuzz/", "_deps/"};

// The program's targets are named velnor or velnor_*. Among them, the reader
// of the binding tables serves the generator of the binding classes, which runs
// at build time only.
bool ProgramTarget(const std::string& target) {
  return (target == "velnor" || target.starts_with("velnor_")) && target != "velnor_binding_tables";
}

// "platform/CMakeFiles/velnor_platform.dir/files.cpp.o" -> "platform/files/files.cpp";
// empty when the object is not the program's.
std::string SourceOf(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
    if (parts[i] != "CMakeFiles" || !parts[i + 1].ends_with(".dir")) continue;
    const std::string target = parts[i + 1].substr(0, parts[i + 1].size() - 4);
    if (!ProgramTarget(target)) return "";
    fs::path source;
    for (std::size_t j = 0; j < i; ++j) source /= parts[j];
    for (std::size_t j = i + 2; j < parts.size(); ++j) source /= parts[j] == "__" ? ".." : parts[j];
    std::string text = source.lexically_normal().string();
    return text.ends_with(".o") ? text.substr(0, text.size() - 2) : "";
  }
  return "";
}

}  // namespace

std::map<std::string, std::set<std::string>> ProgramObjectReferences() {
  std::map<std::string, std::set<std::string>> references;
  const fs::path build = VELNOR_BUILD_DIR;
  std::map<std::string, std::string> sourceOfObject;
  std::string list;
  for (const auto& entry : fs::recursive_directory_iterator(build)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".o") continue;
    const std::string relative = entry.path().lexically_relative(build).string();
    bool program = true;
    for (const char* folder : kNotTheProgram) program = program && !relative.starts_with(folder);
    const std::string source = program ? SourceOf(relative) : "";
    if (source.empty()) continue;
    sourceOfObject[entry.path().string()] = source;
    references[source];
    list += entry.path().string() + '\n';
  }
  if (list.empty()) return references;
  const fs::path listed = build / "program-objects.txt";
  if (std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(listed.c_str(), "w"), std::fclose); out)
    std::fwrite(list.data(), 1, list.size(), out.get());
  const std::string command = "xargs -d '\\n' nm -A -u -C < '" + listed.string() + "' 2>/dev/null";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return references;
  std::string line;
  for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    // "<object>:                 U <symbol>"
    const std::size_t mark = line.find(": ");
    const std::size_t undefined = line.find(" U ", mark == std::string::npos ? 0 : mark);
    if (mark != std::string::npos && undefined != std::string::npos) {
      const auto found = sourceOfObject.find(line.substr(0, mark));
      if (found != sourceOfObject.end()) references[found->second].insert(line.substr(undefined + 3));
    }
    line.clear();
  }
  return references;
}

}  // namespace velnor::test
