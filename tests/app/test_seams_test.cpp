// The table of test seams (platform/base/test_seams.h) is whole, found from the
// objects the build made: every VELNOR_ variable the program holds is a row
// and is held by the table's object alone; every setter the program defines
// (a function of the namespace named Set... or Observe... of one parameter)
// is a row, declared in the row's header; and the program's objects that call
// a setter are the one the row names, none for most.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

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

// "velnor::SetClock(std::function<double ()>)" -> "SetClock"; empty for
// anything but a function of the namespace itself named Set... or Observe...
// with one parameter.
std::string SetterName(const std::string& symbol) {
  // An override replaces what the program makes for one of its choices.
  static const std::regex kOverride(R"(velnor::(Override[A-Z][A-Za-z0-9]*)\((.+)\))");
  static const std::regex kSetter(R"(velnor::((Set|Observe)[A-Z][A-Za-z0-9]*)\((.+)\))");
  std::smatch match;
  if (std::regex_match(symbol, match, kOverride)) return match[1].str();
  if (!std::regex_match(symbol, match, kSetter)) return "";
  int depth = 0;
  for (const char c : match[3].str()) {
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth == 0) return "";
  }
  return match[1].str();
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

TEST(TestSeams, EverySetterIsARowAndIsSetInTheProgramOnlyWhereTheRowSays) {
  const auto functions = test::ProgramObjectFunctions();
  ASSERT_GE(functions.size(), 300u) << "the build's objects were not found";
  std::map<std::string, std::string> definedIn;
  for (const auto& [source, symbols] : functions)
    for (const std::string& symbol : symbols)
      if (const std::string name = SetterName(symbol); !name.empty()) definedIn[name] = source;
  ASSERT_FALSE(definedIn.empty()) << "no setter was found in the objects";

  std::map<std::string, const TestSeam*> rows;
  for (const TestSeam& seam : SetterSeams()) rows[std::string(seam.name)] = &seam;
  for (const auto& [name, source] : definedIn) EXPECT_TRUE(rows.count(name)) << name << " of " << source << " is no row";

  const auto references = test::ProgramObjectReferences();
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(definedIn.count(name)) << "a row the program does not define";
    EXPECT_NE(FileText(test::SourceDir() / row->in).find(name + "("), std::string::npos) << row->in;
    std::set<std::string> callers;
    for (const auto& [source, symbols] : references)
      for (const std::string& symbol : symbols)
        if (symbol.starts_with("velnor::" + name + "(") && source != definedIn[name]) callers.insert(source);
    const std::set<std::string> expected =
        row->setBy.empty() ? std::set<std::string>{} : std::set<std::string>{std::string(row->setBy)};
    EXPECT_EQ(callers, expected);
    EXPECT_EQ(row->setBy.empty(), row->why.empty());
  }
}

}  // namespace
}  // namespace velnor
