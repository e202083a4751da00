// Getters and setters on absent, repeated, differently named and namespaced
// elements: what they read and what they leave in the document.

#include <gtest/gtest.h>

#include "tests/binding/fixtures.h"

namespace velnor {
namespace {

using test::NfeProc;
using test::Open200;
using test::Open310;
using test::Xml;

// Parses small notes, reads or writes them through the typed getters and setters, and compares the
// serialized XML to see what each access left behind. With automatic creation on, a typed read of
// a missing element or attribute adds an empty one, so the order of calls in a test fixes the
// order of elements in the text it expects. ChildValue and FindNode look without creating, and the
// last test turns creation off and expects exceptions. The tests open their own documents, so no
// edit carries over from one to another.
TEST(AbsentElements, AttributeReadLeavesAnEmptyAttribute) {
  auto root = Open310("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe/></nfeProc>");
  EXPECT_EQ(root->Get_Versao(), "");
  EXPECT_EQ(Xml(root), "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"\"><NFe/></nfeProc>");
  root->Set_Versao("");
  EXPECT_NE(Xml(root).find("versao=\"\""), std::string::npos);
}

TEST(AbsentElements, TextReadAndWriteAppendAfterLaterElements) {
  auto ide = Open310(NfeProc("<ide><cUF>35</cUF><NFref><refNFe>1</refNFe></NFref></ide>"))
                 ->Get_NFe()->Get_InfNFe()->Get_Ide();
  // This read already appends an empty dhSaiEnt behind NFref, which is why it stands before dhCont
  // in the text below although nothing is ever set on it.
  EXPECT_EQ(ide->Get_DhSaiEnt(), "");
  ide->Set_DhCont("2017-01-01T00:00:00-03:00");
  // Writing an empty text still creates the element.
  ide->Set_XJust("");
  EXPECT_EQ(Xml(ide).substr(Xml(ide).find("<ide>")),
            "<ide><cUF>35</cUF><NFref><refNFe>1</refNFe></NFref><dhSaiEnt></dhSaiEnt>"
            "<dhCont>2017-01-01T00:00:00-03:00</dhCont><xJust></xJust></ide></infNFe></NFe></nfeProc>");
  EXPECT_EQ(ide->Get_DhSaiEnt(), "");
  // cUF, NFref, dhSaiEnt, dhCont and xJust make five: the second read of dhSaiEnt found the empty
  // element and added no other.
  EXPECT_EQ(ide->ChildNodeCount(), 5);
}

TEST(AbsentElements, ChildGetterCreatesOnceAndReturnsTheSameObject) {
  auto infNFe = Open310(NfeProc("<emit><CPF>123</CPF></emit>"))->Get_NFe()->Get_InfNFe();
  auto emit = infNFe->Get_Emit();
  auto address = emit->Get_EnderEmit();
  EXPECT_EQ(address, emit->Get_EnderEmit());
  EXPECT_EQ(address->Get_CEP(), "");
  EXPECT_EQ(emit->Get_CNPJ(), "");
  EXPECT_EQ(emit->Get_CPF(), "123");
  // Call order shows here: enderEmit came first, its CEP was then made inside it, and CNPJ
  // followed at the end of emit. Reading CPF found its element and added nothing.
  EXPECT_NE(Xml(emit).find("<emit><CPF>123</CPF><enderEmit><CEP></CEP></enderEmit><CNPJ></CNPJ></emit>"),
            std::string::npos);
  auto avulsa = infNFe->Get_Avulsa();
  EXPECT_EQ(avulsa->Get_NDAR(), "");
  EXPECT_EQ(avulsa->LocalName(), "avulsa");
}

TEST(AbsentElements, ChildValueAndFindCreateNothing) {
  auto dest = Open310(NfeProc("<dest><xNome>Ana</xNome><email/></dest>"))->Get_NFe()->Get_InfNFe()->Get_Dest();
  const std::string before = Xml(dest);
  EXPECT_EQ(dest->ChildValue("xNome"), "Ana");
  // An element that is present but empty gives nullopt just like the absent CPF, so ChildValue
  // can't tell the two apart.
  EXPECT_EQ(dest->ChildValue("email"), std::nullopt);
  EXPECT_EQ(dest->ChildValue("CPF"), std::nullopt);
  EXPECT_EQ(dest->FindNode("IM"), nullptr);
  EXPECT_EQ(Xml(dest), before);
  // The typed getter is the contrast to the lookups above: it creates IM, and from then on
  // FindNode returns a node.
  EXPECT_EQ(dest->Get_IM(), "");
  ASSERT_NE(dest->FindNode("IM"), nullptr);
  EXPECT_EQ(dest->FindNode("IM")->LocalName(), "IM");
}

TEST(AbsentElements, SingleChildGettersReachTheFirstOfRepeatedElements) {
  auto infNFe = Open310(NfeProc("<autXML><CNPJ>1</CNPJ></autXML><autXML><CNPJ>2</CNPJ></autXML>"
                                "<autXML><CPF>3</CPF></autXML>"
                                "<det nItem=\"1\"><prod><DI><nDI>A</nDI><adi><nAdicao>1</nAdicao></adi>"
                                "<adi><nAdicao>2</nAdicao></adi></DI><DI><nDI>B</nDI></DI></prod></det>"))
                    ->Get_NFe()->Get_InfNFe();
  // The write goes into the first autXML, which gains a CPF beside its CNPJ, and not into the
  // third, which already has one.
  infNFe->Get_AutXML()->Set_CPF("9");
  EXPECT_EQ(infNFe->Get_AutXML()->Get_CNPJ(), "1");
  EXPECT_NE(Xml(infNFe).find("<autXML><CNPJ>1</CNPJ><CPF>9</CPF></autXML><autXML><CNPJ>2</CNPJ></autXML>"),
            std::string::npos);
  auto di = infNFe->Get_Det()->Get_Item(0)->Get_Prod()->Get_DI();
  EXPECT_EQ(di->Get_NDI(), "A");
  EXPECT_EQ(di->Get_Adi()->Get_NAdicao(), "1");
}

TEST(AbsentElements, NamesMatchWithCaseAndNamespacesWithout) {
  auto infNFe = Open310(NfeProc("<emit><cnpj>1</cnpj></emit>"
                                "<dest xmlns=\"HTTP://WWW.PORTALFISCAL.INF.BR/NFE\"><xNome>Ana</xNome></dest>"
                                "<nfe:ide xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"><nfe:nNF>7</nfe:nNF></nfe:ide>"
                                "<avulsa xmlns=\"http://example.com/other\"><CNPJ>5</CNPJ></avulsa>"))
                    ->Get_NFe()->Get_InfNFe();
  // Element names are compared with case, so cnpj is no match and an empty CNPJ is added beside
  // it; ChildValue still reaches cnpj by its exact spelling.
  EXPECT_EQ(infNFe->Get_Emit()->Get_CNPJ(), "");
  EXPECT_EQ(infNFe->Get_Emit()->ChildValue("cnpj"), "1");
  // The namespace of dest differs from the note's in letter case alone, and the element is still
  // found.
  EXPECT_EQ(infNFe->Get_Dest()->Get_XNome(), "Ana");
  auto ide = infNFe->Get_Ide();
  EXPECT_EQ(ide->Get_NNF(), "7");
  EXPECT_EQ(ide->NodeName(), "nfe:ide");
  EXPECT_EQ(infNFe->FindNode("nfe:ide"), infNFe->FindNode("ide"));
  // A new element in a prefixed parent takes the parent's prefix.
  ide->Set_Serie("1");
  EXPECT_NE(Xml(ide).find("<nfe:serie>1</nfe:serie></nfe:ide>"), std::string::npos);
  // The element in another namespace is neither found nor bound.
  auto avulsa = infNFe->Get_Avulsa();
  EXPECT_EQ(avulsa->Get_CNPJ(), "");
  EXPECT_NE(Xml(infNFe).find("<CNPJ>5</CNPJ></avulsa><avulsa><CNPJ></CNPJ></avulsa></infNFe>"),
            std::string::npos);
}

TEST(AbsentElements, ALayout200DocumentThroughTheLayout310Classes) {
  auto infNFe = Open310(NfeProc("<ide><dEmi>2012-01-02</dEmi></ide><det nItem=\"1\"><prod><cProd>1</cProd></prod>"
                                "</det>"))->Get_NFe()->Get_InfNFe();
  EXPECT_EQ(infNFe->Get_Ide()->Get_DhEmi(), "");
  EXPECT_EQ(infNFe->Get_Ide()->ChildValue("dEmi"), "2012-01-02");
  EXPECT_EQ(infNFe->Get_AutXML()->Get_CNPJ(), "");
  EXPECT_EQ(infNFe->Get_Pag()->LocalName(), "pag");
  // DetExport is a list here, so absence shows as a count of zero.
  EXPECT_EQ(infNFe->Get_Det()->Get_Item(0)->Get_Prod()->Get_DetExport()->Count(), 0);
  // autXML has a CNPJ because that was read; pag stays bare because nothing below it was.
  EXPECT_NE(Xml(infNFe).find("</det><autXML><CNPJ></CNPJ></autXML><pag/></infNFe>"), std::string::npos);
  auto ide200 = Open200(NfeProc("<ide><dhEmi>2017-03-15T18:10:30-03:00</dhEmi></ide>"))
                    ->Get_NFe()->Get_InfNFe()->Get_Ide();
  EXPECT_EQ(ide200->ChildValue("dhEmi"), "2017-03-15T18:10:30-03:00");
  EXPECT_EQ(ide200->Get_DEmi(), "");
}

TEST(AbsentElements, ProtocolAbsentIsCreatedAfterTheNote) {
  auto root = Open310(NfeProc(""));
  // Two missing levels are created in one chain, protNFe at the end of the root and infProt inside
  // it.
  auto infProt = root->Get_ProtNFe()->Get_InfProt();
  EXPECT_EQ(infProt->Get_CStat(), "");
  EXPECT_EQ(infProt->Get_XMotivo(), "");
  EXPECT_NE(Xml(root).find("</NFe><protNFe><infProt><cStat></cStat><xMotivo></xMotivo></infProt></protNFe>"),
            std::string::npos);
}

TEST(AbsentElements, PlacesAreTwoObjectsOfOneClass) {
  auto infNFe = Open310(NfeProc("<retirada><CNPJ>1</CNPJ></retirada><entrega><CNPJ>2</CNPJ></entrega>"))
                    ->Get_NFe()->Get_InfNFe();
  procNFe_v310::IXMLTLocal pickUp = infNFe->Get_Retirada();
  procNFe_v310::IXMLTLocal delivery = infNFe->Get_Entrega();
  // Both getters return the same interface type, so the tag each one looks for is what keeps the
  // two places apart.
  EXPECT_NE(pickUp, delivery);
  EXPECT_EQ(pickUp->Get_CNPJ(), "1");
  EXPECT_EQ(delivery->Get_CNPJ(), "2");
}

TEST(AbsentElements, WithoutAutoCreationALookupFails) {
  auto root = Open310(NfeProc("<ide/>"));
  // The switch sits on the document, so it also governs the nodes fetched from it afterwards.
  root->OwnerDocument()->SetNodeAutoCreate(false);
  auto infNFe = root->Get_NFe()->Get_InfNFe();
  try {
    infNFe->Get_Emit();
    // Reached if the getter returns instead of throwing; the try block is used because the message
    // is checked too.
    FAIL();
  } catch (const xml::EXMLDocError& error) {
    EXPECT_STREQ(error.what(), "Node \"emit\" not found");
  }
  EXPECT_THROW(infNFe->Get_Ide()->Get_NNF(), xml::EXMLDocError);
  EXPECT_THROW(root->Get_ProtNFe(), xml::EXMLDocError);
  // With creation off, reading what exists works as before.
  EXPECT_EQ(infNFe->Get_Versao(), "3.10");
}

}  // namespace
}  // namespace velnor
