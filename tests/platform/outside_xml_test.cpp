// Answers and stored documents taken through the parser: what the text readers
// get back, and what is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"
#include "platform/xml/xml_node.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::xml {
namespace {

// Envelope spells this namespace out again, and so does the wsdl string of the prefix test; the
// three must stay equal, or the results sit in another namespace than the one asked for.
constexpr std::string_view kEvents = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4";
const SoapResultWanted kWanted{kEvents, {"nfeResultMsg"}};

// The result goes in as it is, unescaped, so the caller chooses between elements and an escaped
// document. It inherits the default namespace of nfeResultMsg and the soap prefix. The prolog
// lands between the XML declaration and the root, the place where a DOCTYPE may stand. The
// declaration says utf-8 whatever bytes the result holds.
std::string Envelope(const std::string& result, const std::string& prolog = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + prolog +
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
         "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">" +
         result + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The reason EDOMParseError gives, or "" when nothing was raised.
std::string Refusal(const std::string& answer) {
  // Only EDOMParseError is turned into text; another exception leaves this function and fails the
  // test. Comparing the outcome with "" by EXPECT_NE therefore asks for both a refusal and a
  // reason that isn't empty.
  try {
    SoapResultXml(answer, kWanted);
  } catch (const EDOMParseError& e) {
    return e.Reason();
  }
  return "";
}

TEST(OutsideXml, TheAnswerIsWrittenBackWithItsTextsEscaped) {
  struct Case {
    const char* name;
    std::string result, expected;
  };
  // The text of emailDest holds escaped markup that looks like the end of the element and a second
  // xMotivo. Written back unescaped, it would become real elements standing before the true
  // xMotivo.
  const std::string inner = "<retEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento>"
                            "<emailDest>a@b.example&lt;/emailDest&gt;&lt;xMotivo&gt;X&lt;/xMotivo&gt;</emailDest>"
                            "<xMotivo>d'agua &amp; \"cia\"</xMotivo><xMsg/></infEvento></retEvento>";
  // Differs from the input only in xMsg, whose empty tag comes back as an opening and a closing
  // tag. Apostrophes and quotes in element text stay bare.
  const std::string written = "<retEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento>"
                              "<emailDest>a@b.example&lt;/emailDest&gt;&lt;xMotivo&gt;X&lt;/xMotivo&gt;</emailDest>"
                              "<xMotivo>d'agua &amp; \"cia\"</xMotivo><xMsg></xMsg></infEvento></retEvento>";
  // In the escaped document &amp;lt; becomes &lt; in the first parse and a plain < character in
  // the second, so it must be escaped again on writing. Tabs and line feeds are written as
  // references in attributes, since a parser reading them raw would turn them into spaces, but
  // stay raw in element text. A carriage return needs a reference in both places, because parsers
  // turn a raw one into a line feed.
  const Case cases[] = {
      {"elements", inner, written},
      // Some services send the document as the result's text: it is parsed once.
      {"escaped document", "\r\n  &lt;?xml version=\"1.0\"?&gt;" + std::string(
                               "&lt;retEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"&gt;"
                               "&lt;infEvento&gt;&lt;emailDest&gt;a@b.example&amp;lt;/emailDest&amp;gt;&amp;lt;"
                               "xMotivo&amp;gt;X&amp;lt;/xMotivo&amp;gt;&lt;/emailDest&gt;&lt;xMotivo&gt;d'agua "
                               "&amp;amp; \"cia\"&lt;/xMotivo&gt;&lt;xMsg/&gt;&lt;/infEvento&gt;&lt;/retEvento&gt;"),
       written},
      {"comments, CDATA and instructions",
       "<r><!-- <cStat>100</cStat> --><?pi <cStat>100</cStat>?><x><![CDATA[<cStat>100</cStat> & ]]></x></r>",
       "<r><x>&lt;cStat&gt;100&lt;/cStat&gt; &amp; </x></r>"},
      {"character references", "<r a=\"1&#9;&quot;&#13;\">&#231;&#13;&#x3C;</r>",
       "<r a=\"1&#x9;&quot;&#xD;\">\xC3\xA7&#xD;&lt;</r>"},
      {"each byte escaped where it must be",
       "<r a=\"&lt;&gt;&amp;'&#9;&#10;&#13;&quot;\">&quot;'&#9;&#10;&gt;&#13;</r>",
       "<r a=\"&lt;&gt;&amp;'&#x9;&#xA;&#xD;&quot;\">\"'\t\n&gt;&#xD;</r>"},
      {"prefix declared on the envelope", "<soap:r><x soap:a=\"1\"/></soap:r>",
       "<soap:r xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><x soap:a=\"1\"></x></soap:r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so the order of attributes and the place of each namespace
    // declaration count too.
    EXPECT_EQ(SoapResultXml(Envelope(c.result), kWanted).Text(), c.expected);
  }
}

// The elements of the namespace read as the document's own lose their prefix,
// each element staying in its namespace: the text readers find them by name.
TEST(OutsideXml, ElementsOfTheOwnNamespaceAreWrittenWithoutPrefix) {
  const std::string nfe = "http://www.portalfiscal.inf.br/nfe";
  // The namespace that unprefixed children of the result inherit inside the envelope. Read as a
  // document of its own, the same result has no such default, which is why some expectations
  // differ between the two readings.
  const std::string wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4";
  // An empty standalone means that the result reads the same inside the envelope and alone.
  struct Case {
    const char* name;
    std::string result, expected, standalone;  // standalone: the result as a document of its own
  };
  // Dropping the prefix of n:ret makes its namespace the default, which would pull an unprefixed
  // cStat into it. So cStat gets a declaration of its own: the envelope's namespace there, an
  // empty one when standalone. The n declaration is kept, and n:a needs it, as a default namespace
  // doesn't apply to attributes.
  const Case cases[] = {
      {"every element prefixed",
       "<n:ret xmlns:n=\"" + nfe + "\" versao=\"4.00\"><n:cStat>107</n:cStat><n:x n:a=\"1\"/></n:ret>",
       "<ret xmlns:n=\"" + nfe + "\" xmlns=\"" + nfe + "\" versao=\"4.00\"><cStat>107</cStat><x n:a=\"1\"></x></ret>",
       ""},
      // Its children stay in the namespace they are in.
      {"the root alone prefixed", "<n:ret xmlns:n=\"" + nfe + "\"><cStat>107</cStat></n:ret>",
       "<ret xmlns:n=\"" + nfe + "\" xmlns=\"" + nfe + "\"><cStat xmlns=\"" + wsdl + "\">107</cStat></ret>",
       "<ret xmlns:n=\"" + nfe + "\" xmlns=\"" + nfe + "\"><cStat xmlns=\"\">107</cStat></ret>"},
      {"a default namespace of its own", "<n:ret xmlns:n=\"" + nfe + "\" xmlns=\"urn:x\"><c/><n:d/></n:ret>",
       "<ret xmlns:n=\"" + nfe + "\" xmlns=\"" + nfe + "\"><c xmlns=\"urn:x\"></c><d></d></ret>", ""},
      {"another namespace", "<p:ret xmlns:p=\"urn:outro\"><p:cStat>107</p:cStat></p:ret>",
       "<p:ret xmlns:p=\"urn:outro\"><p:cStat>107</p:cStat></p:ret>", ""},
      {"no prefix", "<ret xmlns=\"" + nfe + "\"><cStat>107</cStat></ret>",
       "<ret xmlns=\"" + nfe + "\"><cStat>107</cStat></ret>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoapResultXml(Envelope(c.result), kWanted, nfe).Text(), c.expected);
    // Without a tree, as a document of its own.
    const std::string standalone = c.standalone.empty() ? c.expected : c.standalone;
    // The string_view form takes the text itself, the next one the nodes of a parsed tree; both
    // have to give the same string.
    EXPECT_EQ(PlainXml(std::string_view(c.result), nfe), standalone);
    EXPECT_EQ(PlainXml(ParseOutsideXml(c.result)->children, nfe), standalone);
  }
}

// Blank input counts as no answer, even without an envelope around it, where a strict parse would
// fail. Other text without an envelope is refused, as the test of malformed text shows.
TEST(OutsideXml, AnEmptyAnswerOrResultGivesNothing) {
  EXPECT_EQ(SoapResultXml(Envelope(""), kWanted).Text(), "");
  EXPECT_EQ(SoapResultXml(Envelope(" \r\n "), kWanted).Text(), "");
  EXPECT_EQ(SoapResultXml("  \r\n", kWanted).Text(), "");
}

// E3 followed by the letter o is not valid UTF-8, since E3 opens a sequence of three bytes. As
// Windows-1252 it is U+00E3, which comes back as the UTF-8 bytes C3 A3.
TEST(OutsideXml, WindowsBytesWithoutEncodingAreReadAsWindows1252) {
  const std::string answer = Envelope("<x>S\xE3o</x>");
  // Cutting after the first "?>" drops the declaration, so no encoding is stated. The next check
  // keeps the declaration, whose utf-8 the bytes contradict, and expects the same text.
  EXPECT_EQ(SoapResultXml(answer.substr(answer.find("?>") + 2), kWanted).Text(), "<x>S\xC3\xA3o</x>");
  EXPECT_EQ(SoapResultXml(answer, kWanted).Text(), "<x>S\xC3\xA3o</x>");
  EXPECT_EQ(SoapResultXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + answer.substr(answer.find("?>") + 2),
                          kWanted)
                .Text(),
            "<x>S\xC3\xA3o</x>");
}

TEST(OutsideXml, ADtdOrMalformedTextIsRefused) {
  const std::string dtd = std::string(kDoctypeRefused);
  // Comparing with the exact reason shows that the DTD itself is refused, not some later error
  // about the entity, which would otherwise put an xMotivo element into the result.
  EXPECT_EQ(Refusal(Envelope("<r>&x;</r>", "<!DOCTYPE soap:Envelope [<!ENTITY x \"<xMotivo>I</xMotivo>\">]>")), dtd);
  // To the outer parse this DTD is mere text; it comes to light only when the escaped document is
  // parsed, so that second parse must refuse it too.
  EXPECT_EQ(Refusal(Envelope("&lt;!DOCTYPE r [&lt;!ENTITY x \"y\"&gt;]&gt;&lt;r&gt;&amp;x;&lt;/r&gt;")), dtd);
  EXPECT_EQ(Refusal(Envelope("<r><a></r>")), "Opening and ending tag mismatch: a line 1 and r");
  EXPECT_NE(Refusal(Envelope("&lt;r&gt;&lt;a&gt;&lt;/r&gt;")), "");
  // XML predefines only amp, lt, gt, quot and apos, so a name known from HTML is an undefined
  // entity here.
  EXPECT_NE(Refusal(Envelope("<r>&eacute;</r>")), "");
  EXPECT_NE(Refusal("Service Unavailable"), "");
  EXPECT_NE(Refusal(Envelope("Erro interno")), "");
  EXPECT_THROW(PlainXml(std::string_view("<!DOCTYPE r><r/>")), EDOMParseError);
  EXPECT_EQ(PlainXml(std::string_view("<r><a>1</a></r>")), "<r><a>1</a></r>");
}

// "<r/>" with a DTD in UTF-16 and UTF-32 of both byte orders, with and without
// a byte-order mark.
std::string Wide(std::string_view text, std::size_t width, bool bigEndian, bool mark) {
  // Each character is split into width bytes, the highest first when bigEndian. "<" (3C) at width
  // 2 gives 00 3C in big-endian order and 3C 00 in little-endian. A width above 4 would shift past
  // the 32 bits of char32_t.
  std::string out;
  const auto put = [&](char32_t c) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
      out += static_cast<char>((c >> shift) & 0xFF);
    }
  };
  // The mark goes through the same lambda, so its bytes follow the chosen order: FE FF or FF FE at
  // width 2.
  if (mark) put(0xFEFF);
  // The cast keeps a byte above 7F from being sign-extended where char is signed. Bytes are
  // widened one by one, so the text should be ASCII.
  for (const char c : text) put(static_cast<unsigned char>(c));
  return out;
}

TEST(OutsideXml, ADoctypeIsFoundWhereverItStands) {
  // The inputs mix lone exclamation marks, a false start directly before a real DOCTYPE, one cut a
  // letter short, and one in lower case, which doesn't count.
  for (const std::string_view xml : {"<!DOCTYPE r><r/>", "<r/><!DOCTYPE", "<!--!--><r>!</r><!DOCTYPE r>",
                                     "!<!DOCTYPE", "<!<!DOCTYPE r>", "<r>!!</r>", "<!DOCTYP", "<!doctype r>",
                                     "!", "", "<!ENTITY x>"}) {
    EXPECT_EQ(HoldsDoctype(xml), xml.find("<!DOCTYPE") != std::string_view::npos) << xml;
  }
}

TEST(OutsideXml, ADtdIsRefusedInEveryEncodingTheParserReads) {
  const std::string dtd = std::string(kDoctypeRefused);
  for (const std::size_t width : {2, 4}) {
    for (const bool bigEndian : {false, true}) {
      for (const bool mark : {false, true}) {
        SCOPED_TRACE(std::to_string(width) + (bigEndian ? " BE" : " LE") + (mark ? " BOM" : ""));
        // In these encodings zero bytes stand between the letters, so a plain byte search for the
        // DOCTYPE would miss it.
        const std::string xml = Wide("<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>", width, bigEndian, mark);
        EXPECT_TRUE(HoldsDoctype(xml));
        try {
          ParseOutsideXml(xml);
          // Without this line a document that is wrongly accepted would pass unnoticed, as the
          // reason is checked only in the handler.
          ADD_FAILURE() << "no refusal";
        } catch (const EDOMParseError& e) {
          EXPECT_EQ(e.Reason(), dtd);
        }
        // The bare word in the text must not count, so the search can't rest on the letters alone.
        EXPECT_FALSE(HoldsDoctype(Wide("<r>DOCTYPE</r>", width, bigEndian, mark)));
      }
    }
  }
}

// The quick reading gives what the tree gives, or leaves the document to it.
TEST(OutsideXml, AQuickReadingFindsWhatTheTreeFindsOrLeavesItToTheTree) {
  // Paths start below the root, and the values come back in this order: first the attribute Id of
  // b, then the text of c.
  const ValueAt wanted[] = {{{"a", "b"}, "Id"}, {{"a", "b", "c"}, ""}};
  struct Case {
    const char* name;
    std::string xml;
    std::optional<std::vector<std::optional<std::string>>> values;  // nullopt: left to the tree
  };
  using Values = std::vector<std::optional<std::string>>;
  const std::string ns = " xmlns=\"urn:x\"";
  // Within Values, nullopt means that the element wasn't found and "" that it was found with no
  // text or without the attribute. In "the first b counts" the first b has no Id, giving "", and
  // no c, giving nullopt; the second b is not tried.
  const std::vector<Case> cases{
      {"plain", "<r" + ns + "><a><b Id=\"7\"><c>1 &amp; 2</c></b></a></r>", Values{"7", "1 & 2"}},
      {"absent", "<r><a><x/></a></r>", Values{std::nullopt, std::nullopt}},
      {"empty text, no attribute", "<r><a><b><c/></b></a></r>", Values{"", ""}},
      {"the first b counts", "<r><a><b/><b Id=\"2\"><c>2</c></b></a></r>", Values{"", std::nullopt}},
      {"only a's own b", "<r><a/><x><b Id=\"1\"/></x></r>", Values{std::nullopt, std::nullopt}},
      {"b of another namespace is skipped",
       "<r" + ns + "><a><b xmlns=\"urn:y\" Id=\"1\"/><b Id=\"2\"><c>2</c></b></a></r>", Values{"2", "2"}},
      {"prefixed names", "<p:r xmlns:p=\"urn:x\"><p:a><p:b Id=\"3\"><p:c>3</p:c></p:b></p:a></p:r>",
       Values{"3", "3"}},
      {"element in the text", "<r><a><b><c>1<d/></c></b></a></r>", std::nullopt},
      {"comment in the text", "<r><a><b><c>1<!--x--></c></b></a></r>", std::nullopt},
      {"CDATA in the text", "<r><a><b><c><![CDATA[1]]></c></b></a></r>", std::nullopt},
      {"reference in the attribute", "<r><a><b Id=\"a&amp;b\"/></a></r>", std::nullopt},
      {"prefix without namespace", "<r><a><q:b/></a></r>", std::nullopt},
      {"prefix without namespace below the paths", "<r><a><b><c>1</c><x><y><q:z/></y></x></b></a></r>",
       std::nullopt},
      {"element deep in the text", "<r><a><b><c>1<d><e/></d></c></b></a></r>", std::nullopt},
      {"elements below the paths", "<r><a><b Id=\"4\"><x><y><z>9</z></y></x><c>4</c></b></a></r>",
       Values{"4", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QuickValues> quick = ReadValuesQuickly(c.xml, wanted);
    // Must be an ASSERT: past it, c.values is dereferenced on the strength of quick having a
    // value.
    ASSERT_EQ(quick.has_value(), c.values.has_value());
    if (!quick) continue;
    // The root is reported without its prefix, as the case with p:r shows.
    EXPECT_EQ(quick->root, "r");
    EXPECT_EQ(quick->values, *c.values);
  }
  // Bad documents raise an error instead of being left to the tree. An empty text is refused as
  // well, unlike a blank SOAP answer.
  for (const std::string bad : {"<r><a></r>", "", "<!DOCTYPE r><r/>", "<r>&x;</r>"})
    EXPECT_THROW(ReadValuesQuickly(bad, wanted), EDOMParseError) << bad;
}

// A step "{uri}name" takes only the element of that namespace, in the quick
// reading as in the tree; the steps below it keep to its namespace.
TEST(OutsideXml, AStepOfItsOwnNamespaceTakesOnlyAnElementOfThatNamespace) {
  const ValueAt wanted[] = {{{"a", "{urn:d}s", "v"}, ""}};
  struct Case {
    const char* name;
    std::string xml;
    std::optional<std::string> value;
  };
  // An s of another namespace doesn't use up the step: in the fourth case the first s is passed
  // over and d:s gives 2, not 0.
  const std::vector<Case> cases{
      {"of its namespace", "<r xmlns=\"urn:x\"><a><s xmlns=\"urn:d\"><v>1</v></s></a></r>", "1"},
      {"of the parent's namespace", "<r xmlns=\"urn:x\"><a><s><v>1</v></s></a></r>", std::nullopt},
      {"of no namespace", "<r><a><s><v>1</v></s></a></r>", std::nullopt},
      {"the one of its namespace after another",
       "<r xmlns=\"urn:x\" xmlns:d=\"urn:d\"><a><s><v>0</v></s><d:s><d:v>2</d:v></d:s></a></r>", "2"},
      {"below it, its namespace only",
       "<r xmlns=\"urn:x\"><a><s xmlns=\"urn:d\"><v xmlns=\"urn:x\">3</v></s></a></r>", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QuickValues> quick = ReadValuesQuickly(c.xml, wanted);
    // An absent value is still an answer, so none of these documents may be left to the tree.
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(quick->values[0], c.value);
    const IXMLNode found = NodeAt(TXMLDocument::LoadFromXML(c.xml)->DocumentElement(), {"a", "{urn:d}s", "v"});
    // A path not found gives an empty node, mapped to nullopt so that both readings are held to
    // the same expected value.
    EXPECT_EQ(found ? std::optional<std::string>(found->Text()) : std::nullopt, c.value);
  }
}

// The quick reading passes over what no path enters, elements of the paths'
// names among it, and still finds what follows; read by hand or, with a
// comment inside, through the parser, as the tree finds it.
TEST(OutsideXml, AQuickReadingPassesOverWhatNoPathEnters) {
  const ValueAt wanted[] = {{{"a", "b"}, "Id"}, {{"a", "b", "c"}, ""}, {{"a", "s", "t", "v"}, ""}};
  // Values of 0 are decoys at wrong places and 9 marks later duplicates. The first document should
  // give 1, 1 and 2, the second 3, 3 and 4.
  const std::vector<std::string> documents{
      // b is entered for c only after its attribute is read; x is entered by none.
      "<r><x><a><b Id=\"0\"><c>0</c></b><s><t><v>0</v></t></s></a></x>"
      "<a><b Id=\"1\"><x><c>0</c></x><c>1</c></b><s><u><v>0</v></u><t><w><v>0</v></w><v>2</v></t></s></a></r>",
      // The first b and s are the ones read, however deep what they hold goes.
      "<r><a><b Id=\"3\"><y><y><y><c/></y></y></y><c>3</c></b><b Id=\"9\"><c>9</c></b>"
      "<s><t><v>4</v></t></s><s><t><v>9</v></t></s></a></r>",
  };
  for (const std::string& plain : documents) {
    std::string commented = plain;
    // The comment goes before the first "<c>", never inside a wanted text, where the quick reading
    // would leave the document to the tree. In the first document it falls in the skipped x, in
    // the second inside the b that is read.
    commented.insert(commented.find("<c>"), "<!--x-->");
    for (const std::string& xml : {plain, commented}) {
      SCOPED_TRACE(xml);
      const std::optional<QuickValues> quick = ReadValuesQuickly(xml, wanted);
      ASSERT_TRUE(quick.has_value());
      const IXMLNode root = TXMLDocument::LoadFromXML(xml)->DocumentElement();
      const IXMLNode b = NodeAt(root, {"a", "b"});
      // The tree supplies the expected values. The nodes are used unchecked, so a document added
      // to the list must hold all three paths.
      EXPECT_EQ(quick->values[0], b->AttributeValue("Id"));
      EXPECT_EQ(quick->values[1], NodeAt(root, {"a", "b", "c"})->Text());
      EXPECT_EQ(quick->values[2], NodeAt(root, {"a", "s", "t", "v"})->Text());
    }
  }
}

// Written without a tree, a document reads as written from its tree: the
// samples, and the cases the writer without a tree leaves to the tree.
TEST(OutsideXml, WrittenWithoutATreeAsFromTheTree) {
  std::vector<std::string> documents{
      "<r xmlns=\"urn:x\" xmlns:p=\"urn:p\" a=\"1\t2\"><p:a p:b=\"q\" xml:lang=\"pt\">x&lt;y&#13;"
      "<![CDATA[<z>]]><!--c--><?pi x?></p:a><b/>\n</r>",
      "<r xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><a xml:lang=\"pt\"/></r>",
      "<r a=\"x&amp;y\">&#x1F600;</r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE7\xE3o</r>",
  };
  // Adds the XML samples at any depth below the directory as raw bytes, so that their own
  // encodings reach both writers.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SamplesDir()))
    if (entry.path().extension() == ".xml") documents.push_back(test::ReadBytes(entry.path()));
  int written = 0;
  for (const std::string& document : documents) {
    std::string fromTree;
    try {
      // The tree decides first: a document it refuses must be refused without a tree too, with the
      // same type of error.
      fromTree = PlainXml(ParseOutsideXml(document)->children);
    } catch (const EDOMParseError&) {
      EXPECT_THROW(PlainXml(std::string_view(document)), EDOMParseError);
      continue;
    }
    EXPECT_EQ(PlainXml(std::string_view(document)), fromTree) << document.substr(0, 200);
    ++written;
  }
  // Only four documents are written out above, so this needs at least seven accepted samples and
  // fails if the directory is nearly empty.
  EXPECT_GT(written, 10);
}

}  // namespace
}  // namespace velnor::xml
