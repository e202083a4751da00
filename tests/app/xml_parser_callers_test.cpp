// No library of the program calls libxml2's parser but the one parser of
// outside XML (platform/xml/outside_xml.cpp), with its refusals: found in the
// libraries the build made, by the symbols each object takes from libxml2.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// libxml2's ways into its parser: tree, push, reader, SAX and HTML parsers and
// their contexts. A schema's own files are read by the schema parser.
const std::regex kParserEntry(
    "(xml(Ctxt)?Read(Memory|File|Doc|Fd|IO)|xmlParse(Doc|Memory|File|Document|Chunk|InNodeContext|"
    "BalancedChunkMemory\\w*|ExternalEntity|CtxtExternalEntity)|xmlCreate\\w*ParserCtxt|xmlNewParserCtxt|"
    "xmlSAX\\w*Parse\\w*|xmlRecover\\w*|xmlReader(For|New)\\w*|html\\w*(Read|Parse)\\w*|xmlSecParse\\w*)");

// The program's libraries under the build folder: the test support and the
// test tools are not the program.
std::vector<std::filesystem::path> ProgramLibraries() {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path build = VELNOR_BUILD_DIR;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(build)) {
    const std::filesystem::path& path = entry.path();
    const std::string relative = path.lexically_relative(build).string();
    if (!entry.is_regular_file() || path.extension() != ".a" || !path.filename().string().starts_with("libvelnor"))
      continue;
    if (relative.starts_with("tests/") || relative.starts_with("tools/")) continue;
    found.push_back(path);
  }
  return found;
}

// "library:object" of each object of the library that takes a parser entry.
std::set<std::string> ParserCallers(const std::filesystem::path& library) {
  std::set<std::string> callers;
  const std::string command = "nm -A -u '" + library.string() + "' 2>/dev/null";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return callers;
  char line[4096];
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    // "library.a:object.o:                 U symbol"
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string::npos) continue;
    const std::string symbol = text.substr(blank + 1);
    if (!std::regex_match(symbol, kParserEntry)) continue;
    const std::string where = text.substr(0, text.find(':', library.string().size() + 1));
    callers.insert(library.filename().string() + where.substr(library.string().size()));
  }
  return callers;
}

TEST(XmlParserCallers, OnlyTheOutsideXmlParserCallsLibxml2sParser) {
  const std::vector<std::filesystem::path> libraries = ProgramLibraries();
  ASSERT_GE(libraries.size(), 10u) << "the build's libraries were not found";
  std::set<std::string> callers;
  for (const std::filesystem::path& library : libraries) callers.merge(ParserCallers(library));
  EXPECT_EQ(callers, std::set<std::string>{"libvelnor_platform.a:outside_xml.cpp.o"});
}

}  // namespace
