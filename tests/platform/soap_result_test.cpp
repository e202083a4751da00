// The document of a SOAP answer read from the parser's events gives what the
// answer's tree gives, or leaves the answer to the tree.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/element_places.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/soap_result_ways.h"
#include "platform/xml/xml_errors.h"
#include "tests/support/one_byte_changes.h"

namespace velnor::xml {
namespace {

// Passed as `unprefixed`, this is the namespace whose elements are written without their prefix.
// An empty view asks for no such change.
constexpr std::string_view kNfe = "http://www.portalfiscal.inf.br/nfe";

// What a way of reading gives: the document, "left to the tree", or the refusal.
template <typename Read>
std::string Outcome(Read read) {
  // Results, refusals and answers left to the tree all become strings, so two ways of reading can
  // be compared with a single equality.
  try {
    return read();
  } catch (const EDOMParseError& e) {
    // The line, the source text and the full message are part of the outcome. Two ways agree on a
    // refusal only when they report it identically, not merely when both refuse.
    return "refused: " + e.Reason() + " | line " + std::to_string(e.Line()) + " | " + e.SourceText() + " | " + e.what();
  }
}

// The outcomes of one answer read three ways. SoapResultXml is the one kept in `public_`.
struct Ways {
  std::string fromTree, withoutTree, public_;
};

// Each way runs inside its own Outcome, so a refusal in the first does not keep the others from
// running.
Ways ReadBothWays(const std::string& answer, const SoapResultWanted& wanted, std::string_view unprefixed) {
  return {Outcome([&] { return SoapResultFromTree(answer, wanted, unprefixed).Text(); }),
          Outcome([&] {
            // An empty optional means the events could not settle the answer, while an exception
            // is a settled refusal. The two must stay apart, because only the second is compared
            // with the tree.
            const std::optional<IndexedXml> read = SoapResultWithoutTree(answer, wanted, unprefixed);
            return read ? read->Text() : std::string("left to the tree");
          }),
          Outcome([&] { return SoapResultXml(answer, wanted, unprefixed).Text(); })};
}

constexpr std::string_view kAutorizacao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4";

// An answer as the authority sends it: the result in the service's namespace
// inside a SOAP 1.2 envelope.
std::string Envelope(const std::string& result, const std::string& element = "nfeResultMsg") {
  // `result` goes in as it is, so callers can pass markup, escaped text or broken XML. Markup
  // without an xmlns of its own falls into the service's namespace, which the result element
  // declares as the default.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><" + element + " xmlns=\"" + std::string(kAutorizacao) + "\">" + result +
         "</" + element + "></soap:Body></soap:Envelope>";
}

// A SOAP 1.2 envelope around `body`, with the declarations `declarations`.
std::string Soap(const std::string& body, const std::string& declarations = "") {
  // No default namespace is declared unless `declarations` adds one, so a plain <r> in the Body is
  // in no namespace and matches an empty wanted namespace.
  return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"" + declarations + "><s:Body>" + body +
         "</s:Body></s:Envelope>";
}

// The accented letters are written as the bytes of their UTF-8 form. A hex escape takes in all hex
// digits after it, so a changed text must not put one straight behind an escape.
const std::string kStatus =
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Servi\xC3\xA7o em Opera\xC3\xA7\xC3\xA3o"
    "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>";
// cStat appears at two depths, 104 for the lot and 100 inside infProt, and infProt carries the Id
// that the test of the places looks up.
const std::string kSent =
    "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>"
    "<xMotivo>Lote processado</xMotivo><protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>2</tpAmb>"
    "<chNFe>35261200000000000191550010000000011000000010</chNFe><nProt>135260000000001</nProt>"
    "<digVal>ab+/cd=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
    "</retEnviNFe>";

// The ASCII text in UTF-16, little-endian.
std::string Utf16(std::string_view text, bool byteOrderMark) {
  // The mark is the bytes FF FE, which announce little-endian order. Without it the reader has to
  // work from the declaration's zero-filled bytes.
  std::string out = byteOrderMark ? "\xFF\xFE" : "";
  for (const char c : text) {
    // The low byte comes first and the high byte is zero, so < becomes 3C 00. This holds for ASCII
    // only; a UTF-8 sequence would be widened byte by byte into other characters.
    out += c;
    out += '\0';
  }
  return out;
}

TEST(SoapResult, WithoutATreeAsFromTheTree) {
  struct Case {
    const char* name;
    std::string answer;
    SoapResultWanted wanted;
    bool withoutTree;  // read from the events, not left to the tree
  };
  const std::string nfe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  const std::string soap12 = "http://www.w3.org/2003/05/soap-envelope";
  const SoapResultWanted authorisation{kAutorizacao, {"nfeAutorizacaoLoteResult", "nfeResultMsg"}};
  // An empty namespace asks for a result in no namespace, which is what Soap gives for a bare <r>.
  const SoapResultWanted plain{"", {"r"}};
  // Rows marked true include refusals, which the events must report just as the tree does. Those
  // marked false have an ampersand in an attribute or a prefix bound to nothing. An escaped
  // document is decoded twice: &amp;amp; is &amp; in the result's text and & once that text is
  // parsed. The UTF-16 answer is cut before it is widened, so it ends between two characters and
  // not within one. The lone byte E3 is not valid UTF-8, which is what makes the Windows rows
  // differ from the others.
  const Case cases[] = {
      {"status", Envelope(kStatus),
       {kAutorizacao, {"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}}, true},
      {"send", Envelope(kSent), authorisation, true},
      {"whitespace between the elements", Envelope("\r\n  " + kSent + "\n\t"), authorisation, true},
      {"prefixes of another envelope",
       "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Header/><env:Body>"
       "<ns2:nfeResultMsg xmlns:ns2=\"" + std::string(kAutorizacao) + "\" "
       "xmlns:ns3=\"http://www.portalfiscal.inf.br/nfe\"><ns3:retConsStatServ versao=\"4.00\">"
       "<ns3:cStat>107</ns3:cStat></ns3:retConsStatServ></ns2:nfeResultMsg></env:Body></env:Envelope>",
       authorisation, true},
      {"prefixes declared on the envelope, used inside",
       Soap("<r><n:ret o:a=\"1\" s:b=\"2\"><n:c o:d=\"3\"/><o:e><o:f/></o:e></n:ret><o:g/></r>",
            " xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" xmlns:o=\"urn:o\""),
       plain, true},
      {"default namespace of the envelope",
       "<Envelope xmlns=\"" + soap12 + "\"><Body><r><a><b/></a></r></Body></Envelope>", {soap12, {"r"}}, true},
      {"own namespace as default of the envelope",
       Soap("<r><ret/></r>", " xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
       {"http://www.portalfiscal.inf.br/nfe", {"r"}}, true},
      {"empty default namespace", Soap("<r xmlns=\"\"><a/><b xmlns=\"urn:b\"/></r>", " xmlns=\"urn:e\""), plain,
       true},
      {"nested results of one name", Soap("<r><r><a>1</a></r><a>2</a></r>"), plain, true},
      {"no result", Envelope(kStatus), {kAutorizacao, {"outro"}}, true},
      {"empty result", Envelope(""), authorisation, true},
      {"escaped document",
       Envelope("\r\n  &lt;?xml version=\"1.0\" encoding=\"utf-8\"?&gt;&lt;retConsStatServ " +
                std::string("xmlns=\"http://www.portalfiscal.inf.br/nfe\"&gt;&lt;cStat&gt;107&lt;/cStat&gt;"
                            "&lt;xMotivo&gt;a &amp;amp; b&lt;/xMotivo&gt;&lt;/retConsStatServ&gt; ")),
       authorisation, true},
      {"escaped document with prefixes",
       Envelope("&lt;n:ret xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"&gt;&lt;n:c&gt;1&lt;/n:c&gt;&lt;/n:ret&gt;"),
       authorisation, true},
      {"document in CDATA", Envelope("<![CDATA[<ret " + nfe + "><c>1 &amp; 2</c></ret>]]>"), authorisation, true},
      {"text around a comment", Envelope(" <ret/" "><!--x--><?pi y?> "), authorisation, true},
      {"comments, CDATA and instructions",
       Envelope("<r><!-- <cStat>100</cStat> --><?pi <cStat>100</cStat>?><x><![CDATA[<cStat>100</cStat> & ]]></x></r>"),
       authorisation, true},
      {"references in texts", Envelope("<r>&#231;&#13;&#x3C;&amp;&lt;&gt;&quot;&apos;\r\n</r>"), authorisation, true},
      {"escapes in attributes", Envelope("<r a=\"&lt;&gt;'&#9;&#10;&#13;&quot;\" b=\"x\ty\"/>"), authorisation, true},
      {"xml:lang", Soap("<s:Fault><s:Text xml:lang=\"pt-BR\">Erro</s:Text></s:Fault>"), {soap12, {"Fault"}}, true},
      {"the prefix of the result's own namespace dropped",
       Soap("<r><n:ret n:a=\"1\"><c/><n:d/></n:ret></r>", " xmlns:n=\"http://www.portalfiscal.inf.br/nfe\""), plain,
       true},
      {"Windows bytes", Soap("<r><x>S\xE3o</x></r>"), plain, true},
      {"Windows bytes declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Soap("<r><x>S\xE3o</x></r>"),
       plain, true},
      {"UTF-16 with a byte-order mark", Utf16(Soap("<r><a>1</a></r>"), true), plain, true},
      {"UTF-16 declared", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Soap("<r><a>1</a></r>"), false),
       plain, true},
      {"UTF-16 cut short",
       Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Soap("<r><a>1</a></r>").substr(0, 60), false), plain,
       true},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Soap("<r><x>S\xE3o</x></r>"), plain,
       true},
      {"an ampersand in an attribute", Envelope("<r a=\"x&amp;y\"/>"), authorisation, false},
      {"a character reference to an ampersand", Envelope("<r a=\"&#38;\"/>"), authorisation, false},
      {"a prefix bound to nothing", Envelope("<r><q:a/></r>"), authorisation, false},
      {"an attribute prefix bound to nothing", Envelope("<r q:a=\"1\"/>"), authorisation, false},
      {"the result with a prefix bound to nothing", Soap("<q:r><a/></q:r>"), plain, false},
      {"xml declared", Soap("<r xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><a xml:lang=\"pt\"/></r>"), plain,
       true},
      {"xml declared inside", Soap("<r><a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/></r>"), plain, true},
      {"blank answer", " \r\n\t", plain, true},
      {"byte-order mark alone", "\xEF\xBB\xBF", plain, true},
      {"not XML", "Service Unavailable", plain, true},
      {"text in the envelope", Envelope("Erro interno"), authorisation, true},
      {"tags that do not match", Envelope("<r><a></r>"), authorisation, true},
      {"cut short", Envelope(kSent).substr(0, 300), authorisation, true},
      {"an undefined entity", Envelope("<r>&eacute;</r>"), authorisation, true},
      {"a DTD", "<!DOCTYPE e [<!ENTITY x \"<a/>\">]><e><r>&x;</r></e>", plain, true},
      {"an escaped DTD", Envelope("&lt;!DOCTYPE r [&lt;!ENTITY x \"y\"&gt;]&gt;&lt;r&gt;&amp;x;&lt;/r&gt;"),
       authorisation, true},
      {"an escaped broken document", Envelope("&lt;r&gt;&lt;a&gt;&lt;/r&gt;"), authorisation, true},
      {"the error on a later line", "<e>\n<r>\n<a>\n</b></r></e>", plain, true},
      {"a broken element after the result", Soap("<r><a/></r><s><b></s>"), plain, true},
      {"a namespace declared twice", Soap("<r xmlns:p=\"urn:a\" xmlns:p=\"urn:b\"/>"), plain, true},
      {"an attribute given twice", Soap("<r><a x=\"1\" x=\"2\"/></r>"), plain, true},
      // The envelope's shape (soap_envelope_test.cpp has each case's outcome).
      {"the result as root", "<r xmlns:p=\"urn:p\"><p:a/>t</r>", plain, true},
      {"a copy in the header",
       "<s:Envelope xmlns:s=\"" + soap12 + "\"><s:Header><r><c>100</c></r></s:Header><s:Body><r><c>539</c></r>"
       "</s:Body></s:Envelope>",
       plain, true},
      {"two elements in the body", Soap("<r><a/></r><r><b/></r>"), plain, true},
      {"a foreign wrapper", Soap("<w><r><a/></r></w>"), plain, true},
      {"the wrapper of the result",
       Soap("<opResponse xmlns=\"urn:w\"><opResult><a/></opResult></opResponse>"), {"urn:w", {"opResult"}}, true},
      {"text in the body", Soap("x<r><a/></r>"), plain, true},
      {"two bodies",
       "<s:Envelope xmlns:s=\"" + soap12 + "\"><s:Body><r/></s:Body><s:Body><r/></s:Body></s:Envelope>", plain,
       true},
      {"a body of SOAP 1.1 in an envelope of 1.2",
       "<s:Envelope xmlns:s=\"" + soap12 + "\"><b:Body xmlns:b=\"http://schemas.xmlsoap.org/soap/envelope/\"><r/>"
       "</b:Body></s:Envelope>",
       plain, true},
  };
  for (const Case& c : cases) {
    // Dropping the prefix changes which declarations the text needs, so each answer is read with
    // and without it.
    for (const std::string_view unprefixed : {std::string_view(), kNfe}) {
      SCOPED_TRACE(std::string(c.name) + (unprefixed.empty() ? "" : ", own namespace unprefixed"));
      const Ways ways = ReadBothWays(c.answer, c.wanted, unprefixed);
      // Callers must not be able to tell which way was taken, so this holds for each row, left to
      // the tree or not.
      EXPECT_EQ(ways.public_, ways.fromTree);
      // The flag binds in both directions: a row marked false fails as soon as the events settle
      // it, even if they settle it rightly. Extending what the events can read means changing the
      // flag here.
      if (c.withoutTree)
        EXPECT_EQ(ways.withoutTree, ways.fromTree);
      else
        EXPECT_EQ(ways.withoutTree, "left to the tree");
    }
  }
}

// Every one-byte change (a byte dropped, replaced or added) of a prefixed
// answer: whatever the events settle is what the tree gives, refusals included.
// What the places say of the element at `path` (namespace and local name of
// each step from the root): its names, its text or whole, its Id.
std::string Described(const ElementPlaces& places, std::initializer_list<std::pair<std::string_view, std::string_view>> path) {
  // kNone has two uses here: before the first step it means that no element has been reached,
  // afterwards that none was found. The second ends the function at once, so the loop cannot start
  // again from the root.
  ElementPlaces::Element element = ElementPlaces::kNone;
  for (const auto& [uri, name] : path) {
    element = element == ElementPlaces::kNone ? places.Root() : places.Child(element, uri, name);
    // The root is taken without asking for a name, so it must be checked against the first step.
    if (element == ElementPlaces::kNone || !places.Is(element, uri, name)) return "absent";
  }
  // The parts are joined by single spaces, with - for a missing Id. An element with child elements
  // gives its whole markup, one without gives its text. For an element in no namespace the line
  // starts with a space, as in " b 1 -".
  return std::string(places.Namespace(element)) + " " + std::string(places.LocalName(element)) + " " +
         (places.HoldsElement(element) ? std::string(places.Whole(element)) : places.Text(element)) + " " +
         places.Attribute(element, "Id").value_or("-");
}

TEST(SoapResult, ThePlacesKeptAreThoseOfTheTextReadAlone) {
  struct Case {
    const char* name;
    std::string answer;
    SoapResultWanted wanted;
    std::initializer_list<std::pair<std::string_view, std::string_view>> path;
    std::string expected;
  };
  const SoapResultWanted authorisation{kAutorizacao, {"nfeResultMsg"}};
  // The first row expects infProt's whole markup, cut from kSent between its start tag and
  // </protNFe>. In the second the prefix is gone, the text " 2 " is given as 2 without its blanks,
  // and the Id &amp;1 is given decoded as &1.
  const Case cases[] = {
      {"send", Envelope(kSent), authorisation, {{kNfe, "retEnviNFe"}, {kNfe, "protNFe"}, {kNfe, "infProt"}},
       std::string(kNfe) + " infProt " + kSent.substr(kSent.find("<infProt"), kSent.find("</protNFe>") - kSent.find("<infProt")) +
           " ID135260000000001"},
      {"prefixed", Soap("<r xmlns=\"urn:s\"><n:ret xmlns:n=\"" + std::string(kNfe) + "\"><n:c Id=\"&amp;1\"> 2 </n:c></n:ret></r>"),
       {"urn:s", {"r"}}, {{kNfe, "ret"}, {kNfe, "c"}}, std::string(kNfe) + " c 2 &1"},
      // Read alone, the result's children are of no namespace: the one they
      // are in around them is not written.
      {"inherited namespace", Soap("<r xmlns=\"urn:s\"><a><b>1</b></a></r>"), {"urn:s", {"r"}},
       {{"", "a"}, {"", "b"}}, " b 1 -"},
      {"sent as text", Envelope("&lt;retConsStatServ xmlns=\"" + std::string(kNfe) + "\"&gt;&lt;cStat&gt;107&lt;/cStat&gt;&lt;/retConsStatServ&gt;"),
       authorisation, {{kNfe, "retConsStatServ"}, {kNfe, "cStat"}}, std::string(kNfe) + " cStat 107 -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each way keeps the places of the text it writes.
    const std::function<IndexedXml()> ways[] = {
        [&] { return SoapResultFromTree(c.answer, c.wanted, kNfe); },
        [&] {
          // An answer the events leave is read from the tree instead, so each way yields a text
          // whose places can be checked.
          std::optional<IndexedXml> read = SoapResultWithoutTree(c.answer, c.wanted, kNfe);
          return read ? std::move(*read) : SoapResultFromTree(c.answer, c.wanted, kNfe);
        }};
    for (const auto& way : ways) {
      // The result is held in a variable because the places taken from it are used until the end
      // of the loop's body.
      const IndexedXml read = way();
      const ElementPlaces& kept = read.Places();
      // The written text is parsed again on its own, which gives its places independently of the
      // way that wrote it. Places that still referred to the envelope would differ from these.
      const IndexedXml readAlone = IndexXml(read.Text());
      const ElementPlaces& alone = readAlone.Places();
      EXPECT_EQ(kept.Plain(), alone.Plain());
      // Both are compared with the expected text and not just with each other, so an error they
      // share is found as well.
      EXPECT_EQ(Described(kept, c.path), c.expected);
      EXPECT_EQ(Described(alone, c.path), c.expected);
    }
  }
}

TEST(SoapResult, ChangedAnswersReadAsFromTheTree) {
  // The answer gathers what a small change can upset: prefixes declared on the envelope but used
  // inside the result, a Header, a default namespace, a reference and an escaped document. The
  // attribute s:a needs the envelope's own prefix to be declared again in the text written out.
  const std::string answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><s:Header><h>1</h></s:Header><s:Body><r xmlns=\"urn:w\">"
      "<n:ret versao=\"4.00\" s:a=\"1\"><n:c>100</n:c><x>a &amp; b</x></n:ret><q>&lt;c/&gt;</q></r></s:Body>"
      "</s:Envelope>";
  // These pieces open, close or break markup, references, names and attribute values. E3 alone is
  // not valid UTF-8, and the CDATA piece puts a tag where it counts as text.
  const std::string inserts[] = {"<", ">", "&", "\"", " ", "\r", "/", ":", "x", "&lt;", "\xE3", "<![CDATA[<a>]]>"};
  // Counts the readings the events settled, refusals included, over all changes and both values of
  // `unprefixed`.
  int withoutTree = 0;
  const auto check = [&](const std::string& changed) {
    for (const std::string_view unprefixed : {std::string_view(), kNfe}) {
      const Ways ways = ReadBothWays(changed, {"urn:w", {"r", "q"}}, unprefixed);
      // Checked before the skip below, so that answers left to the tree are covered too. The
      // changed answer is printed, as nothing else would tell which change failed.
      EXPECT_EQ(ways.public_, ways.fromTree) << changed;
      // Unlike in the table of cases, leaving an answer to the tree is allowed for any change.
      // Only what the events do settle must agree.
      if (ways.withoutTree == "left to the tree") continue;
      ++withoutTree;
      EXPECT_EQ(ways.withoutTree, ways.fromTree) << changed;
    }
  };
  test::ForEachOneByteChange(answer, inserts, check);
  // If the events left every answer to the tree, the comparisons above would all be skipped and
  // the test would pass without checking them. This floor keeps that from going unnoticed; a
  // change that makes the events give up more often can fail here alone.
  EXPECT_GT(withoutTree, 5000);
}

}  // namespace
}  // namespace velnor::xml
