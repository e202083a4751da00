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

  // A name holding an ending character is found through what precedes it.
  tags.Refresh("<g k='2'>1</g><g k='1' >2</g><g k='1'>3</g><g:z k='1'>4</g:z>");
  EXPECT_EQ(tags.First("g k='1'", "> :", 0, 61), 29u);
  EXPECT_EQ(tags.First("g k='1'", " ", 0, 61), 14u);
  EXPECT_EQ(tags.First("g k='1'", ">", 0, 37), npos);
  EXPECT_EQ(tags.First("g k='1'", ">", 0, 38), 29u);
  EXPECT_EQ(tags.First("g k='1'", ">", 15, 61), 29u);
  EXPECT_EQ(tags.First("g:z k='1'", ">", 0, 61), 43u);
  EXPECT_EQ(tags.First("/g:z", ">", 0, 61), 55u);

  EXPECT_TRUE(TagPositions::Indexable("det"));
  EXPECT_TRUE(TagPositions::Indexable("det nItem"));
  for (const char* name : {"", "/", " det", ":x", ">", "/>"})
    EXPECT_FALSE(TagPositions::Indexable(name)) << name;
}

TEST(TagPositions, FindsTheFirstTagOfANameWhateverItsCase) {
  TagPositions tags;
  const auto first = [&](std::string_view name, bool closing = false) {
    return tags.FirstIgnoringCase(*TagPositions::AsciiKeyOf(name), closing, 0, tags.Text().size());
  };
  tags.Refresh("<ICMS><icms00><vBC>1</vBC><VBC>2</VBC></icms00></ICMS>");
  EXPECT_EQ(first("ICMS"), 0u);
  EXPECT_EQ(first("icms00"), 6u);
  EXPECT_EQ(first("VBC"), 14u);
  EXPECT_EQ(first("vbc", true), 20u);
  EXPECT_EQ(first("ICMS", true), 47u);
  EXPECT_EQ(first("VICMS"), npos);
  // A start tag with attributes or a prefix is no tag of the bare name.
  tags.Refresh("<det nItem=\"1\"></det><x:y>1</x:y>");
  EXPECT_EQ(first("DET"), npos);
  EXPECT_EQ(first("det", true), 15u);
  EXPECT_EQ(first("x"), npos);
  EXPECT_EQ(first("x", true), npos);
  // Each "<" before a ">" starts a name of its own.
  tags.Refresh("<<<a>x</a>");
  EXPECT_EQ(first("A"), 2u);
  EXPECT_EQ(first("<A"), 1u);
  EXPECT_EQ(first("<<A"), 0u);
  EXPECT_EQ(first("A", true), 6u);
  // A text of the same length is indexed anew.
  tags.Refresh("<a>1</a>");
  tags.Refresh("<b>1</b>");
  EXPECT_EQ(first("A"), npos);
  EXPECT_EQ(first("B"), 0u);

  for (const char* name : {"", "det nItem", "ds:Signature", "a>b", "ação"})
    EXPECT_FALSE(TagPositions::AsciiKeyOf(name)) << name;
}

// A part looked up through the whole text's tags finds what its own tags find.
TEST(TagPositions, APartFindsWhatItsOwnTagsFind) {
  const std::string whole = "<r><a x='1'><b>1</b><C>2</c></a><d>3<e</d>";
  TagPositions all;
  all.Refresh(whole);
  for (const auto& [offset, size] :
       {std::pair{3u, 30u}, {12u, 8u}, {13u, 7u}, {12u, 9u}, {33u, 9u}, {0u, 42u}, {20u, 4u}}) {
    SCOPED_TRACE(whole.substr(offset, size));
    TagPositions own, taken, ownWithPrefix;
    own.Refresh(std::string_view(whole).substr(offset, size));
    // A part given a prefix of its own takes its tags from the whole.
    taken.RefreshFromPart("Item ", all, offset, offset + size);
    ownWithPrefix.Refresh("Item " + whole.substr(offset, size));
    EXPECT_EQ(taken.Text(), ownWithPrefix.Text());
    for (const char* name : {"r", "a", "a x='1'", "/a", "b", "C", "/c", "d", "e</d", "/d", "/r"})
      EXPECT_EQ(taken.First(name, "> :", 0, size + 5), ownWithPrefix.First(name, "> :", 0, size + 5)) << name;
    for (const char* name : {"R", "A", "B", "c", "D", "E</D", "/B"}) {
      for (const bool closing : {false, true}) {
        const TagPositions::Key key = *TagPositions::AsciiKeyOf(name);
        const std::size_t inPart = all.FirstIgnoringCase(key, closing, offset, offset + size);
        EXPECT_EQ(inPart == npos ? npos : inPart - offset, own.FirstIgnoringCase(key, closing, 0, size))
            << name << (closing ? " closing" : "");
      }
    }
  }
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

// Texts with the cases a search by tags must get right: prefixes, attributes,
// names that end in ":" or hold "<", unclosed and repeated groups, CDATA,
// letter case, and whole documents.
std::vector<std::string> Documents() {
  std::string tricky =
      "<r><a:x>1</a:x><a >2</a><a>3</a><ab>4</ab><c>5</c:y><d><d>6</d></d><e<e>7</e>"
      "</f><f>8</f><g>9</g><g k='1'>10</g><g>11</g></g:z><h>unclosed<i></i ><j:k>12</j:k>"
      "<M>13</m><n><N>14</N><stop>15</stop><n>16</n></n><o k=\"1\">17</o><o>18</o>"
      "<p><![CDATA[<q>19</q>]]></p><s>\r\n 20 \r\n</s><t></t><u/><V>21</v></V>";
  std::string large = tricky;
  while (large.size() < 6000) large += "<pad>" + std::string(100, 'x') + "</pad>";
  tricky += "</r>";
  large += "</r>";
  std::vector<std::string> documents{tricky, large};
  for (const char* sample : {"nfe_layout4_com_prot.xml", "2017protocoled.xml", "nfce_com_qrcode.xml"})
    documents.push_back(*ReadFileBytes(test::SamplesDir() / sample));
  return documents;
}

// Groups cut through the tags, at every level, are those a plain search cuts
// out of the level above, for every name and some absent, first to fourth
// occurrence, closed by their own name or another.
TEST(TagPositions, GroupsAreCutAsAPlainSearchCutsThem) {
  for (const std::string& document : Documents()) {
    std::set<std::string> names = NamesIn(document);
    names.insert({"absent", "pa", "e<e", "det nItem=\"1\"", "g k='1'"});
    TLeitor r;
    r.Arquivo = document;
    for (const std::string& name : names) {
      for (const std::string& closing : {std::string(), name + "x", std::string("pad"), std::string("g")}) {
        for (int item = 1; item <= 4; ++item) {
          SCOPED_TRACE(name + " / " + closing + " #" + std::to_string(item));
          const std::string expected(CutGroupByText(document, name, closing.empty() ? name : closing, item));
          EXPECT_EQ(r.rExtrai(1, name, closing, item), expected);
          EXPECT_EQ(r.Grupo, expected);
        }
      }
      // The groups within a small one, and theirs.
      const std::string parent = r.rExtrai(1, name);
      if (parent.empty() || parent.size() > 2000) continue;
      for (const std::string& inner : NamesIn(parent)) {
        for (int item = 1; item <= 2; ++item) {
          SCOPED_TRACE(name + " > " + inner + " #" + std::to_string(item));
          const std::string group = r.rExtrai(2, inner, "", item);
          EXPECT_EQ(group, CutGroupByText(parent, inner, inner, item));
          if (group.empty() || item > 1) continue;
          for (const std::string& innermost : NamesIn(group)) {
            EXPECT_EQ(r.rExtrai(3, innermost), CutGroupByText(group, innermost, innermost, 1)) << innermost;
          }
          r.rExtrai(1, name);
        }
      }
    }
  }
}

// Fields read through the tags of the group they lie in read as a search of
// the group's text reads them: a group this large is searched as text.
TEST(TagPositions, FieldsAreFoundAsAPlainSearchFindsThem) {
  const std::string padding(70 * 1024, ' ');
  for (const std::string& document : Documents()) {
    const std::set<std::string> names = NamesIn(document);
    TLeitor indexed;
    indexed.Arquivo = document;
    TLeitor plain;
    for (const std::string& name : names) {
      for (int item = 1; item <= 2; ++item) {
        if (indexed.rExtrai(1, name, "", item).empty() || indexed.Grupo.size() > 4000) continue;
        const std::string group = indexed.Grupo;
        plain.Grupo = group + padding;
        std::set<std::string> fields = NamesIn(group);
        fields.insert({"absent", "A", "m", "v", "e<e", "det nItem=\"1\"", "o k=\"1\"", "a:x", ""});
        for (const std::string& field : fields) {
          for (const char* stop : {"", "stop", "absent", "N"}) {
            SCOPED_TRACE(name + " #" + std::to_string(item) + " > " + field + " until " + stop);
            EXPECT_EQ(indexed.rCampo(tcEsp, field, stop).AsText(), plain.rCampo(tcEsp, field, stop).AsText());
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velnor
