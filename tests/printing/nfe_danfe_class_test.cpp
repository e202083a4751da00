// The settings of the NF-e and NFC-e DANFE components, and the texts they have
// made with them.

#include "printing/reports/kesp_nfe_danfe_class.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

// Builds small notes in memory and compares the texts and figures the DANFE and NFC-e components
// derive from them, without printing. The fixture supplies a note with one product, and the tests
// add the fields they need. Settings are changed between calls on the same component, so an
// expectation depends on the assignments above it as well as on the note. Texts are compared
// whole, so a stray space or line break fails the test.
constexpr const char* CRLF = "\r\n";

Currency Money(double v) { return Currency::FromDouble(v); }

class NFeDanfeTexts : public ::testing::Test {
 protected:
  NFeDanfeTexts() {
    item = nfe.Det.New();
    item->Prod.xProd = "PRODUTO";
    nfe.infNFe.SetVersao(4.0);
  }
  TKespNFeDANFEClass danfe;
  TNFe nfe;
  // Points at the note's item at index 0, the index the tests pass to the component.
  TDetCollectionItem* item;
};

TEST_F(NFeDanfeTexts, ApproximateTaxesAndValueSettings) {
  // The note is worth 100 + 10 + 5 = 115, and 23 / 115 gives the 20,00% expected under ptValorNF.
  item->Prod.vProd = Money(100);
  item->Prod.vFrete = Money(10);
  item->Imposto.IPI.vIPI = Money(5);
  item->Imposto.vTotTrib = Money(23);
  danfe.SetExibeTotalTributosItem(true);
  danfe.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(danfe.ManterValAprox(nfe, 0), std::string(CRLF) + "Val Aprox Tributos: 23,00 (20,00%)");
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 100, 115), 20);
  // A custom percentage is taken only while ptPersonalizado is chosen; under ptValorNF the 7 is
  // ignored and 0 stays.
  danfe.SetTributosPercentualPersonalizado(7);
  EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
  danfe.SetTributosPercentual(ptPersonalizado);
  danfe.SetTributosPercentualPersonalizado(7);
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 100, 115), 7);
  // Leaving ptPersonalizado also resets the custom percentage to 0.
  danfe.SetTributosPercentual(ptValorProdutos);
  EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
  // The base is now the second argument; when it is zero the result is 0, not a division by zero.
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 0, 115), 0);

  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 10, 2), 5);
  danfe.ImprimeDescPorPercentual = true;
  // As a percentage the discount is 5 / (10 * 2) = 25%; the zero price below yields 0.
  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 10, 2), 25);
  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 0, 2), 0);
  danfe.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_FALSE(danfe.ManterColunaDesconto(0));
  // Under idaiComValor any amount above zero brings the column, even 0.01, while idaiNunca hides
  // it even for 9.
  EXPECT_TRUE(danfe.ManterColunaDesconto(0.01));
  danfe.ImprimeDescAcrescItem = idaiNunca;
  EXPECT_FALSE(danfe.ManterColunaDesconto(9));
}

TEST_F(NFeDanfeTexts, ItemDescriptionCarriesTheDetails) {
  item->infAdProd = "obs";
  item->Prod.comb.cProdANP = 1;
  item->Prod.comb.UFcons = "RJ";
  // Only the selected fuel details are printed, so the state appears and the product code set
  // above does not.
  danfe.DetCombustiveis = {dc_UFCons};
  EXPECT_EQ(danfe.ManterXProd(nfe, 0),
            std::string("PRODUTO") + CRLF + "obs" + CRLF + "UF DE CONSUMO: RJ" + CRLF);
  // Turning the details off drops their block together with the line break that closes it.
  danfe.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(danfe.ManterXProd(nfe, 0), std::string("PRODUTO") + CRLF + "obs");
}

TEST_F(NFeDanfeTexts, AdditionalDataInOrderWithLineBreaks) {
  nfe.Ide.tpEmis = teContingencia;
  nfe.Dest.ISUF = "123";
  nfe.InfAdic.infAdFisco = "FISCO";
  // Each semicolon in the free text becomes a line break in the result.
  nfe.InfAdic.infCpl = "primeira;segunda";
  auto* obs = nfe.InfAdic.obsCont.New();
  obs->xCampo = "C";
  obs->xTexto = "T";
  // The method fixes the order, not the order of filling: the contingency notice comes last
  // although tpEmis was set first.
  EXPECT_EQ(danfe.ManterInformacoesDadosAdicionais(nfe),
            "INSCRIÇÃO SUFRAMA: 123\r\nFISCO\r\n C: T\r\n primeira\r\nsegunda"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
}

// The public fields the additional data follows are the component's settings.
TEST_F(NFeDanfeTexts, AdditionalDataFollowsTheFields) {
  nfe.Dest.ISUF = "123";
  // The payment is filled in from the start but stays out of the first text, until
  // ExibeCampoDePagamento is set to eipAdicionais.
  auto* p = nfe.pag.New();
  p->tPag = fpDinheiro;
  p->vPag = Money(10);
  // The 44 digits are printed in eleven groups of four.
  nfe.Ide.NFref.New()->refNFe = "35200714200166000166550010000000071000000079";
  EXPECT_EQ(danfe.ManterInformacoesDadosAdicionais(nfe),
            "INSCRIÇÃO SUFRAMA: 123\r\nNFe Ref.:(3520 0714 2001 6600 0166 5500 1000 0000 0710 0000 0079)\r\n");
  danfe.ExibeDadosInscricaoSuframa = false;
  danfe.ExibeDadosDocReferenciados = false;
  danfe.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(danfe.ManterInformacoesDadosAdicionais(nfe), "Pagamento(s): (Dinheiro R$10,00)\r\n");
}

TEST(NFCeDanfeSettings, OneOrTwoLinesExcludeEachOtherAndPaymentTexts) {
  TKespNFeDANFCEClass danfce;
  danfce.SetImprimeEmDuasLinhas(true);
  danfce.SetImprimeEmUmaLinha(true);
  EXPECT_TRUE(danfce.ImprimeEmUmaLinha());
  EXPECT_FALSE(danfce.ImprimeEmDuasLinhas());
  // Turning off the option that is already off must not disturb the other one.
  danfce.SetImprimeEmDuasLinhas(false);
  EXPECT_TRUE(danfce.ImprimeEmUmaLinha());

  TpagCollectionItem pag;
  pag.tPag = fpCartaoCredito;
  pag.tBand = bcVisa;
  pag.cAut = "999";
  const std::string forma = TpcnFormaPagamentoToDescription(fpCartaoCredito);
  // Without icaAutorizacao in the set, cAut is left out even though it is filled, and the text
  // ends in a space.
  EXPECT_EQ(danfce.ManterDescricaoPagamentos(pag), forma + " Visa ");
  danfce.DescricaoPagamentos.insert(icaAutorizacao);
  EXPECT_EQ(danfce.ManterDescricaoPagamentos(pag), forma + " Visa - Aut: 999");
  try {
    danfce.ImprimirEVENTO();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "ImprimirEVENTO não implementado em: TKespNFeDANFCEClass");
  }
}

}  // namespace
}  // namespace velnor
