/*
 * Finds the object files the build made for the program and asks nm which symbols each one needs
 * or defines. The build tree is walked once per query, and each object's path is turned back into
 * its source's path, which is the key of every map returned. The object paths go through a list
 * file to a single shell command, whose output is read back line by line and sorted by source. The
 * public queries differ only in the nm option and the kind letters they pass.
 */
#include "tests/app/program_objects.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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
  // The bound leaves at least one component after the ".dir" folder, so an object name is there to
  // read.
  for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
    if (parts[i] != "CMakeFiles" || !parts[i + 1].ends_with(".dir")) continue;
    const std::string target = parts[i + 1].substr(0, parts[i + 1].size() - 4);
    if (!ProgramTarget(target)) return "";
    fs::path source;
    for (std::size_t j = 0; j < i; ++j) source /= parts[j];
    // CMake writes a ".." of a source path as "__", so "a/CMakeFiles/velnor_x.dir/__/b/c.cpp.o"
    // becomes "a/../b/c.cpp.o", which normalises to "b/c.cpp.o".
    for (std::size_t j = i + 2; j < parts.size(); ++j) source /= parts[j] == "__" ? ".." : parts[j];
    std::string text = source.lexically_normal().string();
    return text.ends_with(".o") ? text.substr(0, text.size() - 2) : "";
  }
  return "";
}

}  // namespace

std::map<std::string, std::string> ProgramObjects() {
  std::map<std::string, std::string> objects;
  const fs::path build = VELNOR_BUILD_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(build)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".o") continue;
    const std::string relative = entry.path().lexically_relative(build).string();
    bool program = true;
    for (const char* folder : kNotTheProgram) program = program && !relative.starts_with(folder);
    const std::string source = program ? SourceOf(relative) : "";
    // A source compiled into several program targets keeps one object, the last the walk meets.
    if (!source.empty()) objects[source] = entry.path().string();
  }
  return objects;
}

std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return lines;
  std::string line;
  // An int, so that the byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

namespace {

// Source -> the symbols nm lists of its object with `options`, of the kinds
// `kinds` (" U ", " T " ...), demangled.
std::map<std::string, std::set<std::string>> ProgramObjectSymbols(const std::string& options,
                                                                  std::initializer_list<std::string_view> kinds) {
  std::map<std::string, std::set<std::string>> symbols;
  std::map<std::string, std::string> sourceOfObject;
  std::string list;
  for (const auto& [source, object] : ProgramObjects()) {
    sourceOfObject[object] = source;
    // Creates the empty set, so a source without matching symbols still appears in the result.
    symbols[source];
    list += object + '\n';
  }
  // GNU xargs runs nm once even on empty input, and nm without a file reads "a.out".
  if (list.empty()) return symbols;
  const fs::path listed = fs::path(VELNOR_BUILD_DIR) / ("program-objects" + options + ".txt");
  // The handle lives only for this statement: the list is flushed and closed before the command
  // reads it.
  if (std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(listed.c_str(), "w"), std::fclose); out)
    std::fwrite(list.data(), 1, list.size(), out.get());
  const std::string command = "xargs -d '\\n' nm -A -C " + options + " < '" + listed.string() + "' 2>/dev/null";
  for (const std::string& line : CommandLines(command)) {
    // "<object>:<value> <kind> <symbol>"
    const std::size_t mark = line.find(": ");
    // An undefined symbol has blanks for its value, hence ": "; a defined one reads "x.o:0000 T
    // velnor::F()", where the first colon ends the path.
    const std::size_t colon = mark == std::string::npos ? line.find(':') : mark;
    for (const std::string_view kind : kinds) {
      const std::size_t at = colon == std::string::npos ? std::string::npos : line.find(kind, colon);
      if (at == std::string::npos) continue;
      const auto found = sourceOfObject.find(line.substr(0, colon));
      if (found != sourceOfObject.end()) symbols[found->second].insert(line.substr(at + kind.size()));
      break;
    }
  }
  return symbols;
}

}  // namespace

std::map<std::string, std::set<std::string>> ProgramObjectReferences() {
  return ProgramObjectSymbols("-u", {" U "});
}

std::map<std::string, std::set<std::string>> ProgramObjectFunctions() {
  // Capital letters are global symbols; W takes in weak ones such as inline functions and template
  // instances.
  return ProgramObjectSymbols("--defined-only", {" T ", " W "});
}

std::map<std::string, std::set<std::string>> ProgramObjectData() {
  // B is zero-initialised data and D initialised data; read-only data (R) is not listed.
  return ProgramObjectSymbols("--defined-only", {" B ", " D "});
}

}  // namespace velnor::test
