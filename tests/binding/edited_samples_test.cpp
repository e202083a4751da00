// Stored documents edited through setters and list insertions, written out,
// still valid under their layout's schema.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "platform/files/files.h"
#include "tests/binding/fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

// The position of the child `tag` among all child nodes of `node`.
int PositionOf(const xml::IXMLNode& node, const std::string& tag) {
  for (int index = 0; index < node->ChildNodeCount(); ++index)
    if (node->ChildNode(index)->LocalName() == tag) return index;
  return -1;
}

// Edits present values of the note and the protocol, and places a referenced
// key right after "verProc", where the schema puts "NFref" when the note has
// no contingency entry.
void Edit(const procNFe_v310::IXMLTNfeProc& root) {
  auto infNFe = root->Get_NFe()->Get_InfNFe();
  auto ide = infNFe->Get_Ide();
  ide->Set_NatOp("DEVOLUÇÃO & TROCA");
  ide->Set_NNF("31");
  ide->Get_NFref()->Insert(PositionOf(ide, "verProc") + 1)->Set_RefNFe("35170358716523000119550010000000291000000290");
  infNFe->Get_Emit()->Set_XNome("EMITENTE <TESTE>");
  infNFe->Get_Emit()->Get_EnderEmit()->Set_XLgr("RUA NOVA");
  infNFe->Get_Dest()->Get_EnderDest()->Set_CEP("01001000");
  auto prod = infNFe->Get_Det()->Get_Item(0)->Get_Prod();
  prod->Set_XProd("PRODUTO EDITADO");
  prod->Set_QCom("2.0000");
  infNFe->Set_Versao(infNFe->Get_Versao());
  root->Get_ProtNFe()->Get_InfProt()->Set_XMotivo("Autorizado o uso da NF-e");
}

// Edits tax, total, transport, billing and additional values of the 3.10
// sample, places a trailer before the volume and adds a seal to the volume.
void EditClosingGroups(const procNFe_v310::IXMLTNfeProc& root) {
  auto infNFe = root->Get_NFe()->Get_InfNFe();
  auto imposto = infNFe->Get_Det()->Get_Item(0)->Get_Imposto();
  auto icms = imposto->GetICMS()->GetICMS00();
  icms->SetVBC("19000.00");
  icms->SetVICMS("2280.00");
  imposto->GetIPI()->SetCEnq("999");
  imposto->GetIPI()->GetIPINT()->SetCST("53");
  imposto->GetPIS()->GetPISAliq()->SetVPIS("313.50");
  imposto->GetCOFINS()->GetCOFINSAliq()->SetVCOFINS("1444.00");
  auto totals = infNFe->Get_Total()->GetICMSTot();
  totals->SetVBC("19000.00");
  totals->SetVICMS("2280.00");
  totals->SetVNF("19000.00");
  auto transp = infNFe->Get_Transp();
  transp->SetModFrete("0");
  transp->GetTransporta()->SetXNome("TRANSPORTES & CIA");
  auto trailer = transp->GetReboque()->Insert(PositionOf(transp, "vol"));
  trailer->SetPlaca("ABC1234");
  trailer->SetUF("SP");
  auto volume = transp->GetVol()->GetItem(0);
  volume->SetPesoB("400.000");
  volume->GetLacres()->Add()->SetNLacre("LACRE-01");
  infNFe->Get_Cobr()->GetFat()->SetVLiq("19000.00");
  infNFe->Get_Cobr()->GetDup()->SetVDup("19000.00");
  infNFe->Get_InfAdic()->SetInfAdFisco("SUSPENSÃO DO IPI");
}

TEST(EditedSamples, Layout310SampleValidatesAfterEditing) {
  test::TempDir dir;
  auto root = procNFe_v310::LoadNfeProcV310((test::SamplesDir() / "2017protocoled.xml").string());
  Edit(root);
  EditClosingGroups(root);
  ReplaceFileContent((dir / "edited.xml").string(), root->OwnerDocument()->XML());
  std::string written = test::ReadBytes(dir / "edited.xml");
  EXPECT_THAT(test::SchemaErrors(written, test::SchemasDir() / "PL_008i2" / "procNFe_v3.10.xsd"),
              testing::IsEmpty());
  auto again = procNFe_v310::LoadNfeProcV310((dir / "edited.xml").string());
  auto ide = again->Get_NFe()->Get_InfNFe()->Get_Ide();
  EXPECT_EQ(ide->Get_NatOp(), "DEVOLUÇÃO & TROCA");
  EXPECT_EQ(ide->Get_NFref()->Get_Item(0)->Get_RefNFe(), "35170358716523000119550010000000291000000290");
  auto transp = again->Get_NFe()->Get_InfNFe()->Get_Transp();
  EXPECT_EQ(transp->GetReboque()->Count(), 1);
  EXPECT_EQ(transp->GetReboque()->GetItem(0)->GetPlaca(), "ABC1234");
  EXPECT_EQ(transp->GetVol()->GetItem(0)->GetLacres()->GetItem(0)->GetNLacre(), "LACRE-01");
  auto reread200 = procNFe_v200::LoadNfeProcV200((dir / "edited.xml").string())->Get_NFe()->Get_InfNFe();
  EXPECT_EQ(reread200->Get_Det()->Get_Item(0)->Get_Imposto()->GetIPI()->GetIPINT()->GetCST(), "53");
  EXPECT_EQ(reread200->Get_Total()->GetICMSTot()->GetVNF(), "19000.00");
  EXPECT_EQ(reread200->Get_InfAdic()->GetInfAdFisco(), "SUSPENSÃO DO IPI");
  // The load functions never write: the sample is as it was.
  EXPECT_EQ(test::ReadBytes(test::SamplesDir() / "2017protocoled.xml").find("DEVOLU"), std::string::npos);
}

TEST(EditedSamples, Layout400SampleValidatesAfterEditing) {
  test::TempDir dir;
  auto root = procNFe_v310::LoadNfeProcV310((test::SamplesDir() / "nfe_layout4_com_prot.xml").string());
  Edit(root);
  // Present values of the taxes, totals, transport and billing.
  auto infNFe = root->Get_NFe()->Get_InfNFe();
  auto imposto = infNFe->Get_Det()->Get_Item(0)->Get_Imposto();
  imposto->SetVTotTrib("12.34");
  auto icms = imposto->GetICMS()->GetICMSSN202();
  icms->SetModBCST("0");
  icms->SetVBCST("100.00");
  icms->SetPICMSST("18.0000");
  icms->SetVICMSST("18.00");
  imposto->GetPIS()->GetPISOutr()->SetPPIS("1.6500");
  imposto->GetCOFINS()->GetCOFINSOutr()->SetVCOFINS("7.60");
  auto totals = infNFe->Get_Total()->GetICMSTot();
  totals->SetVST("18.00");
  totals->SetVNF("518.00");
  totals->SetVTotTrib("12.34");
  infNFe->Get_Transp()->SetModFrete("1");
  infNFe->Get_Cobr()->GetFat()->SetNFat("174");
  infNFe->Get_Cobr()->GetDup()->SetDVenc("2019-01-31");
  EXPECT_THAT(test::SchemaErrors(root->OwnerDocument()->XML(), test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
              testing::IsEmpty());
}

}  // namespace
}  // namespace velnor
