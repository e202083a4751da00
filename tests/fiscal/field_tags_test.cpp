#include "platform/xml/tag_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>
#include <utility>

#include "fiscal/xml/leitor.h"

namespace velnor {
namespace {

constexpr std::size_t npos = std::string::npos;

TEST(FieldTags, FindsTheFirstTagOfANameWhateverItsCase) {
  TagPositions index;
  index.Refresh("<ICMS><icms00><vBC>1</vBC><VBC>2</VBC></icms00></ICMS>");
  EXPECT_EQ(index.Find("ICMS"), 0u);
  EXPECT_EQ(index.Find("ICMS00"), 6u);
  EXPECT_EQ(index.Find("VBC"), 14u);
  EXPECT_EQ(index.Find("/VBC"), 20u);
  EXPECT_EQ(index.Find("/ICMS"), 47u);
  EXPECT_EQ(index.Find("VICMS"), npos);
  // A start tag with attributes is no tag of the bare name.
  index.Refresh("<det nItem=\"1\"></det>");
  EXPECT_EQ(index.Find("DET"), npos);
  EXPECT_EQ(index.Find("DET NITEM=\"1\""), 0u);
  EXPECT_EQ(index.Find("/DET"), 15u);
  EXPECT_EQ(index.Find("A>B"), npos);
  // Each "<" before a ">" starts a name of its own.
  index.Refresh("<<<a>x</a>");
  EXPECT_EQ(index.Find("A"), 2u);
  EXPECT_EQ(index.Find("<A"), 1u);
  EXPECT_EQ(index.Find("<<A"), 0u);
  EXPECT_EQ(index.Find("/A"), 6u);
}

// A text of many tags, names repeated in either case: each name finds the
// first tag of its name.
TEST(FieldTags, ManyTagsFindTheFirstOfEachName) {
  std::string text = "<<<a>x</a><A>y</A><det nItem=\"1\"><b></b><a/>";
  for (int k = 0; k < 40; ++k) {
    const std::string name = std::string(1, static_cast<char>('c' + k % 7)) + std::to_string(k % 5);
    text += "<" + name + ">" + std::to_string(k) + "</" + (k % 2 ? name : std::string(1, 'C' + k % 7) + std::to_string(k % 5)) + ">";
  }
  text += "<unclosed";
  // The first "<" whose text up to the next ">" is the name, case ignored.
  const auto walk = [&](std::string_view name) {
    for (std::size_t open = text.find('<'); open != npos; open = text.find('<', open + 1)) {
      const std::size_t close = text.find('>', open + 1);
      if (close == npos) return npos;
      const std::string_view candidate = std::string_view(text).substr(open + 1, close - open - 1);
      if (candidate.size() == name.size() &&
          std::equal(name.begin(), name.end(), candidate.begin(), [](char n, char c) { return n == std::toupper(c); }))
        return open;
    }
    return npos;
  };
  TagPositions index;
  index.Refresh(text);
  std::vector<std::string> names{"A", "/A", "<A", "<<A", "DET NITEM=\"1\"", "B", "/B", "A/", "UNCLOSED", "Z9", ""};
  for (char c = 'C'; c < 'C' + 7; ++c)
    for (int d = 0; d < 5; ++d) names.insert(names.end(), {c + std::to_string(d), "/" + (c + std::to_string(d))});
  for (const std::string& name : names) EXPECT_EQ(index.Find(name), walk(name)) << name;
}

TEST(FieldTags, ATextOfTheSameLengthIsIndexedAgain) {
  TagPositions index;
  index.Refresh("<a>1</a>");
  index.Refresh("<b>1</b>");
  EXPECT_EQ(index.Find("A"), npos);
  EXPECT_EQ(index.Find("B"), 0u);
}

// One name written in either case, with attributes and without, read from
// every place on: each name finds the tag a walk of the text from there finds.
TEST(FieldTags, EveryPlaceFindsTheTagAWalkFromThereFinds) {
  const std::string text = "<a>1</a><A>2</A><a k='1'>3</a><b><a>4</A></b><A k='2'>5</a><a:x>6</a:x><ab>7</ab>"
                           "<A>8</a><a k='1'>9</A><a>10</a><B>11</b>";
  const auto walk = [&](std::string_view name, std::size_t from) {
    for (std::size_t open = text.find('<', from); open != npos; open = text.find('<', open + 1)) {
      const std::size_t close = text.find('>', open + 1);
      if (close == npos) return npos;
      const std::string_view candidate = std::string_view(text).substr(open + 1, close - open - 1);
      if (candidate.size() == name.size() &&
          std::equal(name.begin(), name.end(), candidate.begin(), [](char n, char c) { return n == std::toupper(c); }))
        return open - from;
    }
    return npos;
  };
  TagPositions index;
  index.Refresh(text);
  for (std::size_t from = 0; from < text.size(); ++from)
    for (const char* name : {"A", "/A", "A K='1'", "A K='2'", "B", "/B", "A:X", "/A:X", "AB", "/AB"})
      EXPECT_EQ(index.Find(name, from, text.size()), walk(name, from)) << name << " from " << from;
}

// A part's tags taken from the whole's are those the part's own search finds.
TEST(FieldTags, APartTakesTheTagsItsOwnSearchFinds) {
  const std::string whole = "<r><a x='1'><b>1</b><c>2</c></a><d>3<e</d>";
  TagPositions all;
  all.Refresh(whole);
  for (const auto& [offset, size] : {std::pair{3u, 30u}, {12u, 8u}, {13u, 7u}, {12u, 9u}, {33u, 9u}, {0u, 42u}}) {
    SCOPED_TRACE(whole.substr(offset, size));
    TagPositions own;
    own.Refresh(std::string_view(whole).substr(offset, size));
    for (const char* name : {"R", "A X='1'", "B", "/B", "C", "/C", "/A", "D", "E</D", "/D", "/R"})
      EXPECT_EQ(all.Find(name, offset, offset + size), own.Find(name)) << name;
  }
}

// The reader's levels: a group cut out of another reads its fields as the same
// text given as Grupo does.
TEST(FieldTags, AGroupCutOutOfAnotherReadsAsItsText) {
  TLeitor r;
  r.Arquivo = "<det><prod><cProd>7</cProd><vProd>1.00</vProd></prod><imposto><ICMS><CST>00</CST></ICMS>"
              "<vTotTrib>2</vTotTrib></imposto></det>";
  ASSERT_FALSE(r.rExtrai(1, "det").empty());
  EXPECT_EQ(r.rCampo(tcStr, "cProd").AsText(), "7");
  ASSERT_FALSE(r.rExtrai(2, "prod").empty());
  EXPECT_EQ(r.rCampo(tcStr, "vProd").AsText(), "1.00");
  EXPECT_EQ(r.rCampo(tcStr, "CST").AsText(), "");
  ASSERT_FALSE(r.rExtrai(2, "imposto").empty());
  EXPECT_EQ(r.rCampo(tcStr, "vTotTrib").AsText(), "2");
  ASSERT_FALSE(r.rExtrai(3, "ICMS").empty());
  EXPECT_EQ(r.rCampo(tcStr, "CST").AsText(), "00");
  EXPECT_EQ(r.rCampo(tcStr, "vTotTrib").AsText(), "");
  r.Grupo = "<CST>10</CST>";
  EXPECT_EQ(r.rCampo(tcStr, "CST").AsText(), "10") << "a group given by hand";
}

// The reader's field search, over groups that take each of its search paths.
TEST(FieldTags, FieldsReadTheSameThroughEverySearch) {
  TLeitor r;
  r.Grupo = "<a>1</a>";
  EXPECT_EQ(r.rCampo(tcStr, "a").AsText(), "1");
  r.Grupo = "<a>2</a>";
  EXPECT_EQ(r.rCampo(tcStr, "A").AsText(), "2") << "a group changed in place";

  r.Grupo = "<a k='1'>x</a><a>y</a>";
  EXPECT_EQ(r.rCampo(tcStr, "a").AsText(), "") << "the bare start tag comes after the end";
  r.Grupo = "<a k='1'>x</a>";
  EXPECT_EQ(r.rCampo(tcStr, "a").AsText(), "x");

  r.Grupo = "<ação>v</AÇÃO>";
  EXPECT_EQ(r.rCampo(tcStr, "Ação").AsText(), "v");

  const std::string filler(70000, ' ');
  r.Grupo = "<doc>" + filler + "<Tag>w</TAG><x>1</x></doc>";
  EXPECT_EQ(r.rCampo(tcStr, "tag").AsText(), "w");
  EXPECT_EQ(r.rCampo(tcStr, "absent").AsText(), "");
}

// A field as a plain search of the upper-cased group finds it: the content
// after the first "<TAG>" up to the first "</TAG>", after the last ">" before
// "</TAG>" when "<TAG>" is absent; empty when "<TAG>" comes after "</TAG>".
std::string FieldBySearch(const std::string& group, std::string tag) {
  std::string upper = group;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t closing = upper.find("</" + tag + ">");
  if (closing == npos) return "";
  const std::size_t start = upper.find("<" + tag + ">");
  if (start != npos && start > closing) return "";
  std::size_t begin = start + tag.size() + 2;
  if (start == npos) {
    const std::size_t last = upper.rfind('>', closing == 0 ? 0 : closing - 1);
    begin = last == npos || closing == 0 ? 0 : last + 1;
  }
  if (closing <= begin) return "";
  const std::string content = group.substr(begin, closing - begin);
  const std::size_t first = content.find_first_not_of(" \t\r\n");
  if (first == npos) return "";
  return content.substr(first, content.find_last_not_of(" \t\r\n") - first + 1);
}

// Groups cut level by level out of documents the tag index could misread
// (nested groups of one name, tags inside CDATA and comments, letter case,
// names that begin with another name, broken tags): every field reads as a
// search of the group's own text finds it. The filler makes the document and
// its first group large enough to be cut through their tags.
TEST(FieldTags, FieldsOfCutGroupsReadAsASearchOfTheirText) {
  const std::string filler = "<filler>" + std::string(5000, 'x') + "</filler>";
  struct Case {
    std::string body;
    std::vector<std::string> groups;  // cut at levels 1, 2, ...
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases{
      {"<a><b><a>inner</a><x>1</x></b><x>2</x></a>", {"a", "b"}, {"a", "x", "b"}},
      {"<obs><xTexto><![CDATA[<vBC>9</vBC>]]></xTexto><vBC>1</vBC></obs>", {"obs", "xTexto"}, {"vBC", "xTexto"}},
      {"<g><h><!-- <vBC>5</vBC> --><vBC>1</vBC></h></g>", {"g", "h"}, {"vBC"}},
      {"<g><h><VBC>1</vbc><vBc>2</VBC><Cst>3</CST></h></g>", {"g", "h"}, {"vBC", "vbc", "CST"}},
      {"<pag><detPag><vPag>1</vPag></detPag><det><vPag>2</vPag></det></pag>", {"pag", "det"}, {"vPag", "detPag"}},
      {"<pag><detPag><vPag>1</vPag></detPag><det><vPag>2</vPag></det></pag>", {"pag", "detPag"}, {"vPag"}},
      {"<g><h><vBC>1</vBC<x>2</x><vBC>3</vBC></h></g>", {"g", "h"}, {"vBC", "x"}},
      {"<g><h><a x='>'>1</a><b k=\"2\">2</b></h></g>", {"g", "h"}, {"a", "b"}},
      {"<g><h><a>1</g></h><a>2</a></g>", {"g", "h"}, {"a", "g"}},
      {"<g><h><i><c>1</c></i><c>2</c></h><c>3</c></g>", {"g", "h", "i"}, {"c"}},
      {"<g><h><c>1</c><</h><c>2</c></g>", {"g", "h"}, {"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TLeitor r;
    r.Arquivo = "<doc>" + filler + c.body + filler + "</doc>";
    for (std::size_t level = 1; level <= c.groups.size(); ++level) {
      SCOPED_TRACE(c.groups[level - 1]);
      const std::string group = r.rExtrai(static_cast<int>(level), c.groups[level - 1]);
      if (level == 1) r.rExtrai(1, c.groups[0]);  // the same group again, now indexed
      // One reading of the group for all its fields reads each as rCampo does.
      const TLeitor::GrupoReading reading(r);
      for (const std::string& field : c.fields) {
        EXPECT_EQ(r.rCampo(tcEsp, field).AsText(), FieldBySearch(r.Grupo, field)) << field;
        EXPECT_EQ(r.rCampo(tcEsp, field).AsText(), FieldBySearch(group, field)) << field;
        EXPECT_EQ(reading.rCampo(tcEsp, field).AsText(), FieldBySearch(group, field)) << field;
      }
    }
    // The whole document given by hand, and its last group.
    for (const std::string& given : {r.Arquivo, c.body}) {
      r.Grupo = given;
      const TLeitor::GrupoReading reading(r);
      for (const std::string& field : c.fields) {
        EXPECT_EQ(r.rCampo(tcEsp, field).AsText(), FieldBySearch(given, field)) << field;
        EXPECT_EQ(reading.rCampo(tcEsp, field).AsText(), FieldBySearch(given, field)) << field;
      }
    }
  }
}

// A level cut again makes the groups cut below it stale: a group cut out of
// such a stale group still reads its own text.
TEST(FieldTags, GroupsCutFromAStaleLevelReadTheirOwnText) {
  TLeitor r;
  const std::string filler = "<f>" + std::string(600, 'x') + "</f>";
  r.Arquivo = "<a>" + filler + "<b><c><v>1</v></c></b></a><z>" + filler + "<y>0</y><b><c><v>2</v></c></b></z>";
  ASSERT_FALSE(r.rExtrai(1, "a").empty());
  EXPECT_EQ(r.rCampo(tcStr, "v").AsText(), "1");
  ASSERT_FALSE(r.rExtrai(2, "b").empty());
  ASSERT_FALSE(r.rExtrai(1, "z").empty());
  EXPECT_EQ(r.rCampo(tcStr, "v").AsText(), "2");
  // Level 3 from the level 2 of the first group.
  ASSERT_FALSE(r.rExtrai(3, "c").empty());
  EXPECT_EQ(r.rCampo(tcStr, "v").AsText(), "1");
  ASSERT_FALSE(r.rExtrai(2, "b").empty());
  EXPECT_EQ(r.rCampo(tcStr, "v").AsText(), "2");
  EXPECT_TRUE(r.rExtrai(1, "absent").empty());
  ASSERT_FALSE(r.rExtrai(3, "c").empty());
  EXPECT_EQ(r.rCampo(tcStr, "v").AsText(), "2");
}

}  // namespace
}  // namespace velnor
