// A text's elements by their place: children by namespace and local name,
// never an element of another namespace or of the right name elsewhere; the
// text read as the parser reads it.

#include <gtest/gtest.h>

#include <string>

#include "platform/xml/element_places.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

constexpr std::string_view kA = "urn:a";
constexpr std::string_view kB = "urn:b";

TEST(ElementPlaces, ChildrenAreFoundByNamespaceAndLocalNameInTheirParent) {
  const IndexedXml placesRead = IndexXml(
      "<r xmlns=\"urn:a\"><x xmlns=\"urn:b\">1</x><w><x>2</x></w><b:x xmlns:b=\"urn:b\">3</b:x><x>4</x>"
      "<p:x xmlns:p=\"urn:a\">5</p:x></r>");
  const ElementPlaces& places = placesRead.Places();
  const ElementPlaces::Element root = places.Root();
  ASSERT_NE(root, ElementPlaces::kNone);
  EXPECT_TRUE(places.Is(root, kA, "r"));
  // The first x of urn:a that is a child of the root: not the one of urn:b
  // before it, nor the one inside w.
  const ElementPlaces::Element x = places.Child(root, kA, "x");
  ASSERT_NE(x, ElementPlaces::kNone);
  EXPECT_EQ(places.Text(x), "4");
  // The next is prefixed, of the same namespace.
  EXPECT_EQ(places.Text(places.Child(root, kA, "x", 2)), "5");
  EXPECT_EQ(places.Child(root, kA, "x", 3), ElementPlaces::kNone);
  EXPECT_EQ(places.Text(places.Child(root, kB, "x")), "1");
  EXPECT_EQ(places.Text(places.Child(root, kB, "x", 2)), "3");
  // Reads from nowhere give nothing.
  EXPECT_EQ(places.Child(ElementPlaces::kNone, kA, "x"), ElementPlaces::kNone);
  EXPECT_EQ(places.Child(places.Child(root, kA, "nada"), kA, "x"), ElementPlaces::kNone);
  // The x inside w is w's.
  EXPECT_EQ(places.Text(places.Child(places.Child(root, kA, "w"), kA, "x")), "2");
}

TEST(ElementPlaces, NamesOfNoNamespaceOrOfAnUnboundPrefixAreOfNone) {
  const IndexedXml placesRead = IndexXml("<r><x>1</x><y xmlns=\"urn:a\"><x xmlns=\"\">2</x><x>3</x></y></r>");
  const ElementPlaces& places = placesRead.Places();
  const ElementPlaces::Element root = places.Root();
  EXPECT_TRUE(places.Is(root, "", "r"));
  EXPECT_EQ(places.Text(places.Child(root, "", "x")), "1");
  EXPECT_EQ(places.Child(root, kA, "x"), ElementPlaces::kNone);
  const ElementPlaces::Element y = places.Child(root, kA, "y");
  EXPECT_EQ(places.Text(places.Child(y, "", "x")), "2");
  EXPECT_EQ(places.Text(places.Child(y, kA, "x")), "3");
  // A prefix bound to nothing names no namespace.
  const IndexedXml unboundRead = IndexXml("<r xmlns=\"urn:a\"><p:x>1</p:x></r>");
  const ElementPlaces& unbound = unboundRead.Places();
  EXPECT_EQ(unbound.Child(unbound.Root(), kA, "x"), ElementPlaces::kNone);
  EXPECT_EQ(unbound.Namespace(unbound.Child(unbound.Root(), "", "x")), "");
}

TEST(ElementPlaces, TextsAttributesAndWholeElements) {
  const IndexedXml placesRead = IndexXml(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<r xmlns=\"urn:a\" versao=\" 4.00 \" a:q=\"x\" xmlns:a=\"urn:a\"><t>  a &amp; b &lt;c&gt; &#x41;&#66;\r\n </t>"
      "<u id=\"1 &quot;2&quot;\"><v>Ç</v><!-- nota --><w><![CDATA[<x>]]></w></u></r>");
  const ElementPlaces& places = placesRead.Places();
  const ElementPlaces::Element root = places.Root();
  EXPECT_EQ(places.Attribute(root, "versao"), " 4.00 ");
  // A prefixed attribute is not the attribute of no namespace.
  EXPECT_EQ(places.Attribute(root, "q"), std::nullopt);
  EXPECT_EQ(places.Attribute(root, "nada"), std::nullopt);
  const ElementPlaces::Element t = places.Child(root, kA, "t");
  EXPECT_FALSE(places.HoldsElement(t));
  EXPECT_EQ(places.Text(t), "a & b <c> AB");
  const ElementPlaces::Element u = places.Child(root, kA, "u");
  EXPECT_TRUE(places.HoldsElement(u));
  EXPECT_EQ(places.Attribute(u, "id"), "1 \"2\"");
  EXPECT_EQ(places.Text(places.Child(u, kA, "v")), "Ç");
  // A CDATA section is text; a comment is nothing.
  EXPECT_EQ(places.Text(places.Child(u, kA, "w")), "<x>");
  EXPECT_EQ(places.Whole(u), "<u id=\"1 &quot;2&quot;\"><v>Ç</v><w>&lt;x&gt;</w></u>");
  EXPECT_EQ(places.LocalName(places.Child(u, kA, "v")), "v");
  EXPECT_EQ(places.Namespace(u), kA);
}

TEST(ElementPlaces, WholeElementsOfThePlainFormAreItsOwnBytes) {
  const std::string text =
      "<retEnviNFe xmlns=\"urn:a\" versao=\"4.00\"><cStat>104</cStat><protNFe versao=\"4.00\"><infProt Id=\"ID1\">"
      "<cStat>100</cStat></infProt><Signature xmlns=\"urn:b\"><x>1</x></Signature></protNFe></retEnviNFe>";
  const IndexedXml placesRead = IndexXml(text);
  const ElementPlaces& places = placesRead.Places();
  EXPECT_EQ(places.Plain(), text);
  const ElementPlaces::Element protocol = places.Child(places.Root(), kA, "protNFe");
  EXPECT_EQ(places.Whole(protocol), text.substr(text.find("<protNFe"), text.find("</retEnviNFe>") - text.find("<protNFe")));
  EXPECT_EQ(places.Text(places.Child(places.Child(protocol, kB, "Signature"), kB, "x")), "1");
}

TEST(ElementPlaces, TextsTheParserRefusesAreRefused) {
  for (const std::string text : {"", "não é XML", "<r><x></r>", "<r/><s/>", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
                                 "<r>&nada;</r>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(IndexXml(text), EDOMParseError);
  }
}

TEST(DecodeReferences, EachReferenceIsDecodedOnce) {
  EXPECT_EQ(DecodeReferences("&amp;#x41; &#x41; &#65; &lt;&gt;&quot;&apos; &nada; &#xZZ; &"),
            "&#x41; A A <>\"' &nada; &#xZZ; &");
}

}  // namespace
}  // namespace velnor::xml
