// The table of test seams (platform/base/test_seams.h) is whole, found from the
// objects the build made: every VELNOR_ variable the program holds is a row
// and is held by the table's object alone; every seam the program defines (a
// function the tests call that keeps behaviour or a place in process-wide
// data) is a row, declared in the row's header, unless the program calls it
// itself; and the program's objects that call a row's setter are the one the
// row names, none for most.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/test_seams.h"
#include "tests/app/program_objects.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The C strings "VELNOR_..." an object holds.
std::set<std::string> VariableNames(const std::string& object) {
  constexpr std::string_view kPrefix = "VELNOR_";
  const std::string bytes = FileText(object);
  std::set<std::string> names;
  for (std::size_t at = bytes.find(kPrefix); at != std::string::npos; at = bytes.find(kPrefix, at + 1)) {
    std::size_t end = at + kPrefix.size();
    while (end < bytes.size() && (std::isupper(static_cast<unsigned char>(bytes[end])) ||
                                  std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '_'))
      ++end;
    if (end > at + kPrefix.size() && end < bytes.size() && bytes[end] == '\0' &&
        (at == 0 || !(std::isalnum(static_cast<unsigned char>(bytes[at - 1])) || bytes[at - 1] == '_')))
      names.insert(bytes.substr(at, end - at));
  }
  return names;
}

// The symbols the test programs' objects leave undefined, demangled.
std::set<std::string> TestReferences() {
  const std::filesystem::path tests = std::filesystem::path(VELNOR_BUILD_DIR) / "tests";
  std::set<std::string> symbols;
  const std::string command = "find '" + tests.string() + "' -name '*.o' -print0 | xargs -0 nm -A -C -u 2>/dev/null";
  for (const std::string& line : test::CommandLines(command))
    if (const std::size_t at = line.find(" U "); at != std::string::npos) symbols.insert(line.substr(at + 3));
  return symbols;
}

// The parameters of a demangled function, split at the top level.
std::vector<std::string> Parameters(const std::string& function) {
  std::vector<std::string> parameters;
  const std::size_t open = function.find('(');
  const std::size_t close = function.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return parameters;
  int depth = 0;
  std::string current;
  for (const char c : function.substr(open + 1, close - open - 1)) {
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth == 0) {
      parameters.push_back(current);
      current.clear();
    } else if (c != ' ' || !current.empty()) {
      current += c;
    }
  }
  parameters.push_back(current);
  return parameters;
}

// A parameter the function owns and may keep: behaviour (a std::function, a
// function pointer, a service held by a std::unique_ptr) or a place (a string),
// taken by value.
bool KeepsParameter(const std::string& function) {
  for (const std::string& parameter : Parameters(function)) {
    if (parameter.ends_with('&') || parameter.ends_with('*') || parameter.ends_with("const")) continue;
    if (parameter.starts_with("std::function<") || parameter.starts_with("std::unique_ptr<") ||
        parameter.starts_with("std::__cxx11::basic_string<") || parameter.find("(*)") != std::string::npos)
      return true;
  }
  return false;
}

// Whether the section holds data the program may change while it runs.
bool Mutable(std::string_view section) {
  for (const std::string_view prefix : {".data.rel.ro", ".rodata"})
    if (section.starts_with(prefix)) return false;
  for (const std::string_view prefix : {".bss", ".data", ".tbss", ".tdata"})
    if (section.starts_with(prefix)) return true;
  return false;
}

// The functions among `functions` of `object` whose code, or the code of the
// object's own functions they call, refers to process-wide data the program
// may change (a global or static object), read from objdump's listing.
std::set<std::string> ReachProcessWideData(const std::string& object, const std::set<std::string>& functions,
                                           const std::set<std::string>& globalData) {
  static const std::regex kSymbol(R"(^[0-9a-f]+ .{7} (\S+)\t[0-9a-f]+ (?:\.hidden )?(.+)$)");
  static const std::regex kStart(R"(^[0-9a-f]+ <(.+)>:$)");
  static const std::regex kCall(R"(\s(?:call|jmp)\s+[0-9a-f]+ <(.+?)(?:\+0x[0-9a-f]+)?>$)");
  static const std::regex kRelocation(R"(\sR_X86_64_\w+\s+(.+?)(?:[+-]0x[0-9a-f]+)?$)");
  std::set<std::string> data = globalData;
  std::map<std::string, std::vector<std::string>> bodies;
  std::vector<std::string>* body = nullptr;
  const std::string command = "objdump -drt -C --no-show-raw-insn '" + object + "' 2>/dev/null";
  for (const std::string& line : test::CommandLines(command)) {
    std::smatch match;
    if (std::regex_match(line, match, kStart)) {
      body = &bodies[match[1].str()];
    } else if (body != nullptr) {
      if (std::regex_search(line, match, kCall) || std::regex_search(line, match, kRelocation))
        body->push_back(match[1].str());
    } else if (std::regex_match(line, match, kSymbol) && Mutable(match[1].str())) {
      data.insert(match[2].str());
    }
  }
  std::map<std::string, bool> reaches;
  const std::function<bool(const std::string&)> reach = [&](const std::string& function) {
    if (const auto known = reaches.find(function); known != reaches.end()) return known->second;
    reaches[function] = false;  // a cycle adds nothing
    const auto code = bodies.find(function);
    if (code == bodies.end()) return false;
    for (const std::string& target : code->second)
      if (Mutable(target) || data.count(target) || (target != function && reach(target)))
        return reaches[function] = true;
    return false;
  };
  std::set<std::string> found;
  for (const std::string& function : functions)
    if (reach(function)) found.insert(function);
  return found;
}

// The seams the program holds, found by what they do: a function the program
// defines and the tests call, that takes behaviour or a place to keep and
// whose code reaches process-wide data the program may change.
struct FoundSeam {
  std::string source;  // where it is defined
  std::string symbol;
};
std::map<std::string, FoundSeam> FoundSeams() {
  const auto objects = test::ProgramObjects();
  const std::set<std::string> called = TestReferences();
  std::map<std::string, std::set<std::string>> candidates;
  for (const auto& [source, symbols] : test::ProgramObjectFunctions())
    for (const std::string& symbol : symbols)
      if (called.count(symbol) && KeepsParameter(symbol)) candidates[source].insert(symbol);
  std::set<std::string> globalData;
  for (const auto& [source, symbols] : test::ProgramObjectData())
    globalData.insert(symbols.begin(), symbols.end());
  std::map<std::string, FoundSeam> found;
  for (const auto& [source, functions] : candidates)
    for (const std::string& function : ReachProcessWideData(objects.at(source), functions, globalData)) {
      const std::string name = function.substr(0, function.find('('));
      found[name.substr(name.rfind("::") + 2)] = {source, function};
    }
  return found;
}

TEST(TestSeams, EveryVariableTheProgramHoldsIsARowReadByTheTableAlone) {
  const auto objects = test::ProgramObjects();
  ASSERT_GE(objects.size(), 300u) << "the build's objects were not found";
  std::map<std::string, std::set<std::string>> holders;
  for (const auto& [source, object] : objects)
    for (const std::string& name : VariableNames(object)) holders[name].insert(source);
  std::set<std::string> rows;
  for (const TestSeam& seam : EnvironmentSeams()) rows.insert(std::string(seam.name));
  std::set<std::string> found;
  for (const auto& [name, sources] : holders) found.insert(name);
  EXPECT_EQ(found, rows);
  for (const auto& [name, sources] : holders)
    EXPECT_EQ(sources, std::set<std::string>{"platform/base/test_seams.cpp"}) << name << " is read outside the table";

  // Each row names the source that reads it, through the table.
  const auto references = test::ProgramObjectReferences();
  for (const TestSeam& seam : EnvironmentSeams()) {
    SCOPED_TRACE(seam.name);
    EXPECT_TRUE(seam.setBy.empty()) << "the program sets no variable of its own environment";
    const auto reader = references.find(std::string(seam.in));
    ASSERT_NE(reader, references.end());
    const bool throughTable = seam.in == "platform/base/test_seams.cpp" ||
                              reader->second.count("velnor::TestSeamValue(velnor::EnvironmentSeam)") > 0;
    EXPECT_TRUE(throughTable) << seam.in;
  }
}

// A function found that is no row is the program's own when the program calls
// it too, outside its source: a registration the program makes at start (the
// event converters, which add a converter for a name not taken and replace
// none) or work it starts (StartInBackground). One only the tests call
// replaces the program's behaviour for them: a seam, to be a row.
TEST(TestSeams, EverySeamIsARowAndIsSetInTheProgramOnlyWhereTheRowSays) {
  ASSERT_GE(test::ProgramObjects().size(), 300u) << "the build's objects were not found";
  const std::map<std::string, FoundSeam> found = FoundSeams();
  ASSERT_FALSE(found.empty()) << "no seam was found in the objects";
  const auto references = test::ProgramObjectReferences();
  const auto programCallers = [&](const std::string& name) {
    std::set<std::string> callers;
    for (const auto& [source, symbols] : references)
      if (symbols.count(found.at(name).symbol) && source != found.at(name).source) callers.insert(source);
    return callers;
  };

  std::map<std::string, const TestSeam*> rows;
  for (const TestSeam& seam : SetterSeams()) rows[std::string(seam.name)] = &seam;
  for (const auto& [name, seam] : found) {
    if (rows.count(name)) continue;
    EXPECT_FALSE(programCallers(name).empty())
        << name << " of " << seam.source << " replaces process-wide behaviour for the tests alone and is no row";
  }

  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(found.count(name)) << "a row found to be no seam";
    EXPECT_NE(FileText(test::SourceDir() / row->in).find(name + "("), std::string::npos) << row->in;
    const std::set<std::string> callers = programCallers(name);
    const std::set<std::string> expected =
        row->setBy.empty() ? std::set<std::string>{} : std::set<std::string>{std::string(row->setBy)};
    EXPECT_EQ(callers, expected);
    EXPECT_EQ(row->setBy.empty(), row->why.empty());
  }
}

}  // namespace
}  // namespace velnor
