// The signature's bindings: stored signatures in their own namespace, element
// collections of "Transform" and "XPath", single children of repeated elements.

#include <gtest/gtest.h>

#include "tests/binding/fixtures.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using test::Xml;

// A signed note with repeated elements at several levels: two Reference, two Transform, two XPath
// and two X509Certificate. The tests read it through the signature getters, which give the first
// of a repeated element where the binding is a single child and a counted collection for Transform
// and XPath. One test starts from a note without a signature to see what the getters create.
constexpr const char* kSigned =
    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe1\"/>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S\"><SignedInfo>"
    "<Reference URI=\"#NFe1\"><Transforms><Transform Algorithm=\"a1\"><XPath>p1</XPath><XPath/></Transform>"
    "<Transform Algorithm=\"a2\"/></Transforms><DigestValue>d</DigestValue></Reference>"
    "<Reference URI=\"#second\"/></SignedInfo><SignatureValue Id=\"V\">value</SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate>c1</X509Certificate><X509Certificate>c2</X509Certificate>"
    "</X509Data></KeyInfo></Signature></NFe></nfeProc>";

TEST(Signature, StoredSignatureIsFoundInItsNamespace) {
  auto signature = test::Open310(kSigned)->Get_NFe()->Get_Signature();
  EXPECT_EQ(signature->Get_Id(), "S");
  auto reference = signature->Get_SignedInfo()->Get_Reference();
  EXPECT_EQ(reference->Get_URI(), "#NFe1");
  EXPECT_EQ(reference->Get_DigestValue(), "d");
  EXPECT_EQ(signature->Get_SignatureValue()->Get_Id(), "V");
  EXPECT_EQ(signature->Get_SignatureValue()->Text(), "value");
  EXPECT_EQ(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate(), "c1");
  // Child 0 of NFe is infNFe and child 1 the signature; a non-null cast shows that the 2.00 unit
  // bound it to its own class.
  auto stored = test::Open200(kSigned)->Get_NFe()->ChildNode(1);
  EXPECT_NE(xml::Cast<procNFe_v200::TXMLSignatureType>(stored), nullptr);
}

TEST(Signature, AbsentSignatureIsCreatedInTheSignatureNamespace) {
  auto root = test::Open310(test::NfeProc(""));
  // Neither protNFe nor Signature exists yet; the getters create both.
  auto signature = root->Get_ProtNFe()->Get_Signature();
  EXPECT_EQ(signature->NamespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
  signature->Get_SignedInfo()->Get_Reference()->Set_URI("#x");
  EXPECT_NE(Xml(root).find("<protNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                           "<Reference URI=\"#x\"/></SignedInfo></Signature></protNFe>"),
            std::string::npos);
  // Asking again returns the object already created and adds no second Signature.
  EXPECT_EQ(root->Get_ProtNFe()->Get_Signature(), signature);
}

TEST(Signature, TransformsAndXPathItems) {
  auto transforms =
      test::Open310(kSigned)->Get_NFe()->Get_Signature()->Get_SignedInfo()->Get_Reference()->Get_Transforms();
  ASSERT_EQ(transforms->Count(), 2);
  auto first = transforms->Get_Item(0);
  EXPECT_EQ(first->Get_Algorithm(), "a1");
  EXPECT_EQ(transforms->Get_Item(1)->Get_Algorithm(), "a2");
  EXPECT_EQ(transforms->Get_Item(1)->Count(), 0);
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Get_Item(0), "p1");
  // The empty XPath reads as an empty string, whereas an empty NVE item raises a conversion error.
  EXPECT_EQ(first->Get_Item(1), "");
  first->Add("p3");
  // The items go from p1 and empty, through p3 added at the end, to p0 in front: four in all. The
  // empty one is written as a start and end tag pair.
  first->Insert(0, "p0");
  first->Set_Algorithm("a0");
  EXPECT_NE(Xml(first).find("<Transform Algorithm=\"a0\"><XPath>p0</XPath><XPath>p1</XPath><XPath></XPath>"
                            "<XPath>p3</XPath></Transform>"),
            std::string::npos);
  transforms->Add()->Set_Algorithm("a3");
  EXPECT_EQ(transforms->Get_Item(2)->Get_Algorithm(), "a3");
}

}  // namespace
}  // namespace velnor
