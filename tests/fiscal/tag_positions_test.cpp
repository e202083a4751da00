#include "platform/xml/tag_positions.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fiscal/xml/leitor.h"
#include "platform/files/files.h"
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

  // A name followed by more of the tag: the text after the name must follow.
  tags.Refresh(text);
  EXPECT_EQ(tags.First("a k='2'", "> :", 0, text.size()), 12u);
  EXPECT_EQ(tags.First("a k='2'", ">", 13, text.size()), npos);
  EXPECT_EQ(tags.First("a k='2'", ">", 0, 20), npos);
  EXPECT_EQ(tags.First("a k='2'", ">", 0, 21), 12u);
  EXPECT_EQ(tags.First("a k='2", "> :", 0, text.size()), npos);
  EXPECT_EQ(tags.First("a k", "> :", 0, text.size()), npos);
  EXPECT_EQ(tags.First("a:x", ">", 0, text.size()), 0u);
  EXPECT_EQ(tags.First("/a:x", ">", 0, text.size()), 6u);

  for (const char* name : {"det", "det nItem", "ds:Signature", "a>b"})
    EXPECT_TRUE(TagPositions::Indexable(name)) << name;
  for (const char* name : {"", " det", ":a", ">"}) EXPECT_FALSE(TagPositions::Indexable(name)) << name;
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

// Tags a plain search finds in odd places, padded with `pad` to `size` bytes.
std::string TrickyText(std::size_t size, const std::string& pad) {
  std::string tricky =
      "<r><a:x>1</a:x><a >2</a><a>3</a><ab>4</ab><c>5</c:y><d><d>6</d></d><e<e>7</e>"
      "</f><f>8</f><g>9</g><g k='1'>10</g><g>11</g></g:z><h>unclosed<i></i ><j:k>12</j:k>";
  while (tricky.size() < size) tricky += pad;
  return tricky + "</r>";
}

// Cutting groups of level 1 out of a large document through its tags gives
// what the plain search of level 2 gives from the same text, for every name in
// it and some absent, first to fourth occurrence.
TEST(TagPositions, LargeDocumentsCutTheGroupsAPlainSearchCuts) {
  std::vector<std::string> documents{TrickyText(6000, "<pad>" + std::string(100, 'x') + "</pad>")};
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

// Groups of the levels below 1 are cut through the tags of the level-1 group
// they lie in. Any run of cuts, at any level, after groups of other levels
// were cut or missed, gives the groups and fields a plain search of each
// parent's text gives.
TEST(TagPositions, DeeperGroupsCutAsAPlainSearchOfTheirParentCuts) {
  std::vector<std::string> documents{"<top>" + TrickyText(1500, "<pad><a>x</a>" + std::string(40, 'x') + "</pad>") +
                                     "</top>"};
  for (const char* sample : {"nfe_layout4_com_prot.xml", "nfce_com_qrcode.xml"})
    documents.push_back(*ReadFileBytes(test::SamplesDir() / sample));

  // What a search of `parent`'s own text cuts.
  const auto plainCut = [](const std::string& parent, const std::string& name, const std::string& closing,
                           int item) {
    TLeitor plain;
    plain.Arquivo = parent;
    return plain.rExtrai(1, name, closing, item);
  };
  std::mt19937 random(88);
  for (const std::string& document : documents) {
    const std::set<std::string> found = NamesIn(document);
    std::vector<std::string> names(found.begin(), found.end());
    // Names the tags cannot look up: the plain search cuts them.
    names.insert(names.end(), {"absent", "g k='1'", "a:x", "det nItem=\"2\""});
    const auto any = [&] { return names[random() % names.size()]; };
    TLeitor r;
    r.Arquivo = document;
    // The text each level holds, as the reader should hold it.
    std::array<std::string, 6> levels{document};
    for (int step = 0; step < 3000; ++step) {
      // Mostly deeper levels, and now and then a new group of level 1.
      const int level = step % 40 == 0 ? 1 : 2 + static_cast<int>(random() % 4);
      // Mostly a name its parent holds.
      const std::set<std::string> inParent = NamesIn(levels[level - 1]);
      std::string name = any();
      if (level > 1 && !inParent.empty() && random() % 8 != 0)
        name = *std::next(inParent.begin(), static_cast<long>(random() % inParent.size()));
      const std::string closing = random() % 4 == 0 ? any() : std::string();
      const int item = 1 + static_cast<int>(random() % 3);
      SCOPED_TRACE(std::to_string(step) + ": " + std::to_string(level) + " " + name + " / " + closing + " #" +
                   std::to_string(item));
      const std::string expected = plainCut(levels[level - 1], name, closing, item);
      ASSERT_EQ(r.rExtrai(level, name, closing, item), expected);
      ASSERT_EQ(r.Grupo, expected);
      if (expected.empty()) continue;
      levels[level] = expected;
      TLeitor given;
      given.Grupo = expected;
      std::set<std::string> fields = NamesIn(expected);
      fields.insert(any());
      for (const std::string& field : fields)
        ASSERT_EQ(r.rCampo(tcStr, field).AsText(), given.rCampo(tcStr, field).AsText()) << field;
    }
  }
}

// A group whose start tag has a blank is cut by the plain search; the groups
// cut from it still lie where that search puts them.
TEST(TagPositions, GroupsBelowOneThePlainSearchCutStayInPlace) {
  TLeitor r;
  r.Arquivo = *ReadFileBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  // Each level's fields read first, so that the next level takes its tags.
  ASSERT_FALSE(r.rExtrai(1, "NFe").empty());
  EXPECT_EQ(r.rCampo(tcStr, "cUF").AsText(), "29");
  ASSERT_FALSE(r.rExtrai(2, "infNFe").empty());
  EXPECT_EQ(r.rCampo(tcStr, "nNF").AsText(), "165439");
  const std::string det = r.rExtrai(3, "det nItem=\"2\"", "det", 2);
  ASSERT_FALSE(det.empty());
  EXPECT_EQ(r.rCampo(tcStr, "cUF").AsText(), "");
  TLeitor plain;
  plain.Arquivo = det;
  for (const char* name : {"prod", "imposto"}) {
    const std::string expected = plain.rExtrai(1, name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(r.rExtrai(4, name), expected);
    TLeitor given;
    given.Grupo = expected;
    for (const std::set<std::string> fields = NamesIn(expected); const std::string& field : fields)
      EXPECT_EQ(r.rCampo(tcStr, field).AsText(), given.rCampo(tcStr, field).AsText()) << field;
  }
  plain.Arquivo = r.rExtrai(4, "imposto");
  const std::string icms = plain.rExtrai(1, "ICMS");
  ASSERT_FALSE(icms.empty());
  EXPECT_EQ(r.rExtrai(5, "ICMS"), icms);
}

// The groups and fields a run of cuts gives, level by level: what each cut
// and each field read returned, one per line.
std::string ReadItemAsText(TLeitor& r) {
  std::string out;
  const auto cut = [&](int level, const std::string& name, const std::string& closing = "") {
    out += std::to_string(level) + " " + name + ": " + r.rExtrai(level, name, closing) + "\n";
    for (const char* field : {"cProd", "vProd", "CST", "vBC", "pICMS", "infAdProd", "nItem"})
      out += std::string(field) + "=" + r.rCampo(tcStr, field).AsText() + "\n";
  };
  cut(1, "det nItem=\"2\"", "det");
  cut(2, "prod");
  cut(2, "imposto");
  cut(3, "ICMS");
  cut(4, "ICMS60");
  cut(3, "PIS");
  cut(1, "det");
  cut(2, "prod");
  cut(1, "prod");
  cut(2, "cProd");
  return out;
}

// An Arquivo said to lie in the document cut last reads as its own text
// would, whether the hint is right or wrong: a wrong one, or an Arquivo changed
// after it, only costs the search.
TEST(TagPositions, AnArquivoInTheDocumentReadsAsItsOwnText) {
  const std::string document = *ReadFileBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  const std::size_t at = document.find("<det nItem=\"2\"");
  ASSERT_NE(at, npos);
  const std::size_t end = document.find("</det>", at) + 6;
  const std::string item = document.substr(at, end - at);
  std::string changed = item;
  changed[changed.find("<prod>") + 1] = 'P';
  struct Case {
    std::string arquivo;
    std::size_t skipped;
    std::size_t at;
  };
  const Case cases[] = {
      {"Item " + item, 5, at},
      {item, 0, at},
      {"Item " + item + "</det>", 5, at},
      {"Item " + item, 5, at + 1},
      {"Item " + item, 5, at - 1},
      {"Item " + item, 4, at},
      {"<tem " + item, 5, at},
      {"Item<" + item.substr(1), 5, at + 1},
      {"Item " + changed, 5, at},
      {"Item " + item, 5000000, at},
      {"Item " + item, 5, document.size()},
      {"Item " + item, 5, npos},
      {"Item " + document.substr(at), 5, at},
      {"Item " + document.substr(at) + "x", 5, at},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arquivo.substr(0, 40) + " / " + std::to_string(c.skipped) + " @ " + std::to_string(c.at));
    TLeitor plain;
    plain.Arquivo = c.arquivo;
    TLeitor hinted;
    hinted.Arquivo = document;
    ASSERT_FALSE(hinted.rExtrai(1, "ide").empty());
    hinted.Arquivo = c.arquivo;
    hinted.ArquivoLiesIn(c.skipped, c.at);
    EXPECT_EQ(ReadItemAsText(hinted), ReadItemAsText(plain));
  }
}

// A kept Arquivo is indexed once while it keeps its storage and size; any
// other text, a large one in between included, and any text once the keeping
// ends, is cut as its own text.
TEST(TagPositions, AKeptArquivoIsCheckedAgainWhenItMovesOrEnds) {
  const std::string document = TrickyText(6000, "<pad>" + std::string(100, 'x') + "</pad>");
  std::string other = document;
  other.replace(other.find("<g>9</g>"), 8, "<g>0</g>");
  const auto cutsAsPlain = [](TLeitor& r, const std::string& text) {
    TLeitor plain;
    plain.Arquivo = text;
    for (const char* name : {"g", "a", "pad", "absent"})
      for (int item = 1; item <= 2; ++item) {
        SCOPED_TRACE(std::string(name) + " #" + std::to_string(item));
        EXPECT_EQ(r.rExtrai(1, name, "", item), plain.rExtrai(1, name, "", item));
        EXPECT_EQ(r.rCampo(tcStr, "g").AsText(), plain.rCampo(tcStr, "g").AsText());
      }
  };
  TLeitor r;
  r.Arquivo = other;
  cutsAsPlain(r, other);
  r.Arquivo = document;
  {
    const TLeitor::ArquivoKept kept(r);
    cutsAsPlain(r, document);
    std::string out = std::move(r.Arquivo);
    r.Arquivo = other;
    cutsAsPlain(r, other);
    r.Arquivo += " ";
    cutsAsPlain(r, other + " ");
    r.Arquivo = std::move(out);
    cutsAsPlain(r, document);
  }
  // Written in place once no longer kept: same storage, same size.
  std::copy(other.begin(), other.end(), r.Arquivo.begin());
  cutsAsPlain(r, other);
}

}  // namespace
}  // namespace velnor
