// A tag the closing tags rule out must be one the reader finds no content for.

#include "nfe/reader/closing_tags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fiscal/xml/leitor.h"
#include "tests/nfe/reader/reader_test_support.h"

namespace velnor {
namespace {

// What the reader finds for `tag` in `group` as the current group, and as a
// group it cut itself.
std::string ContentAsGiven(const std::string& group, const std::string& tag) {
  TLeitor leitor;
  leitor.Grupo = group;
  return leitor.rCampo(tcEsp, tag).AsText();
}

std::string ContentOfCutGroup(const std::string& group, const std::string& tag) {
  TLeitor leitor;
  leitor.Arquivo = "<wrap>" + group + "</wrap>";
  if (!leitor.ExtraiGrupo(1, "wrap")) return "(not cut)";
  return leitor.rCampo(tcEsp, tag).AsText();
}

TEST(ClosingTags, NamedCases) {
  struct Case {
    const char* group;
    const char* tag;
    bool mayHold;
  };
  const Case cases[] = {
      {"<ICMS00><orig>0</orig><vBC>10.00</vBC></ICMS00>", "vBC", true},
      {"<ICMS00><orig>0</orig><vBC>10.00</vBC></ICMS00>", "vBCST", false},
      {"<ICMS00><orig>0</orig><vBC>10.00</vBC></ICMS00>", "pICMS", false},
      // Letter case is ignored, as the reader ignores it.
      {"<a><VBC>1</VBC></a>", "vBC", true},
      {"<a><vbc>1</vbc></a>", "VBC", true},
      // Empty and blank contents still close the tag.
      {"<a><vBC></vBC><pICMS> </pICMS></a>", "vBC", true},
      {"<a><vBC></vBC><pICMS> </pICMS></a>", "pICMS", true},
      {"<a><vBC/></a>", "vBC", false},
      // An opening tag alone gives no content.
      {"<a><vBC>1</a>", "vBC", false},
      // A closing tag with a blank is not the reader's "</vBC>".
      {"<a><vBC>1</vBC ></a>", "vBC", false},
      // A "</" inside another tag's text still names its tag.
      {"<a>x</y</vBC></a>", "vBC", true},
      {"<a>x</y</vBC></a>", "y</vBC", true},
      // Unterminated at the end.
      {"<a><vBC>1</vBC", "vBC", false},
      {"<a><vBC>1</vBC>", "vBC", true},
      // Tags it cannot judge may always be there.
      {"<a><vBC>1</vBC></a>", " vBC", true},
      {"<a><vBC>1</vBC></a>", "x>y", true},
      {"<a><vBC>1</vBC></a>", "ação", true},
      {"<a><vBC>1</vBC></a>", "", true},
      // A name that differs only inside shares the sketch bit of length and
      // outer letters: the names are compared.
      {"<a><vAbC>1</vAbC></a>", "vXbC", false},
      {"<a><vAbC>1</vAbC></a>", "vABC", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClosingTags(c.group).MayHold(c.tag), c.mayHold) << c.group << " / " << c.tag;
  }
}

TEST(ClosingTags, LargeTextsAndManyNamesMayHoldEverything) {
  std::string many = "<a>";
  for (int i = 0; i < 70; ++i) many += "<t" + std::to_string(i) + ">1</t" + std::to_string(i) + ">";
  many += "</a>";
  EXPECT_TRUE(ClosingTags(many).MayHold("absent"));
  std::string large = "<a><b>" + std::string(ClosingTags::kLargestText, 'x') + "</b></a>";
  EXPECT_TRUE(ClosingTags(large).MayHold("absent"));
  // Up to the limits the names are kept.
  EXPECT_FALSE(ClosingTags("<a><b>" + std::string(100, 'x') + "</b></a>").MayHold("absent"));
}

// Every element of the samples (and each with a closing tag removed) as a
// group, every tag name of the samples in three letter cases as a field: where
// the closing tags rule a tag out, the reader finds nothing.
TEST(ClosingTags, NeverRulesOutWhatTheReaderFinds) {
  std::vector<std::string> groups = {"", "<", "</", "</>", "<a></a>", "x</a>y</b"};
  std::set<std::string> names = {"absent", "ICMS", "a", "b"};
  for (const char* sample : {"nfe_layout4_com_prot.xml", "nfce_com_qrcode.xml"}) {
    const std::string text = test::Sample(sample);
    ASSERT_FALSE(text.empty()) << sample;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      const std::size_t nameEnd = text.find_first_of(" >/", at + 1);
      if (nameEnd == std::string::npos || text[at + 1] == '/' || text[at + 1] == '?') continue;
      const std::string name = text.substr(at + 1, nameEnd - at - 1);
      names.insert(name);
      const std::size_t close = text.find("</" + name + ">", at);
      if (close == std::string::npos || close - at > 2 * ClosingTags::kLargestText) continue;
      const std::string group = text.substr(at, close + name.size() + 3 - at);
      groups.push_back(group);
      // The same group without its first inner closing tag.
      const std::size_t inner = group.find("</");
      if (inner + name.size() + 3 < group.size())
        groups.push_back(group.substr(0, inner) + group.substr(group.find('>', inner) + 1));
    }
  }
  std::vector<std::string> tags;
  for (const std::string& name : names) {
    tags.push_back(name);
    std::string upper = name, lower = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    tags.push_back(upper);
    tags.push_back(lower);
  }

  int ruledOut = 0;
  int found = 0;
  for (const std::string& group : groups) {
    const ClosingTags closings(group);
    for (const std::string& tag : tags) {
      if (closings.MayHold(tag)) {
        found += !ContentAsGiven(group, tag).empty();
        continue;
      }
      ++ruledOut;
      EXPECT_EQ(ContentAsGiven(group, tag), "") << tag << " in " << group.substr(0, 200);
      EXPECT_EQ(ContentOfCutGroup(group, tag), "") << tag << " in " << group.substr(0, 200);
    }
  }
  // Neither answer is vacuous.
  EXPECT_GT(ruledOut, 10000);
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace velnor
