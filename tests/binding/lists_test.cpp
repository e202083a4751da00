// Item lists, text lists and element collections: live views of the owner's
// children, positions of Insert counted among all child nodes, index errors.

#include <gtest/gtest.h>

#include "tests/binding/fixtures.h"

namespace velnor {
namespace {

using test::NfeProc;
using test::Open200;
using test::Open310;
using test::Xml;

// Exercises list objects on small notes opened from text. A list keeps no copy of its items: Add,
// Insert, Remove and Delete change the owner's element, and the tests serialise the whole document
// to see where an item landed. Two index scales are in play: Get_Item and Delete count the list's
// own items, while Insert counts all child nodes of the owner. ListError turns a raised EListError
// into its message and yields "no error" when nothing is raised, so a missing exception fails the
// comparison.
std::string ListError(const std::function<void()>& call) { return test::ErrorText<EListError>(call); }

TEST(Lists, ItemsInDocumentOrderAndIndexErrors) {
  // The three NFref elements are child nodes 1, 3 and 5 of ide, with other elements between them,
  // yet the list numbers them 0, 1 and 2.
  auto ide = Open310(NfeProc("<ide><cUF>35</cUF><NFref><refNFe>1</refNFe></NFref><cNF>1</cNF>"
                             "<NFref><refNFe>2</refNFe></NFref><xJust>x</xJust><NFref><refCTe>3</refCTe></NFref></ide>"))
                 ->Get_NFe()->Get_InfNFe()->Get_Ide();
  auto refs = ide->Get_NFref();
  EXPECT_EQ(refs, ide->Get_NFref());
  ASSERT_EQ(refs->Count(), 3);
  EXPECT_EQ(refs->Get_Item(0)->Get_RefNFe(), "1");
  EXPECT_EQ(refs->Get_Item(1)->Get_RefNFe(), "2");
  EXPECT_EQ(refs->Get_Item(2)->Get_RefCTe(), "3");
  EXPECT_EQ(ListError([&] { refs->Get_Item(3); }), "List index out of bounds (3)");
  EXPECT_EQ(ListError([&] { refs->Get_Item(-1); }), "List index out of bounds (-1)");
  auto empty = Open200(NfeProc("<ide/>"))->Get_NFe()->Get_InfNFe()->Get_Ide()->Get_NFref();
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(ListError([&] { empty->Get_Item(0); }), "List index out of bounds (0)");
}

TEST(Lists, AListSharesItsOwnersNodeAndChildObjects) {
  auto ide = Open310(NfeProc("<ide><NFref><refNFe>1</refNFe></NFref></ide>"))->Get_NFe()->Get_InfNFe()->Get_Ide();
  auto refs = ide->Get_NFref();
  // The list answers with its owner's name because it stands on the ide node and has no element of
  // its own.
  EXPECT_EQ(refs->LocalName(), "ide");
  EXPECT_EQ(refs->ChildNodeCount(), 1);  // the first access to the children, through the list
  EXPECT_EQ(refs->Get_Item(0)->Get_RefNFe(), "1");
  EXPECT_EQ(refs->ChildNode(0), ide->ChildNode(0));
}

TEST(Lists, AddAppendsAfterEveryChildAndInsertCountsAllChildNodes) {
  auto infNFe = Open310(NfeProc("<ide><cUF>35</cUF><cNF>1</cNF></ide><det nItem=\"1\"/><total/>"))
                    ->Get_NFe()->Get_InfNFe();
  auto items = infNFe->Get_Det();
  // The new det goes after total, the last child, and not next to the existing det.
  items->Add()->Set_NItem("2");
  EXPECT_NE(Xml(infNFe).find("<det nItem=\"1\"/><total/><det nItem=\"2\"/></infNFe>"), std::string::npos);
  EXPECT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Get_Item(1)->Get_NItem(), "2");

  auto refs = infNFe->Get_Ide()->Get_NFref();
  // Position 1 is a child position: the new NFref lands between cUF (0) and cNF, although it is
  // item 0 of the list.
  refs->Insert(1)->Set_RefNFe("k");
  EXPECT_NE(Xml(infNFe).find("<ide><cUF>35</cUF><NFref><refNFe>k</refNFe></NFref><cNF>1</cNF></ide>"),
            std::string::npos);
  EXPECT_EQ(refs->Get_Item(0)->Get_RefNFe(), "k");
  // Here ide has three children. Position -1 is accepted and makes four, then 4, equal to the
  // child count, is accepted and makes five. So 6 is past the end and -2 is below the range, and
  // neither failed call changes the count.
  refs->Insert(-1);
  refs->Insert(4);
  EXPECT_EQ(refs->Count(), 3);
  EXPECT_EQ(ListError([&] { refs->Insert(6); }), "List index out of bounds (6)");
  EXPECT_EQ(ListError([&] { refs->Insert(-2); }), "List index out of bounds (-2)");
  EXPECT_EQ(refs->Count(), 3);
}

TEST(Lists, CollectionOperationsFollowTheDocument) {
  auto prod = Open200(NfeProc("<det nItem=\"1\"><prod><cProd>1</cProd><med><nLote>A</nLote></med>"
                              "<med><nLote>B</nLote></med><arma><nSerie>1</nSerie></arma><med><nLote>C</nLote></med>"
                              "</prod></det>"))
                  ->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0)->Get_Prod();
  auto medicines = prod->Get_Med();
  ASSERT_EQ(medicines->Count(), 3);
  EXPECT_EQ(medicines->Get_Item(2)->Get_NLote(), "C");
  EXPECT_EQ(prod->Get_Arma()->Count(), 1);
  auto second = medicines->Get_Item(1);
  // Remove returns the index the item had, here 1 for B, and leaves A and C. Deleting index 0 then
  // takes A, so C becomes item 0.
  EXPECT_EQ(medicines->Remove(second), 1);
  EXPECT_EQ(second->Get_NLote(), "B");  // a removed item's handle stays valid
  medicines->Delete(0);
  EXPECT_EQ(medicines->Get_Item(0)->Get_NLote(), "C");
  medicines->Clear();
  EXPECT_EQ(medicines->Count(), 0);
  EXPECT_EQ(prod->Get_Arma()->Count(), 1);
  // Even with no med left, position 0 means the front of prod, so the item goes before cProd.
  medicines->Insert(0)->Set_NLote("D");
  EXPECT_NE(Xml(prod).find("<prod><med><nLote>D</nLote></med><cProd>1</cProd><arma>"), std::string::npos);
  // Delete uses the item scale: prod has three children, but the list holds one med, so index 1 is
  // out of bounds.
  EXPECT_EQ(ListError([&] { medicines->Delete(1); }), "List index out of bounds (1)");
}

TEST(Lists, ImportDeclarationsAreListsIn200AndSingleChildrenIn310) {
  const std::string note = NfeProc("<det nItem=\"1\"><prod><DI><nDI>A</nDI><adi><nAdicao>1</nAdicao></adi>"
                                   "<adi><nAdicao>2</nAdicao></adi><adi><nAdicao>3</nAdicao></adi></DI>"
                                   "<DI><nDI>B</nDI></DI></prod></det>");
  auto prod200 = Open200(note)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0)->Get_Prod();
  ASSERT_EQ(prod200->Get_DI()->Count(), 2);
  auto additions = prod200->Get_DI()->Get_Item(0)->Get_Adi();
  EXPECT_EQ(additions->Count(), 3);
  EXPECT_EQ(additions->Get_Item(2)->Get_NAdicao(), "3");
  EXPECT_EQ(prod200->Get_DI()->Get_Item(1)->Get_Adi()->Count(), 0);
  // Position 0 puts the new adi ahead of nDI, the first child of that DI.
  additions->Insert(0)->Set_NAdicao("0");
  EXPECT_NE(Xml(prod200).find("<DI><adi><nAdicao>0</nAdicao></adi><nDI>A</nDI>"), std::string::npos);
  auto prod310 = Open310(note)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0)->Get_Prod();
  // The 3.10 getters give one object each, taken from the first DI and its first adi; the other
  // entries are not reachable through them.
  EXPECT_EQ(prod310->Get_DI()->Get_Adi()->Get_NAdicao(), "1");
}

TEST(Lists, NveTextListReadsValues) {
  auto prod = Open310(NfeProc("<det nItem=\"1\"><prod><cProd>1</cProd><NVE>AA0001</NVE><NVE>AB0002</NVE>"
                              "<NVE></NVE><nRECOPI>9</nRECOPI></prod></det>"))
                  ->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0)->Get_Prod();
  auto codes = prod->Get_NVE();
  ASSERT_EQ(codes->Count(), 3);
  EXPECT_EQ(codes->Get_Item(1), "AB0002");
  try {
    // The empty NVE counts as an item, but its value is a null variant that cannot become a
    // string. The error is not an EListError, so ListError cannot be used here.
    codes->Get_Item(2);
    FAIL();
  } catch (const xml::EVariantTypeCastError& error) {
    EXPECT_STREQ(error.what(), "Could not convert variant of type (Null) into type (String)");
  }
  EXPECT_EQ(codes->Add("ZZ9999")->Text(), "ZZ9999");
  codes->Insert(0, "AA0000");
  EXPECT_NE(Xml(prod).find("<prod><NVE>AA0000</NVE><cProd>1</cProd>"), std::string::npos);
  EXPECT_NE(Xml(prod).find("<nRECOPI>9</nRECOPI><NVE>ZZ9999</NVE></prod>"), std::string::npos);
  // Three stored codes plus one added and one inserted. The inserted one is now item 0 and the
  // added one, last in document order, is item 4.
  EXPECT_EQ(codes->Count(), 5);
  EXPECT_EQ(codes->Get_Item(4), "ZZ9999");
}

}  // namespace
}  // namespace velnor
