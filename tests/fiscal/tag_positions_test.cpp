#include "fiscal/xml/tag_positions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fiscal/xml/leitor.h"
#include "platform/files.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

constexpr std::size_t npos = std::string::npos;

TEST(TagPositions, FindsANameByTheFirstEndingThatOccurs) {
  TagPositions tags;
  //                 0         1         2         3         4
  //                 0123456789012345678901234567890123456789012345
  const std::string text = "<a:x>1</a:x><a k='2'>2</a><ab>3</ab><a>4</a>";
  tags.Refresh(text);
  EXPECT_EQ(tags.First("a", "> :", 0, text.size()), 36u);
  EXPECT_EQ(tags.First("a", " >", 0, text.size()), 12u);
  EXPECT_EQ(tags.First("a", ":", 0, text.size()), 0u);
  EXPECT_EQ(tags.First("/a", ">:", 0, text.size()), 22u);
  EXPECT_EQ(tags.First("ab", ">", 0, text.size()), 26u);
  EXPECT_EQ(tags.First("A", ">", 0, text.size()), npos) << "names keep their case";
  // The "<" at or after `from`, the ending before `to`.
  EXPECT_EQ(tags.First("a", ":", 1, text.size()), npos);
  EXPECT_EQ(tags.First("a", ">", 0, 38), npos);
  EXPECT_EQ(tags.First("a", ">", 0, 39), 36u);
  // A "<" inside a name belongs to it, and starts a name of its own.
  tags.Refresh("<e<e>8</e>");
  EXPECT_EQ(tags.First("e<e", ">", 0, 10), 0u);
  EXPECT_EQ(tags.First("e", ">", 0, 10), 2u);
  // A text of the same length is indexed anew.
  tags.Refresh("<f<f>8</f>");
  EXPECT_EQ(tags.First("e", ">", 0, 10), npos);
  EXPECT_EQ(tags.First("f", ">", 0, 10), 2u);

  EXPECT_TRUE(TagPositions::Indexable("det"));
  for (const char* name : {"", "det nItem", "ds:Signature", "a>b"})
    EXPECT_FALSE(TagPositions::Indexable(name)) << name;
}

// The names that follow a "<" in `text`, closing tags' names without the "/".
std::set<std::string> NamesIn(const std::string& text) {
  std::set<std::string> names;
  for (std::size_t open = text.find('<'); open != npos; open = text.find('<', open + 1)) {
    std::size_t end = open + 1;
    if (end < text.size() && text[end] == '/') ++end;
    const std::size_t stop = text.find_first_of("> :", end);
    if (stop != npos && stop > end) names.insert(text.substr(end, stop - end));
  }
  return names;
}

// Cutting groups of level 1 out of a large document through its tags gives
// what the plain search of level 2 gives from the same text, for every name in
// it and some absent, first to fourth occurrence.
TEST(TagPositions, LargeDocumentsCutTheGroupsAPlainSearchCuts) {
  std::string tricky =
      "<r><a:x>1</a:x><a >2</a><a>3</a><ab>4</ab><c>5</c:y><d><d>6</d></d><e<e>7</e>"
      "</f><f>8</f><g>9</g><g k='1'>10</g><g>11</g></g:z><h>unclosed<i></i ><j:k>12</j:k>";
  while (tricky.size() < 6000) tricky += "<pad>" + std::string(100, 'x') + "</pad>";
  tricky += "</r>";
  std::vector<std::string> documents{tricky};
  for (const char* sample : {"nfe_layout4_com_prot.xml", "2017protocoled.xml", "nfce_com_qrcode.xml"})
    documents.push_back(*ReadFileBytes(test::SamplesDir() / sample));

  for (const std::string& document : documents) {
    ASSERT_GE(document.size(), 4096u);
    std::set<std::string> names = NamesIn(document);
    names.insert({"absent", "pa", "e<e"});
    TLeitor indexed;
    indexed.Arquivo = document;
    // Level 2 cuts from the level-1 group, here the whole document wrapped.
    TLeitor plain;
    plain.Arquivo = "<wrapper>" + document + "</wrapper>";
    ASSERT_FALSE(plain.rExtrai(1, "wrapper").empty());
    for (const std::string& name : names) {
      for (const std::string& closing : {std::string(), name + "x", std::string("pad")}) {
        for (int item = 1; item <= 4; ++item) {
          SCOPED_TRACE(name + " / " + closing + " #" + std::to_string(item));
          const std::string expected = plain.rExtrai(2, name, closing, item);
          EXPECT_EQ(indexed.rExtrai(1, name, closing, item), expected);
          EXPECT_EQ(indexed.Grupo, expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velnor
