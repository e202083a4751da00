// The document of a SOAP answer read from the parser's events gives what the
// answer's tree gives, or leaves the answer to the tree.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/outside_xml.h"
#include "platform/xml/soap_result_ways.h"
#include "platform/xml/xml_errors.h"
#include "tests/support/one_byte_changes.h"

namespace velnor::xml {
namespace {

constexpr std::string_view kNfe = "http://www.portalfiscal.inf.br/nfe";

// What a way of reading gives: the document, "left to the tree", or the refusal.
template <typename Read>
std::string Outcome(Read read) {
  try {
    return read();
  } catch (const EDOMParseError& e) {
    return "refused: " + e.Reason() + " | line " + std::to_string(e.Line()) + " | " + e.SourceText() + " | " + e.what();
  }
}

struct Ways {
  std::string fromTree, withoutTree, public_;
};

Ways ReadBothWays(const std::string& answer, std::initializer_list<std::string_view> names,
                  std::string_view unprefixed) {
  return {Outcome([&] { return SoapResultFromTree(answer, names, unprefixed); }),
          Outcome([&] {
            const std::optional<std::string> read = SoapResultWithoutTree(answer, names, unprefixed);
            return read ? *read : std::string("left to the tree");
          }),
          Outcome([&] { return SoapResultXml(answer, names, unprefixed); })};
}

// An answer as the authority sends it: the result in the service's namespace
// inside a SOAP 1.2 envelope.
std::string Envelope(const std::string& result, const std::string& element = "nfeResultMsg") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><" + element + " xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">" + result +
         "</" + element + "></soap:Body></soap:Envelope>";
}

const std::string kStatus =
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Servi\xC3\xA7o em Opera\xC3\xA7\xC3\xA3o"
    "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>";
const std::string kSent =
    "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>"
    "<xMotivo>Lote processado</xMotivo><protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>2</tpAmb>"
    "<chNFe>35261200000000000191550010000000011000000010</chNFe><nProt>135260000000001</nProt>"
    "<digVal>ab+/cd=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
    "</retEnviNFe>";

// The ASCII text in UTF-16, little-endian.
std::string Utf16(std::string_view text, bool byteOrderMark) {
  std::string out = byteOrderMark ? "\xFF\xFE" : "";
  for (const char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(SoapResult, WithoutATreeAsFromTheTree) {
  struct Case {
    const char* name;
    std::string answer;
    std::initializer_list<std::string_view> names;
    bool withoutTree;  // read from the events, not left to the tree
  };
  const std::string soap = "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"";
  const std::string nfe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  const Case cases[] = {
      {"status", Envelope(kStatus), {"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}, true},
      {"send", Envelope(kSent), {"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeResultMsg"}, true},
      {"whitespace between the elements", Envelope("\r\n  " + kSent + "\n\t"), {"nfeResultMsg"}, true},
      {"prefixes of another envelope",
       "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Header/><env:Body>"
       "<ns2:nfeResultMsg xmlns:ns2=\"urn:wsdl\" xmlns:ns3=\"http://www.portalfiscal.inf.br/nfe\">"
       "<ns3:retConsStatServ versao=\"4.00\"><ns3:cStat>107</ns3:cStat></ns3:retConsStatServ>"
       "</ns2:nfeResultMsg></env:Body></env:Envelope>",
       {"nfeResultMsg"}, true},
      {"prefixes declared on the envelope, used inside",
       "<s:Envelope xmlns:s=\"urn:s\" xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" xmlns:o=\"urn:o\">"
       "<s:Body><r><n:ret o:a=\"1\" s:b=\"2\"><n:c o:d=\"3\"/><o:e><o:f/></o:e></n:ret><o:g/></r></s:Body>"
       "</s:Envelope>",
       {"r"}, true},
      {"default namespace of the envelope",
       "<Envelope xmlns=\"urn:env\"><Body><r><a><b/></a></r></Body></Envelope>", {"r"}, true},
      {"own namespace as default of the envelope",
       "<Envelope xmlns=\"http://www.portalfiscal.inf.br/nfe\"><Body><r><ret/></r></Body></Envelope>", {"r"}, true},
      {"empty default namespace", "<e xmlns=\"urn:e\"><r xmlns=\"\"><a/><b xmlns=\"urn:b\"/></r></e>", {"r"}, true},
      {"the result as root", "<r xmlns:p=\"urn:p\"><p:a/>t</r>", {"r"}, true},
      {"nested results of one name",
       "<e><r><r><a>1</a></r><a>2</a></r><r><a>3</a></r></e>", {"r"}, true},
      {"names tried in order, the first element of each",
       "<e><a/><a><x/></a><b> \n</b><c>\n<!--k--></c><d><y/></d><z>&lt;w/&gt;</z></e>",
       {"q", "a", "b", "c", "z", "d"}, true},
      {"a later name inside an earlier one", "<e><a><b><x/></b></a></e>", {"b", "a"}, true},
      {"an earlier name inside a later one", "<e><a><b><x/></b></a></e>", {"a", "b"}, true},
      {"no result", Envelope(kStatus), {"outro"}, true},
      {"empty result", Envelope(""), {"nfeResultMsg"}, true},
      {"escaped document",
       Envelope("\r\n  &lt;?xml version=\"1.0\" encoding=\"utf-8\"?&gt;&lt;retConsStatServ " +
                std::string("xmlns=\"http://www.portalfiscal.inf.br/nfe\"&gt;&lt;cStat&gt;107&lt;/cStat&gt;"
                            "&lt;xMotivo&gt;a &amp;amp; b&lt;/xMotivo&gt;&lt;/retConsStatServ&gt; ")),
       {"nfeResultMsg"}, true},
      {"escaped document with prefixes",
       Envelope("&lt;n:ret xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"&gt;&lt;n:c&gt;1&lt;/n:c&gt;&lt;/n:ret&gt;"),
       {"nfeResultMsg"}, true},
      {"document in CDATA", Envelope("<![CDATA[<ret " + nfe + "><c>1 &amp; 2</c></ret>]]>"), {"nfeResultMsg"},
       true},
      {"text around a comment", Envelope(" <ret/" "><!--x--><?pi y?> "), {"nfeResultMsg"}, true},
      {"comments, CDATA and instructions",
       Envelope("<r><!-- <cStat>100</cStat> --><?pi <cStat>100</cStat>?><x><![CDATA[<cStat>100</cStat> & ]]></x></r>"),
       {"nfeResultMsg"}, true},
      {"references in texts", Envelope("<r>&#231;&#13;&#x3C;&amp;&lt;&gt;&quot;&apos;\r\n</r>"), {"nfeResultMsg"},
       true},
      {"escapes in attributes", Envelope("<r a=\"&lt;&gt;'&#9;&#10;&#13;&quot;\" b=\"x\ty\"/>"), {"nfeResultMsg"},
       true},
      {"xml:lang", "<s:E " + soap + "><s:B><s:Fault><s:Text xml:lang=\"pt-BR\">Erro</s:Text></s:Fault></s:B></s:E>",
       {"Fault"}, true},
      {"the prefix of the result's own namespace dropped",
       "<e xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><r><n:ret n:a=\"1\"><c/><n:d/></n:ret></r></e>", {"r"},
       true},
      {"Windows bytes", "<e><r><x>S\xE3o</x></r></e>", {"r"}, true},
      {"Windows bytes declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e><r><x>S\xE3o</x></r></e>",
       {"r"}, true},
      {"UTF-16 with a byte-order mark", Utf16("<e><r><a>1</a></r></e>", true), {"r"}, true},
      {"UTF-16 declared", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><e><r><a>1</a></r></e>", false), {"r"},
       true},
      {"UTF-16 cut short", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><e><r><a>1</a></r></e", false), {"r"},
       true},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e><r><x>S\xE3o</x></r></e>", {"r"}, true},
      {"an ampersand in an attribute", Envelope("<r a=\"x&amp;y\"/>"), {"nfeResultMsg"}, false},
      {"a character reference to an ampersand", Envelope("<r a=\"&#38;\"/>"), {"nfeResultMsg"}, false},
      {"a prefix bound to nothing", Envelope("<r><q:a/></r>"), {"nfeResultMsg"}, false},
      {"an attribute prefix bound to nothing", Envelope("<r q:a=\"1\"/>"), {"nfeResultMsg"}, false},
      {"the result with a prefix bound to nothing", "<e><q:r><a/></q:r><r><b/></r></e>", {"r"}, false},
      {"xml declared", "<e><r xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><a xml:lang=\"pt\"/></r></e>",
       {"r"}, true},
      {"xml declared inside", "<e><r><a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/></r></e>", {"r"}, true},
      {"blank answer", " \r\n\t", {"r"}, true},
      {"byte-order mark alone", "\xEF\xBB\xBF", {"r"}, true},
      {"not XML", "Service Unavailable", {"r"}, true},
      {"text in the envelope", Envelope("Erro interno"), {"nfeResultMsg"}, true},
      {"tags that do not match", Envelope("<r><a></r>"), {"nfeResultMsg"}, true},
      {"cut short", Envelope(kSent).substr(0, 300), {"nfeResultMsg"}, true},
      {"an undefined entity", Envelope("<r>&eacute;</r>"), {"nfeResultMsg"}, true},
      {"a DTD", "<!DOCTYPE e [<!ENTITY x \"<a/>\">]><e><r>&x;</r></e>", {"r"}, true},
      {"an escaped DTD", Envelope("&lt;!DOCTYPE r [&lt;!ENTITY x \"y\"&gt;]&gt;&lt;r&gt;&amp;x;&lt;/r&gt;"),
       {"nfeResultMsg"}, true},
      {"an escaped broken document", Envelope("&lt;r&gt;&lt;a&gt;&lt;/r&gt;"), {"nfeResultMsg"}, true},
      {"the error on a later line", "<e>\n<r>\n<a>\n</b></r></e>", {"r"}, true},
      {"a broken result after the one found", "<e><r><a/></r><s><b></s></e>", {"r"}, true},
      {"a namespace declared twice", "<e><r xmlns:p=\"urn:a\" xmlns:p=\"urn:b\"/></e>", {"r"}, true},
      {"an attribute given twice", "<e><r><a x=\"1\" x=\"2\"/></r></e>", {"r"}, true},
  };
  for (const Case& c : cases) {
    for (const std::string_view unprefixed : {std::string_view(), kNfe}) {
      SCOPED_TRACE(std::string(c.name) + (unprefixed.empty() ? "" : ", own namespace unprefixed"));
      const Ways ways = ReadBothWays(c.answer, c.names, unprefixed);
      EXPECT_EQ(ways.public_, ways.fromTree);
      if (c.withoutTree)
        EXPECT_EQ(ways.withoutTree, ways.fromTree);
      else
        EXPECT_EQ(ways.withoutTree, "left to the tree");
    }
  }
}

// Every one-byte change (a byte dropped, replaced or added) of a prefixed
// answer: whatever the events settle is what the tree gives, refusals included.
TEST(SoapResult, ChangedAnswersReadAsFromTheTree) {
  const std::string answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"urn:s\" xmlns:n=\"http://www.portalfiscal"
      ".inf.br/nfe\"><s:Body><r xmlns=\"urn:w\"><n:ret versao=\"4.00\" s:a=\"1\"><n:c>100</n:c><x>a &amp; b</x>"
      "</n:ret></r><q>&lt;c/&gt;</q></s:Body></s:Envelope>";
  const std::string inserts[] = {"<", ">", "&", "\"", " ", "\r", "/", ":", "x", "&lt;", "\xE3", "<![CDATA[<a>]]>"};
  int withoutTree = 0;
  const auto check = [&](const std::string& changed) {
    for (const std::string_view unprefixed : {std::string_view(), kNfe}) {
      const Ways ways = ReadBothWays(changed, {"r", "q"}, unprefixed);
      EXPECT_EQ(ways.public_, ways.fromTree) << changed;
      if (ways.withoutTree == "left to the tree") continue;
      ++withoutTree;
      EXPECT_EQ(ways.withoutTree, ways.fromTree) << changed;
    }
  };
  test::ForEachOneByteChange(answer, inserts, check);
  EXPECT_GT(withoutTree, 5000);
}

}  // namespace
}  // namespace velnor::xml
