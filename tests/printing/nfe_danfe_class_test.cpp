// The NF-e DANFE's item details and additional-information texts, and the
// NFC-e settings.

#include "printing/reports/kesp_nfe_danfe_class.h"

#include <gtest/gtest.h>

#include "nfe/model/danfe_texts.h"
#include "nfe/model/nfe.h"
#include "platform/datetime.h"

namespace velnor {
namespace {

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
  TDetCollectionItem* item;
};

TEST_F(NFeDanfeTexts, VehicleBlockOnlyWithChassiInTableOrder) {
  TveicProd& v = item->Prod.veicProd;
  v.xCor = "PRATA";
  EXPECT_EQ(danfe.ManterVeiculos(nfe, 0), "");
  v.chassi = "9BWZZZ377VT004251";
  v.nSerie = "S1";
  v.tpComb = "2";
  v.nMotor = "M1";
  v.anoMod = 2020;
  v.anoFab = 2019;
  v.cCor = "01";
  const std::string expected = std::string(CRLF) + "CHASSI: 9BWZZZ377VT004251" + CRLF + "NOME DA COR: PRATA" +
                               CRLF + "NÚMERO DE SÉRIE: S1" + CRLF +
                               "COMBUSTÍVEL: " + DescribeVehicleFuel("2") + CRLF + "NÚMERO DO MOTOR: M1" +
                               CRLF + "ANO DO MODELO: 2020" + CRLF + "ANO DE FABRICAÇÃO: 2019" + CRLF;
  EXPECT_EQ(danfe.ManterVeiculos(nfe, 0), expected);
  EXPECT_EQ(danfe.ManterVeiculos(nfe, 3), "");
}

TEST_F(NFeDanfeTexts, MedicinesByLayoutVersion) {
  auto* med = item->Prod.med.New();
  med->cProdANVISA = "1234567890123";
  med->nLote = "L9";
  med->qLote = Money(2.5);
  med->dFab = EncodeDate(2026, 1, 2);
  med->dVal = EncodeDate(2027, 3, 4);
  EXPECT_EQ(danfe.ManterMedicamentos(nfe, 0), std::string(CRLF) + "C.P. ANVISA 1234567890123" + CRLF);
  med->vPMC = Money(19.9);
  EXPECT_EQ(danfe.ManterMedicamentos(nfe, 0),
            std::string(CRLF) + "C.P. ANVISA 1234567890123" + CRLF + "PMC: R$19,90" + CRLF);
  nfe.infNFe.SetVersao(3.10);
  med->vPMC = Currency();
  EXPECT_EQ(danfe.ManterMedicamentos(nfe, 0), std::string(CRLF) + "LOTE: L9" + CRLF + "QTD: 2,500" + CRLF +
                                                  "FAB: 02/01/2026" + CRLF + "VAL: 04/03/2027" + CRLF);
}

TEST_F(NFeDanfeTexts, FuelCideAndPumpCounter) {
  TComb& comb = item->Prod.comb;
  EXPECT_EQ(danfe.ManterCombustivel(nfe, 0), "");
  comb.cProdANP = 210203001;
  comb.UFcons = "SP";
  comb.CIDE.vAliqProd = Money(0.1);
  comb.CIDE.vCIDE = Money(5);
  EXPECT_EQ(danfe.ManterCombustivel(nfe, 0),
            std::string(CRLF) + "CÓD. PRODUTO ANP: 210203001" + CRLF + "UF DE CONSUMO: SP" + CRLF);
  comb.CIDE.qBCProd = Money(50);
  comb.encerrante.nBico = 3;
  comb.encerrante.nTanque = 1;
  comb.encerrante.vEncIni = Money(1000);
  comb.encerrante.vEncFin = Money(1050.5);
  EXPECT_EQ(danfe.ManterCombustivel(nfe, 0),
            std::string(CRLF) + "CÓD. PRODUTO ANP: 210203001" + CRLF + "UF DE CONSUMO: SP" + CRLF +
                "BASE DE CÁLCULO CIDE: 50,0000" + CRLF + "ALÍQUOTA CIDE: 0,1000" + CRLF + "VALOR CIDE: 5,00" +
                CRLF + "ENCERRANTE" + CRLF + "BICO: 3" + CRLF + "TANQUE: 1" + CRLF + "NO INÍCIO: 1.000,000" +
                CRLF + "NO FINAL: 1.050,500" + CRLF);
}

TEST_F(NFeDanfeTexts, TraceabilityAndWeapons) {
  auto* r = item->Prod.rastro.New();
  r->nLote = "A1";
  r->qLote = Money(3);
  r->dFab = EncodeDate(2026, 5, 6);
  r->dVal = EncodeDate(2026, 7, 8);
  EXPECT_EQ(danfe.ManterRastro(nfe, 0), std::string(CRLF) + "LOTE: A1" + CRLF + "QTD: 3,00" + CRLF +
                                            "FAB: 06/05/2026" + CRLF + "VAL: 08/07/2026" + CRLF);
  danfe.DetRastros.clear();
  EXPECT_EQ(danfe.ManterRastro(nfe, 0), "");
  auto* arma = item->Prod.arma.New();
  arma->nSerie = "X";
  arma->nCano = "Y";
  arma->descr = "Z";
  danfe.DetArmamentos = {da_nSerie, da_descr};
  EXPECT_EQ(danfe.ManterArma(nfe, 0),
            std::string(CRLF) + "No. SÉRIE ARMA: X" + CRLF + "DESCRIÇÃO ARMA: Z" + CRLF);
}

TEST_F(NFeDanfeTexts, ApproximateTaxesAndValueSettings) {
  item->Prod.vProd = Money(100);
  item->Prod.vFrete = Money(10);
  item->Imposto.IPI.vIPI = Money(5);
  item->Imposto.vTotTrib = Money(23);
  EXPECT_EQ(danfe.ManterValAprox(nfe, 0), "");
  danfe.SetExibeTotalTributosItem(true);
  EXPECT_EQ(danfe.ManterValAprox(nfe, 0), std::string(CRLF) + "Val Aprox Tributos: 23,00 (23,00%)");
  danfe.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(danfe.ManterValAprox(nfe, 0), std::string(CRLF) + "Val Aprox Tributos: 23,00 (20,00%)");
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 100, 115), 20);
  danfe.SetTributosPercentualPersonalizado(7);
  EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
  danfe.SetTributosPercentual(ptPersonalizado);
  danfe.SetTributosPercentualPersonalizado(7);
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 100, 115), 7);
  danfe.SetTributosPercentual(ptValorProdutos);
  EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
  EXPECT_DOUBLE_EQ(danfe.ManterVTribPerc(23, 0, 115), 0);

  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 10, 2), 5);
  danfe.ImprimeDescPorPercentual = true;
  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 10, 2), 25);
  EXPECT_DOUBLE_EQ(danfe.ManterVDesc(5, 0, 2), 0);
  danfe.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_FALSE(danfe.ManterColunaDesconto(0));
  EXPECT_TRUE(danfe.ManterColunaDesconto(0.01));
  danfe.ImprimeDescAcrescItem = idaiNunca;
  EXPECT_FALSE(danfe.ManterColunaDesconto(9));
}

TEST_F(NFeDanfeTexts, ItemDescriptionCarriesTheDetails) {
  item->infAdProd = "obs";
  item->Prod.comb.cProdANP = 1;
  item->Prod.comb.UFcons = "RJ";
  danfe.DetCombustiveis = {dc_UFCons};
  EXPECT_EQ(danfe.ManterXProd(nfe, 0),
            std::string("PRODUTO") + CRLF + "obs" + CRLF + "UF DE CONSUMO: RJ" + CRLF);
  danfe.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(danfe.ManterXProd(nfe, 0), std::string("PRODUTO") + CRLF + "obs");
}

TEST_F(NFeDanfeTexts, ContingencyAndProtocol) {
  EXPECT_EQ(danfe.ManterContingencia(nfe), "");
  nfe.Ide.tpEmis = teSVCAN;
  EXPECT_EQ(danfe.ManterContingencia(nfe),
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
  nfe.Ide.tpEmis = teDPEC;
  EXPECT_EQ(danfe.ManterContingencia(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
            "DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;");
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000000001";
  nfe.procNFe.dhRecbto = EncodeDate(2026, 3, 10) + EncodeTime(14, 5, 6);
  nfe.Ide.tpEmis = teNormal;
  EXPECT_EQ(danfe.ManterProtocolo(nfe), "");
  nfe.Ide.tpEmis = teFSDA;
  EXPECT_EQ(danfe.ManterProtocolo(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000000001 10/03/2026 14:05:06;");
}

TEST_F(NFeDanfeTexts, PaymentsAndReferencedDocumentsAreGathered) {
  for (double value : {10.0, 5.0}) {
    auto* p = nfe.pag.New();
    p->tPag = fpDinheiro;
    p->vPag = Money(value);
  }
  EXPECT_EQ(danfe.ManterPagamentos(nfe), "");
  danfe.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(danfe.ManterPagamentos(nfe),
            std::string("Pagamento(s): (Dinheiro R$10,00, Dinheiro R$5,00)") + CRLF);

  const std::string nfce = "35200714200166000166650010000000071000000071";
  const std::string nfe55 = "35200714200166000166550010000000071000000079";
  nfe.Ide.NFref.New()->refNFe = nfce;
  nfe.Ide.NFref.New()->refNFe = nfe55;
  nfe.Ide.NFref.New()->refNFe = nfe55;
  auto* paper = nfe.Ide.NFref.New();
  paper->RefNF.CNPJ = "11222333000181";
  paper->RefNF.serie = 1;
  paper->RefNF.nNF = 77;
  paper->RefNF.modelo = 1;
  EXPECT_EQ(danfe.ManterDocreferenciados(nfe),
            "NFCe Ref.:(3520 0714 2001 6600 0166 6500 1000 0000 0710 0000 0071), "
            "NFe Ref.:(3520 0714 2001 6600 0166 5500 1000 0000 0710 0000 0079), "
            "(3520 0714 2001 6600 0166 5500 1000 0000 0710 0000 0079), "
            "NF Ref.:(série: 1 número: 77 emit: 11.222.333/0001-81 modelo: 1)" +
                std::string(CRLF));
  danfe.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(danfe.ManterDocreferenciados(nfe), "");
}

TEST_F(NFeDanfeTexts, AdditionalDataInOrderWithLineBreaks) {
  nfe.Ide.tpEmis = teContingencia;
  nfe.Dest.ISUF = "123";
  nfe.InfAdic.infAdFisco = "FISCO";
  nfe.InfAdic.infCpl = "primeira;segunda";
  auto* obs = nfe.InfAdic.obsCont.New();
  obs->xCampo = "C";
  obs->xTexto = "T";
  EXPECT_EQ(danfe.ManterInformacoesDadosAdicionais(nfe),
            "INSCRIÇÃO SUFRAMA: 123\r\nFISCO\r\n C: T\r\n primeira\r\nsegunda"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
}

TEST(NFCeDanfeSettings, OneOrTwoLinesExcludeEachOtherAndPaymentTexts) {
  TKespNFeDANFCEClass danfce;
  danfce.SetImprimeEmDuasLinhas(true);
  danfce.SetImprimeEmUmaLinha(true);
  EXPECT_TRUE(danfce.ImprimeEmUmaLinha());
  EXPECT_FALSE(danfce.ImprimeEmDuasLinhas());
  danfce.SetImprimeEmDuasLinhas(false);
  EXPECT_TRUE(danfce.ImprimeEmUmaLinha());

  TpagCollectionItem pag;
  pag.tPag = fpCartaoCredito;
  pag.tBand = bcVisa;
  pag.cAut = "999";
  const std::string forma = TpcnFormaPagamentoToDescription(fpCartaoCredito);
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
