// The reads the e-mail body makes of a stored document: both load functions,
// the walk down to "ide", "emit", "dest" and their addresses, child values and
// finds, which create nothing.

#include <gtest/gtest.h>

#include "binding/procNFe_v200.h"
#include "binding/procNFe_v310.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// Reads one stored sample through the 3.10 and 2.00 load functions and compares what the getters
// and ChildValue return with literal values. The first test holds its reads between two
// serialisations of the 3.10 document. The other two show that separate loads share no state and
// that a node handle still works once the root handle is gone.
std::string Sample(const char* name) { return (test::SamplesDir() / name).string(); }

TEST(EmailReads, ReadThroughBothLayoutsCreateNothing) {
  auto v310 = procNFe_v310::LoadNfeProcV310(Sample("2017protocoled.xml"));
  auto v200 = procNFe_v200::LoadNfeProcV200(Sample("2017protocoled.xml"));
  // Taken before any getter walks the tree, so an element created by a later read would show up as
  // a difference in the final comparison. Only the 3.10 document is compared.
  const std::string before = v310->OwnerDocument()->XML();

  auto infNFe = v310->Get_NFe()->Get_InfNFe();
  auto ide = infNFe->Get_Ide();
  auto emit = infNFe->Get_Emit();
  auto dest = infNFe->Get_Dest();
  auto dest200 = v200->Get_NFe()->Get_InfNFe()->Get_Dest();

  EXPECT_EQ(ide->ChildValue("nNF"), "30");
  EXPECT_EQ(ide->ChildValue("natOp"), "VENDA DE PRODUTO");
  EXPECT_EQ(v200->Get_NFe()->Get_InfNFe()->Get_Ide()->ChildValue("dhEmi"), "2017-03-15T18:10:30-03:00");
  EXPECT_EQ(emit->ChildValue("xNome"), "FIMATEC TEXTIL LTDA");
  EXPECT_EQ(emit->ChildValue("CNPJ"), "58716523000119");
  EXPECT_EQ(v200->Get_NFe()->Get_InfNFe()->Get_Emit()->Get_EnderEmit()->ChildValue("xLgr"),
            "RUA DOS PATRIOTAS");
  EXPECT_EQ(emit->Get_EnderEmit()->ChildValue("UF"), "SP");
  EXPECT_EQ(emit->Get_EnderEmit()->ChildValue("CEP"), "04207040");
  EXPECT_EQ(dest->ChildValue("xNome"), "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(dest->ChildValue("CNPJ"), "02536490000170");
  EXPECT_EQ(dest->FindNode("CPF"), nullptr);
  // For an absent child FindNode gives null and ChildValue gives nullopt; neither may add the
  // element.
  EXPECT_EQ(dest->ChildValue("CPF"), std::nullopt);
  ASSERT_NE(dest200->FindNode("email"), nullptr);
  EXPECT_EQ(dest->ChildValue("email"), "linux.rlm@gmail.com");
  EXPECT_EQ(dest->Get_EnderDest()->ChildValue("xMun"), "Sao Paulo");
  EXPECT_EQ(dest->Get_EnderDest()->ChildValue("xCpl"), std::nullopt);
  EXPECT_EQ(emit->ChildValue("cEANTrib"), std::nullopt);

  EXPECT_EQ(v310->OwnerDocument()->XML(), before);
}

TEST(EmailReads, EachLoadOpensItsOwnDocument) {
  auto first = procNFe_v310::LoadNfeProcV310(Sample("2017protocoled.xml"));
  auto second = procNFe_v310::LoadNfeProcV310(Sample("2017protocoled.xml"));
  EXPECT_NE(first->OwnerDocument(), second->OwnerDocument());
  // Only the first tree is edited; the second still reads 30 although both came from the same
  // file.
  first->Get_NFe()->Get_InfNFe()->Get_Ide()->Set_NNF("31");
  EXPECT_EQ(second->Get_NFe()->Get_InfNFe()->Get_Ide()->Get_NNF(), "30");
}

TEST(EmailReads, NodesOutliveTheRootHandle) {
  procNFe_v310::IXMLTEndereco address;
  {
    auto root = procNFe_v310::LoadNfeProcV310(Sample("2017protocoled.xml"));
    // The handle is assigned to a variable outside the block, so root is already destroyed when
    // the address is read below.
    address = root->Get_NFe()->Get_InfNFe()->Get_Dest()->Get_EnderDest();
  }
  EXPECT_EQ(address->Get_XLgr(), "RUA PARAIBA");
}

}  // namespace
}  // namespace velnor
