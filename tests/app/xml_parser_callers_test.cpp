// No object of the program calls libxml2's parser but the one parser of
// outside XML (platform/xml/outside_xml.cpp), with its refusals: found in the
// objects the build made, by the symbols each takes from libxml2.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/app/program_objects.h"

namespace velnor {
namespace {

// libxml2's ways into its parser: tree, push, reader, SAX and HTML parsers and
// their contexts. A schema's own files are read by the schema parser.
const std::regex kParserEntry(
    "(xml(Ctxt)?Read(Memory|File|Doc|Fd|IO)|xmlParse(Doc|Memory|File|Document|Chunk|InNodeContext|"
    "BalancedChunkMemory\\w*|ExternalEntity|CtxtExternalEntity)|xmlCreate\\w*ParserCtxt|xmlNewParserCtxt|"
    "xmlSAX\\w*Parse\\w*|xmlRecover\\w*|xmlReader(For|New)\\w*|html\\w*(Read|Parse)\\w*|xmlSecParse\\w*)");

TEST(XmlParserCallers, OnlyTheOutsideXmlParserCallsLibxml2sParser) {
  const auto objects = test::ProgramObjectReferences();
  ASSERT_GE(objects.size(), 300u) << "the build's objects were not found";
  ASSERT_TRUE(objects.count("app/main.cpp")) << "the program's own objects were not found";
  std::set<std::string> callers;
  for (const auto& [source, symbols] : objects)
    for (const std::string& symbol : symbols)
      if (std::regex_match(symbol, kParserEntry)) callers.insert(source);
  EXPECT_EQ(callers, std::set<std::string>{"platform/xml/outside_xml.cpp"});
}

}  // namespace
}  // namespace velnor
