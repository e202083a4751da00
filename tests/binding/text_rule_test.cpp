// The text of an element: a single text or CDATA node, stored text unchanged,
// whitespace between elements dropped; and casts between bindings.

#include <gtest/gtest.h>

#include "tests/binding/fixtures.h"

namespace velnor {
namespace {

using test::NfeProc;
using test::Open200;
using test::Open310;
using test::Xml;

// Fixes the exception type, so the cases below compare messages only.
std::string TextError(const std::function<void()>& read) { return test::ErrorText<xml::EXMLDocError>(read); }

// Four shapes are refused: text beside a comment, a child element, text followed by CDATA, and an
// element made of other elements. A lone CDATA node counts as text, and an element with no content
// reads as "".
TEST(TextRule, OnlyASingleTextNodeIsText) {
  auto infNFe = Open310(NfeProc("<ide><natOp>A<!-- c --></natOp><nNF><x/></nNF><xJust><![CDATA[a<b]]></xJust>"
                                "<serie>1<![CDATA[2]]></serie></ide><emit/>"))
                    ->Get_NFe()->Get_InfNFe();
  auto ide = infNFe->Get_Ide();
  EXPECT_EQ(TextError([&] { ide->Get_NatOp(); }), "Element \"natOp\" does not contain a single text node");
  // Writing is held to the same rule as reading, so setting a value does not silently replace
  // child elements.
  EXPECT_EQ(TextError([&] { ide->Set_NNF("1"); }), "Element \"nNF\" does not contain a single text node");
  EXPECT_EQ(TextError([&] { ide->Get_Serie(); }), "Element \"serie\" does not contain a single text node");
  EXPECT_EQ(TextError([&] { ide->Text(); }), "Element \"ide\" does not contain a single text node");
  // The generic access by name follows the same rule as the typed getters.
  EXPECT_EQ(TextError([&] { infNFe->ChildValue("ide"); }), "Element \"ide\" does not contain a single text node");
  EXPECT_EQ(ide->Get_XJust(), "a<b");
  EXPECT_EQ(infNFe->Get_Emit()->Text(), "");
}

// Values come back as strings with no conversion: leading zeros, a decimal comma and outer blanks
// all stay. Only the XML escapes are resolved, so A &amp; B in the source reads as A & B, and an
// empty tag reads as "".
TEST(TextRule, ValuesReadAndWriteAsStored) {
  const std::string stored[] = {"0012", "1,50", "  spaced  ", "A & B <c> \"d\"", "ação", ""};
  auto ide = Open310(NfeProc("<ide><cNF>0012</cNF><natOp>1,50</natOp><serie>  spaced  </serie>"
                             "<nNF>A &amp; B &lt;c&gt; \"d\"</nNF><verProc>ação</verProc><xJust/></ide>"))
                 ->Get_NFe()->Get_InfNFe()->Get_Ide();
  EXPECT_EQ(ide->Get_CNF(), stored[0]);
  EXPECT_EQ(ide->Get_NatOp(), stored[1]);
  EXPECT_EQ(ide->Get_Serie(), stored[2]);
  EXPECT_EQ(ide->Get_NNF(), stored[3]);
  EXPECT_EQ(ide->Get_VerProc(), stored[4]);
  EXPECT_EQ(ide->Get_XJust(), stored[5]);
}

TEST(TextRule, SetValuesSurviveWritingAndReading) {
  // The fourth value contains the five characters &amp; literally. Its ampersand has to be escaped
  // again on writing, or it would read back as a plain &.
  const std::string values[] = {"0012", "1,50", " a ", "A &amp; B <c> \"d\"", "ação", ""};
  for (const std::string& value : values) {
    // Each value gets a new document, so nothing left by the previous one can affect the result.
    auto infNFe = Open310(NfeProc("<ide><natOp>x</natOp></ide>"))->Get_NFe()->Get_InfNFe();
    infNFe->Get_Ide()->Set_NatOp(value);
    // The same value also goes into an attribute, where quotes need escaping that element text
    // does not.
    infNFe->Set_Id(value);
    // Writes the whole document and parses it again, so the comparison covers both directions and
    // not just the tree in memory.
    auto again = Open310(infNFe->OwnerDocument()->XML())->Get_NFe()->Get_InfNFe();
    EXPECT_EQ(again->Get_Ide()->Get_NatOp(), value);
    EXPECT_EQ(again->Get_Id(), value);
  }
}

TEST(TextRule, WhitespaceBetweenElementsIsDropped) {
  auto ide = Open310(NfeProc("\n  <ide>\n    <cUF>35</cUF>\r\n    <xJust>   </xJust>\n  </ide>\n"))
                 ->Get_NFe()->Get_InfNFe()->Get_Ide();
  // Only cUF and xJust count; the line breaks and indents around them leave no nodes behind.
  EXPECT_EQ(ide->ChildNodeCount(), 2);
  // Blanks that are the whole content of an element are its value, unlike blanks between elements.
  EXPECT_EQ(ide->Get_XJust(), "   ");
  EXPECT_EQ(ide->ChildNode(0)->Text(), "35");
}

// Both layouts have a class named TXMLIde, each in its own namespace, and a cast must tell them
// apart as strictly as it tells TXMLIde from TXMLEmit. A null node is the exception: it casts to
// null and does not throw.
TEST(TextRule, CastsAcrossLayoutsAndClassesFail) {
  auto ide310 = Open310(NfeProc("<ide/>"))->Get_NFe()->Get_InfNFe()->Get_Ide();
  auto ide200 = Open200(NfeProc("<ide/>"))->Get_NFe()->Get_InfNFe()->Get_Ide();
  xml::IXMLNode node = ide310;
  EXPECT_EQ(xml::Cast<procNFe_v310::TXMLIde>(node), ide310);
  EXPECT_THROW(xml::Cast<procNFe_v200::TXMLIde>(node), xml::EIntfCastError);
  EXPECT_THROW(xml::Cast<procNFe_v310::TXMLIde>(xml::IXMLNode(ide200)), xml::EIntfCastError);
  EXPECT_THROW(xml::Cast<procNFe_v310::TXMLEmit>(node), xml::EIntfCastError);
  EXPECT_EQ(xml::Cast<procNFe_v310::TXMLIde>(xml::IXMLNode()), nullptr);
}

}  // namespace
}  // namespace velnor
