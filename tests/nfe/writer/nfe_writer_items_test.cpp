/*
 * Checks what the writer puts into the items of a note: product codes and descriptions, import,
 * export and batch data, the medicine and fuel groups, and the interstate ICMS sharing group. Prod
 * gives a reference into the model, so a test can change a field and write the same note again.
 * ProdXml writes the whole note and returns the inner text of a prod element. Changing the version
 * between two runs shows which groups depend on it.
 */
#include <gtest/gtest.h>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/writer_test_helpers.h"

namespace velnor {
namespace {

using test::Contains;
using test::Inner;
using test::Money;
using test::WriteXml;

TProd& Prod(TNFe& nfe, int i = 0) { return nfe.Det.GetItem(i)->Prod; }
std::string ProdXml(TNFe& nfe) { return Inner(WriteXml(nfe), "prod"); }

// A cEAN of one space counts as blank. From 4.00 both codes are replaced in the model as well as
// in the XML; at 3.10 the element is written empty and the model keeps its empty string.
TEST(NFeWriterItems, BlankGtinBecomesSemGtinFrom400) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  Prod(nfe).cEAN = " ";
  std::string prod = ProdXml(nfe);
  EXPECT_TRUE(Contains(prod, "<cEAN>SEM GTIN</cEAN>"));
  EXPECT_TRUE(Contains(prod, "<cEANTrib>SEM GTIN</cEANTrib>"));
  EXPECT_EQ(Prod(nfe).cEAN, "SEM GTIN");
  EXPECT_EQ(Prod(nfe).cEANTrib, "SEM GTIN");

  TNFe old;
  test::FillMinimalNote(old, {55, 3.10, taProducao, true});
  prod = ProdXml(old);
  EXPECT_TRUE(Contains(prod, "<cEAN/>"));
  EXPECT_EQ(Prod(old).cEAN, "");
}

TEST(NFeWriterItems, HomologationDescriptionOnlyOnTheFirstConsumerItem) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {65, 4.00, taHomologacao, false});
  TDetCollectionItem& second = *nfe.Det.New();
  second.Assign(*nfe.Det.GetItem(0));
  // The number has to be set after Assign, which fills the item from the first one. The check
  // below finds the second item by its det tag, and substr would throw if nItem="2" were absent.
  second.Prod.nItem = 2;
  const std::string xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(xml, "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
                            "FISCAL</xProd>"));
  EXPECT_TRUE(Contains(Inner(xml.substr(xml.find("<det nItem=\"2\">")), "prod"),
                       "<xProd>CANETA ESFEROGRAFICA AZUL</xProd>"));

  TNFe nfe55;
  test::FillMinimalNote(nfe55, {55, 4.00, taHomologacao, true});
  EXPECT_TRUE(Contains(ProdXml(nfe55), "<xProd>CANETA ESFEROGRAFICA AZUL</xProd>"));
}

// At 4.00, indEscala and CNPJFab are written only along with a CEST, while cBenef appears without
// one. At 3.10 the CEST stays but the other three are dropped. The dots of "28.038.00" are
// removed, giving 2803800.
TEST(NFeWriterItems, CestBlockFrom400) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  Prod(nfe).NVE.New()->NVE = "AA0001";
  Prod(nfe).indEscala = ieRelevante;
  Prod(nfe).CNPJFab = "11222333000181";
  Prod(nfe).cBenef = "SP123456";
  std::string prod = ProdXml(nfe);
  EXPECT_TRUE(Contains(prod, "<NCM>96081000</NCM><NVE>AA0001</NVE><cBenef>SP123456</cBenef><CFOP>"));

  Prod(nfe).CEST = "28.038.00";
  prod = ProdXml(nfe);
  EXPECT_TRUE(Contains(prod, "<NVE>AA0001</NVE><CEST>2803800</CEST><indEscala>S</indEscala>"
                             "<CNPJFab>11222333000181</CNPJFab><cBenef>SP123456</cBenef>"));
  nfe.infNFe.SetVersao(3.10);
  prod = ProdXml(nfe);
  EXPECT_TRUE(Contains(prod, "<NVE>AA0001</NVE><CEST>2803800</CEST><CFOP>"));
}

// The two declarations differ only in transport. By road (7) tpIntermedio follows at once, with no
// vAFRMM; by sea (1) vAFRMM is written even when it is zero.
TEST(NFeWriterItems, ImportDeclarationsExportsAndBatches) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  TDICollectionItem& road = *Prod(nfe).DI.New();
  road.nDi = "2401";
  road.dDi = EncodeDate(2024, 1, 10);
  road.xLocDesemb = "SANTOS";
  road.UFDesemb = "SP";
  road.dDesemb = EncodeDate(2024, 1, 12);
  road.tpViaTransp = tvRodoviaria;
  road.tpIntermedio = tiContaPropria;
  road.cExportador = "EXP1";
  TDICollectionItem& sea = *Prod(nfe).DI.New();
  sea.Assign(road);
  sea.tpViaTransp = tvMaritima;
  Prod(nfe).detExport.New()->nDraw = "20240000001";
  TRastroCollectionItem& rastro = *Prod(nfe).rastro.New();
  rastro.nLote = "L1";
  rastro.qLote = Currency::FromInteger(3);
  rastro.dFab = EncodeDate(2024, 1, 1);
  rastro.dVal = EncodeDate(2025, 1, 1);

  std::string prod = ProdXml(nfe);
  EXPECT_TRUE(Contains(prod, "<tpViaTransp>7</tpViaTransp><tpIntermedio>1</tpIntermedio>"));
  EXPECT_TRUE(Contains(prod, "<tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>"));
  EXPECT_TRUE(Contains(prod, "<detExport><nDraw>20240000001</nDraw></detExport>"));
  EXPECT_TRUE(Contains(prod, "<rastro><nLote>L1</nLote><qLote>3.000</qLote>"
                             "<dFab>2024-01-01</dFab><dVal>2025-01-01</dVal></rastro>"));
  // The batch is still in the model, but rastro is not written at 3.10.
  nfe.infNFe.SetVersao(3.10);
  EXPECT_FALSE(Contains(ProdXml(nfe), "<rastro>"));
}

TEST(NFeWriterItems, VehicleMedicineAndFuelDetails) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  TProd& prod = Prod(nfe);
  prod.veicProd.xCor = "AZUL";  // no chassis: no vehicle group
  TmedCollectionItem& med = *prod.med.New();
  med.cProdANVISA = "ISENTO";
  med.xMotivoIsencao = "Medicamento isento";
  // Money takes hundredths: 1990 is written as 19.90.
  med.vPMC = Money(1990);
  // With this product code the percentages and vPart are written, zeros included: pGNi was not set
  // and comes out as 0.0000. pGLP has two decimals where pGNn and pGNi have four.
  prod.comb.cProdANP = 210203001;
  prod.comb.descANP = "GLP";
  prod.comb.pGLP = Currency::FromInteger(100);
  prod.comb.pGNn = Currency::FromDouble(35.5);
  prod.comb.UFcons = "SP";

  TNFeW writer(nfe);
  EXPECT_TRUE(writer.GerarXml());
  const std::string xml = Inner(writer.Gerador.ArquivoFormatoXML, "prod");
  EXPECT_FALSE(Contains(xml, "<veicProd>"));
  EXPECT_TRUE(Contains(xml, "<med><cProdANVISA>ISENTO</cProdANVISA><xMotivoIsencao>Medicamento "
                            "isento</xMotivoIsencao><vPMC>19.90</vPMC></med>"));
  EXPECT_TRUE(Contains(xml, "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP>"
                            "<pGLP>100.00</pGLP><pGNn>35.5000</pGNn><pGNi>0.0000</pGNi>"
                            "<vPart>0.00</vPart><UFCons>SP</UFCons></comb>"));

  // Another product code drops the percentages although the model still holds them. The emptied
  // UFcons is written as an empty element and raises two alerts, one for the missing value and one
  // for the invalid state.
  prod.comb.cProdANP = 320102001;
  prod.comb.UFcons.clear();
  writer.GerarXml();
  const std::string other = Inner(writer.Gerador.ArquivoFormatoXML, "comb");
  EXPECT_EQ(other, "<cProdANP>320102001</cProdANP><descANP>GLP</descANP><UFCons/>");
  // Fatal on purpose: the next checks index the list and need both entries.
  ASSERT_EQ(writer.Gerador.ListaDeAlertas.size(), 2u);
  EXPECT_NE(writer.Gerador.ListaDeAlertas[0].find("Nenhum valor informado"), std::string::npos);
  EXPECT_NE(writer.Gerador.ListaDeAlertas[1].find("UFcons(Sigla da UF de consumo) - Conteúdo "
                                                  "inválido"),
            std::string::npos);

  // Code 0 means no fuel, so the group goes even though descANP is filled.
  prod.comb.cProdANP = 0;
  EXPECT_FALSE(Contains(ProdXml(nfe), "<comb>"));
}

// The rate pICMSInterPart decides. A base of 21.00 alone writes no group.
TEST(NFeWriterItems, InterstateSharingGroupOnlyWithAPartnerRate) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  TICMSUFDest& dest = nfe.Det.GetItem(0)->Imposto.ICMSUFDest;
  dest.vBCUFDest = Money(2100);
  EXPECT_FALSE(Contains(WriteXml(nfe), "<ICMSUFDest>"));
  dest.pICMSInterPart = Currency::FromInteger(100);
  EXPECT_TRUE(Contains(WriteXml(nfe), "<ICMSUFDest>"));
}

}  // namespace
}  // namespace velnor
