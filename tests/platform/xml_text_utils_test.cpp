/*
 * Checks the text-level XML helpers, which work on strings without building a document: entities,
 * the declaration, the content of a tag and the removal of markup, along with version comparison
 * and line splitting. Most tests compare literal input with an exact result. Where a faster search
 * stands in for a simple one, the test computes the simple answer itself and requires the same
 * from the helper. Much of the input is malformed or not UTF-8, because these helpers must give a
 * defined result for it too.
 */
#include <gtest/gtest.h>

#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/version_compare.h"
#include "platform/text/xml_entities.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_tag_content.h"

namespace velnor {
namespace {

// A second argument of false escapes and true decodes.
TEST(XmlEntities, EncodingEscapesMarkupCharacters) {
  EXPECT_EQ(ConvertXmlEntities("a < b & \"c\" d'e > f", false, false),
            "a &lt; b &amp; &quot;c&quot; d&#39;e &gt; f");
  // Escaping does not look for entities already there, so running it twice escapes twice.
  EXPECT_EQ(ConvertXmlEntities("&lt;", false, false), "&amp;lt;");
  EXPECT_EQ(ConvertXmlEntities("A\xE7\xE3o", false, true), "Ação");  // always Windows-1252 bytes
}

TEST(XmlEntities, DecodingRunsInTheFixedOrder) {
  EXPECT_EQ(ConvertXmlEntities("&Ccedil;&atilde;o", true, true), "Ção");
  // Replacing "&amp;" first turns the text into "&lt;", which a later step turns into "<". One
  // call thus undoes two levels of escaping, and another order would leave "&lt;".
  EXPECT_EQ(ConvertXmlEntities("&amp;lt;", true, true), "<");  // "&amp;" is replaced first
  EXPECT_EQ(ConvertXmlEntities("&lt;a x=&quot;1&#39;&gt;&#45;&apos;", true, true), "<a x=\"1'>-'");
  EXPECT_EQ(ConvertXmlEntities("&Uuml;&uuml;&Eacute;&ecirc;&Otilde;&ocirc;", true, true), "ÜüÉêÕô");
  EXPECT_EQ(ConvertXmlEntities("&nbsp;&#233;", true, true), "&nbsp;&#233;");  // others stay
  EXPECT_EQ(ConvertXmlEntities("Ação &amp; cia", true, true), "Ação & cia");
  EXPECT_EQ(ConvertXmlEntities("A\xE7\xE3o", true, true), "Ação");   // not UTF-8: Windows-1252
  EXPECT_EQ(ConvertXmlEntities("A\xE7\xE3o", true, false), "Ação");
  EXPECT_EQ(ConvertXmlEntities("", true, true), "");
}

// The head must hold "encoding" with "utf-8" somewhere after it, in either case. The markup itself
// is not parsed, so a comment holding both words passes as well.
TEST(XmlDeclaration, DeclaredUtf8LooksAtTheFirst50Characters) {
  EXPECT_TRUE(IsXmlDeclaredUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));
  EXPECT_TRUE(IsXmlDeclaredUtf8("<?xml version='1.0' ENCODING='utf-8'?>"));
  EXPECT_FALSE(IsXmlDeclaredUtf8("<a>utf-8</a>"));
  EXPECT_FALSE(IsXmlDeclaredUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>utf-8</a>"));
  EXPECT_FALSE(IsXmlDeclaredUtf8("<!-- utf-8 --><?xml version=\"1.0\" encoding=\"x\"?>"));
  // Forty blanks leave ten characters of the declaration in the head, too few to reach "encoding".
  EXPECT_FALSE(IsXmlDeclaredUtf8(std::string(40, ' ') + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // Characters, not bytes: 20 accented letters still leave "encoding" inside.
  EXPECT_TRUE(IsXmlDeclaredUtf8(std::string("<!--ççççççççççç-->") + "encoding=\"utf-8\""));
}

// Compared letter by letter in either ASCII case, the head finds what a search
// of its lower-cased copy finds, whatever else it holds.
TEST(XmlDeclaration, DeclaredUtf8AsTheLowerCasedHeadSaysIt) {
  // The plain form of the rule, used as the reference: lower-case the first 50 characters, find
  // "encoding", then look for "utf-8" from there on.
  const auto lowerCased = [](std::string_view xml) {
    const std::string head = text::LowerCase(text::LeftChars(xml, 50));
    const std::size_t encoding = head.find("encoding");
    return encoding != std::string::npos && head.find("utf-8", encoding) != std::string::npos;
  };
  // The rows hold the words in the wrong order, with nothing between them, beside non-ASCII
  // letters or stray bytes, and across the 50-character limit: after 45 letters just "encod" is
  // left. Some literals are split after a hex escape because a following letter such as "e" would
  // be read as part of the escape.
  const std::string cases[] = {
      "<?xml version=\"1.0\" EnCoDiNg=\"Utf-8\"?>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"",
      "utf-8 encoding",
      "encodingutf-8",
      "ENCODING\xC3\x87UTF-8",
      "\xC3\x89NCODING=UTF-8",
      "\x80\xFF" "encoding=\xE2\x84\xAA utf-8",
      "\xE2\x84\xAA\xC4\xB0" "encoding utf\xE2\x80\x90" "8",
      std::string(45, 'x') + "encoding utf-8",
      std::string(40, '\xC3') + "encoding utf-8",
      "",
  };
  for (const std::string& xml : cases) EXPECT_EQ(IsXmlDeclaredUtf8(xml), lowerCased(xml)) << xml;
}

// The content keeps its bytes; what changes is the declaration, which is added when missing and
// replaced when it does not name UTF-8. Text that already declares it comes back the same.
TEST(XmlDeclaration, ConvertToUtf8ChangesOnlyTheDeclaration) {
  const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>";
  EXPECT_EQ(ConvertXmlToUtf8(declared), declared);
  EXPECT_EQ(ConvertXmlToUtf8("<a>ç</a>"), declared);
  EXPECT_EQ(ConvertXmlToUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç</a>"), declared);
  // The line break after the old declaration belongs to the content and stays.
  EXPECT_EQ(ConvertXmlToUtf8("<?xml version=\"1.0\"?>\r\n<a>ç</a>"),
            std::string(kUtf8XmlDeclaration) + "\r\n<a>ç</a>");
  // This instruction starts with the same five characters as a declaration but is not one, so it
  // is kept and the declaration goes before it.
  EXPECT_EQ(ConvertXmlToUtf8("<?xml-stylesheet href=\"a\"?><a/>"),
            std::string(kUtf8XmlDeclaration) + "<?xml-stylesheet href=\"a\"?><a/>");
  EXPECT_EQ(ConvertXmlToUtf8(""), kUtf8XmlDeclaration);
}

TEST(XmlDeclaration, ConvertFromUtf8RemovesTheDeclaration) {
  EXPECT_EQ(ConvertXmlFromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"), "<a>ç</a>");
  // The declaration promises UTF-8 but the byte does not fit it, so the text is read as
  // Windows-1252.
  EXPECT_EQ(ConvertXmlFromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE7</a>"), "<a>ç</a>");
  // Without a UTF-8 declaration nothing is removed or decoded.
  EXPECT_EQ(ConvertXmlFromUtf8("<?xml version=\"1.0\"?><a>ç</a>"), "<?xml version=\"1.0\"?><a>ç</a>");
}

// The view is what removing the declaration from the decoded text gives.
TEST(XmlDeclaration, ConvertFromUtf8AsAView) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string texts[] = {
      decl + "<a>\xC3\xA7</a>",
      decl + "<a>\xE7</a>",
      decl,
      decl + "\r\n<a>" + decl + "</a>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>",
      "<?pi x?>" + decl + "<a/>",
      " " + decl + "<a/>",
      "<a/>" + decl,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"",
      "<?xml version=\"1.0\"?><a/>",
      "<a>\xE7</a>",
      "",
  };
  for (const std::string& text : texts) {
    // Declared outside the call and fresh for each row, so that a result pointing into it stays
    // valid through the comparison and nothing is carried over.
    std::string converted;
    // The reference does the work in separate steps: decode, then remove the declaration, and both
    // only if UTF-8 is declared.
    const std::string expected = IsXmlDeclaredUtf8(text) ? RemoveXmlDeclaration(DecodeUtf8OrAnsi(text)) : text;
    EXPECT_EQ(ConvertXmlFromUtf8(text, converted), expected) << text;
    EXPECT_EQ(ConvertXmlFromUtf8(text), expected) << text;
  }
}

TEST(XmlDeclaration, GetRemoveAndAdd) {
  const std::string decl = "<?xml version=\"1.0\"?>";
  EXPECT_EQ(GetXmlDeclaration(decl + "<a/>"), decl);
  // The first "<?" that has a "?>" after it is taken, wherever it stands and whatever its name.
  EXPECT_EQ(GetXmlDeclaration("<a/><?pi x?>"), "<?pi x?>");
  EXPECT_EQ(GetXmlDeclaration("<a/>"), "");
  EXPECT_EQ(GetXmlDeclaration("<?xml version=\"1.0\""), "");
  EXPECT_EQ(GetXmlDeclaration("?<a>?<?pi?<b>?" "?>"), "<?pi?<b>?" "?>");
  // The question mark of the opening "<?" cannot also serve the closing "?>", so the match goes on
  // to the second one.
  EXPECT_EQ(GetXmlDeclaration("<?>?>"), "<?>?>");
  EXPECT_EQ(GetXmlDeclaration("a<?"), "");
  EXPECT_EQ(GetXmlDeclaration("a<?b?"), "");
  EXPECT_EQ(RemoveXmlDeclaration(decl + "<a>" + decl + "</a>"), "<a>" + decl + "</a>");
  // With true every declaration goes; by default just the first.
  EXPECT_EQ(RemoveXmlDeclaration(decl + "<a>" + decl + "</a>", true), "<a></a>");
  EXPECT_EQ(RemoveXmlDeclaration("<a/>"), "<a/>");
  EXPECT_EQ(AddXmlDeclarationIfMissing("<a/>", decl), decl + "<a/>");
  EXPECT_EQ(AddXmlDeclarationIfMissing(decl + "<a/>", "<?xml version=\"2\"?>"), decl + "<a/>");
  // The text offered is not a declaration in form, so nothing is added.
  EXPECT_EQ(AddXmlDeclarationIfMissing("<a/>", "xml version"), "<a/>");
}

// A name must match in full: "cep" passes over "cepx" and accepts attributes after the name. An
// empty result can mean an empty element, a missing one or one without an end, so it does not tell
// these apart.
TEST(XmlTagContent, FindsTheElementOfThatName) {
  const std::string xml =
      "<r><cepx>1</cepx><cep attr=\"a\">01001-000</cep><Cep>x</Cep><vazio></vazio></r>";
  EXPECT_EQ(ExtractXmlTagContent(xml, "cep"), "01001-000");
  // The third argument keeps the tags around the content, and the fourth ignores case.
  EXPECT_EQ(ExtractXmlTagContent(xml, "cep", true), "<cep attr=\"a\">01001-000</cep>");
  EXPECT_EQ(ExtractXmlTagContent(xml, "CEPX", false, true), "1");
  EXPECT_EQ(ExtractXmlTagContent(xml, "Cep"), "x");
  EXPECT_EQ(ExtractXmlTagContent(xml, "vazio"), "");
  EXPECT_EQ(ExtractXmlTagContent(xml, "ausente"), "");
  EXPECT_EQ(ExtractXmlTagContent(xml, ""), "");
  EXPECT_EQ(ExtractXmlTagContent("<cep>sem fim", "cep"), "");
  EXPECT_EQ(ExtractXmlTagContent("<cep", "cep"), "");
  // Found in the folded copy, copied from the original.
  EXPECT_EQ(ExtractXmlTagContent("<A><B>ç e Ç</B></A>", "b", false, true), "ç e Ç");
}

// The prefixed element does not count for a plain name, neither its start nor its end tag, so the
// second element's content is returned.
TEST(XmlTagContent, ClosingTagIsSearchedAfterTheStart) {
  EXPECT_EQ(ExtractXmlTagContent("<ns:cep>1</ns:cep><cep>2</cep>", "cep"), "2");
}

// The fifth argument allows a second search, for the name after a colon, when the plain name is
// not found. The prefix is then part of the end tag too, as "</ns2:cep>" here.
TEST(XmlTagContent, RetryWithTheNamespacePrefix) {
  const std::string xml = "<soap:Body><ns2:consultaCEPResponse><ns2:cep>01001000</ns2:cep>"
                          "</ns2:consultaCEPResponse></soap:Body>";
  EXPECT_EQ(ExtractXmlTagContent(xml, "cep"), "");
  EXPECT_EQ(ExtractXmlTagContent(xml, "cep", false, false, true), "01001000");
  EXPECT_EQ(ExtractXmlTagContent(xml, "Body", true, false, true), xml);
  // The prefix search is case-sensitive even when the tag is not.
  EXPECT_EQ(ExtractXmlTagContent(xml, "CEP", false, true, true), "");
  // No "<" stands before the colon, so there is no start tag to take a prefix from.
  EXPECT_EQ(ExtractXmlTagContent(":cep>1</x:cep>", "cep", false, false, true), "");
}

// Tags are tried in the order given, not in that of the document. "x" is missing and "a" holds
// blanks, which count as empty; "b" is found through its prefix and returned trimmed, so "c" does
// not matter.
TEST(XmlTagContent, FirstNonEmptyOfSeveralTags) {
  const std::string xml = "<env><a>  </a><ns:b> resultado </ns:b><c>outro</c></env>";
  EXPECT_EQ(ExtractFirstXmlTagContent({"x", "a", "b", "c"}, xml, false, true, true), "resultado");
  EXPECT_EQ(ExtractFirstXmlTagContent({"x", "a"}, xml), "");
  EXPECT_EQ(ExtractFirstXmlTagContent({}, xml), "");
}

// The search by the tag's name finds what a search for the whole end tag finds.
TEST(XmlTagContent, FindEndTagAsTheTextSearch) {
  // The first rows surround the real end tag, at 48, with near misses: the name after another tag,
  // inside a longer name, with a letter added and with a blank before ">". Starts 42 and 43 fall
  // inside the near miss just before it. Later rows start past the end, have no room for "</"
  // before the name, or search for an empty name.
  const struct {
    std::string_view xml;
    std::string_view tag;
    std::size_t from;
  } cases[] = {
      {"<NFe><a>NFe></a><refNFe>1</refNFe></NFex></NFe ></NFe></NFe>", "NFe", 0},
      {"<NFe><a>NFe></a><refNFe>1</refNFe></NFex></NFe ></NFe></NFe>", "NFe", 42},
      {"<NFe><a>NFe></a><refNFe>1</refNFe></NFex></NFe ></NFe></NFe>", "NFe", 43},
      {"</NFe>", "NFe", 0},
      {"</NFe>", "NFe", 1},
      {"</NFe>", "NFe", 6},
      {"</NFe>", "NFe", 7},
      {"NFe></NF", "NFe", 0},
      {"<a></></a>", "", 0},
      {"<a></a>", "a", 0},
      {"", "a", 0},
  };
  for (const auto& c : cases) {
    const std::string end = "</" + std::string(c.tag) + ">";
    // Both sides give npos when nothing is found, so the absent cases are compared as well.
    EXPECT_EQ(FindEndTag(c.xml, c.tag, c.from), c.xml.find(end, c.from)) << c.xml << " " << c.from;
  }
}

// A tag runs from the nearest "<" before a ">". In "a<b<c>d>e" just "<c>" is removed, and the
// outer signs stay as text. A "<" that is never closed also stays.
TEST(MarkupTags, RemoveMarkupTags) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<p>Olá <b>mundo</b></p>", "Olá mundo"},
      {"x < y e <b>z</b>", "x < y e z"},  // a stray "<" keeps the text after it
      {"a < b", "a < b"},
      {"<br/>fim <sem fechar", "fim <sem fechar"},
      {"a<b<c>d>e", "a<bd>e"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveMarkupTags(c.in), c.out) << c.in;
}

// Parts are compared one by one, and each difference adds or subtracts a power of ten by its
// place, the last part weighing 1. For 3.0.2 against 1.1.0 that is 100 - 10 + 1 = 91. Lower places
// together cannot outweigh a higher one, so the sign follows the first part that differs. Parts
// compare as numbers, which puts 10 after 9.
TEST(VersionCompare, CompareVersionTexts) {
  const struct {
    const char* a;
    const char* b;
    char sep;
    double expected;
  } cases[] = {
      {"1.0.10", "1.0.9", '.', 1},
      {"2.0", "10.0", '.', -10},
      {" 1.1.0 ", "1.1.0", '.', 0},
      {"1.1", "1.1.0", '.', 0},      // a missing part counts as zero
      {"1.1.1", "1.1", '.', 1},
      {"3.0.2", "1.1.0", '.', 100 - 10 + 1},  // every differing part counts
      {"1.0.2a", "1.0.2", '.', 1},   // not all digits: compared as text
      {"1,10", "1,9", ',', 1},
      {"1234567890", "1234567891", '.', 0},  // cut to nine digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersionTexts(c.a, c.b, c.sep), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(TextLines, SplitJoinAndDecode) {
  // All three kinds of line break are accepted, even mixed. A break at the end closes the last
  // line and does not open an empty one, while an empty line in the middle is kept.
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
  // Every line gets a break, the last included, so splitting the result gives the same list back.
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(DecodeTextBytes("S\xE3o"), "São");
  // The three-byte mark at the start is removed and the rest is read as UTF-8.
  EXPECT_EQ(DecodeTextBytes("\xEF\xBB\xBFS\xC3\xA3o"), "São");
}

}  // namespace
}  // namespace velnor
