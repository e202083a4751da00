/*
 * Checks the detail blocks added to an item: vehicle, medicine, fuel, lot tracing, weapons and
 * approximate taxes. The tests fill the single item of a shared note, call a function with the
 * item's index, a separator and the options, and compare the whole block. Blocks open with the
 * separator, and those made of fields close with it too. What is printed depends on the filled
 * fields, the layout version and the option sets, which the tests change between calls.
 */
#include "nfe/danfe_texts/item_details.h"

#include <gtest/gtest.h>

#include "nfe/danfe_texts/code_descriptions.h"
#include "platform/time/datetime.h"
#include "tests/nfe/danfe_texts/one_item_note.h"

namespace velnor {
namespace {

constexpr const char* CRLF = "\r\n";

// Builds a Currency to fill the model with; danfe::Money goes the other way and gives text.
Currency Money(double v) { return Currency::FromDouble(v); }

// GoogleTest builds a new fixture for each test, so changes to the version or the options do not
// reach the next one.
class DanfeItemDetails : public test::OneItemNote {
 protected:
  DanfeItemDetails() { nfe.infNFe.SetVersao(4.0); }
  danfe::NFeTextOptions nfeOptions;
  const std::string sep = CRLF;
};

TEST_F(DanfeItemDetails, VehicleBlockOnlyWithChassiInTableOrder) {
  TveicProd& v = item->Prod.veicProd;
  // Without a chassis the whole block is empty, even though a color is already filled.
  v.xCor = "PRATA";
  EXPECT_EQ(danfe::VehicleDetails(nfe, 0, sep, nfeOptions), "");
  v.chassi = "9BWZZZ377VT004251";
  v.nSerie = "S1";
  v.tpComb = "2";
  v.nMotor = "M1";
  v.anoMod = 2020;
  v.anoFab = 2019;
  // Filled but absent from the expected text: with the default options the color's code is not
  // printed, only its name.
  v.cCor = "01";
  const std::string expected = std::string(CRLF) + "CHASSI: 9BWZZZ377VT004251" + CRLF + "NOME DA COR: PRATA" +
                               CRLF + "NÚMERO DE SÉRIE: S1" + CRLF +
                               "COMBUSTÍVEL: " + DescribeVehicleFuel("2") + CRLF + "NÚMERO DO MOTOR: M1" +
                               CRLF + "ANO DO MODELO: 2020" + CRLF + "ANO DE FABRICAÇÃO: 2019" + CRLF;
  EXPECT_EQ(danfe::VehicleDetails(nfe, 0, sep, nfeOptions), expected);
  // The note has one item, so index 3 is out of range and gives an empty text.
  EXPECT_EQ(danfe::VehicleDetails(nfe, 3, sep, nfeOptions), "");
}

TEST_F(DanfeItemDetails, MedicinesByLayoutVersion) {
  // All the lot fields are filled from the start, so what is missing from a block is left out by
  // the version. Layout 4.00 prints the ANVISA code, and the PMC once it is not zero; 3.10 prints
  // lot, quantity and dates instead.
  auto* med = item->Prod.med.New();
  med->cProdANVISA = "1234567890123";
  med->nLote = "L9";
  med->qLote = Money(2.5);
  med->dFab = EncodeDate(2026, 1, 2);
  med->dVal = EncodeDate(2027, 3, 4);
  EXPECT_EQ(danfe::MedicineDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "C.P. ANVISA 1234567890123" + CRLF);
  med->vPMC = Money(19.9);
  EXPECT_EQ(danfe::MedicineDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "C.P. ANVISA 1234567890123" + CRLF + "PMC: R$19,90" + CRLF);
  nfe.infNFe.SetVersao(3.10);
  med->vPMC = Currency();
  EXPECT_EQ(danfe::MedicineDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "LOTE: L9" + CRLF + "QTD: 2,500" + CRLF + "FAB: 02/01/2026" + CRLF +
                "VAL: 04/03/2027" + CRLF);
}

TEST_F(DanfeItemDetails, FuelCideAndPumpCounter) {
  TComb& comb = item->Prod.comb;
  EXPECT_EQ(danfe::FuelDetails(nfe, 0, sep, nfeOptions), "");
  comb.cProdANP = 210203001;
  comb.UFcons = "SP";
  // The rate and the value alone print nothing: the CIDE lines appear only once the base, qBCProd,
  // is filled below.
  comb.CIDE.vAliqProd = Money(0.1);
  comb.CIDE.vCIDE = Money(5);
  EXPECT_EQ(danfe::FuelDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "CÓD. PRODUTO ANP: 210203001" + CRLF + "UF DE CONSUMO: SP" + CRLF);
  comb.CIDE.qBCProd = Money(50);
  // Filling the pump counter adds its own heading and lines, with readings at three decimals.
  comb.encerrante.nBico = 3;
  comb.encerrante.nTanque = 1;
  comb.encerrante.vEncIni = Money(1000);
  comb.encerrante.vEncFin = Money(1050.5);
  EXPECT_EQ(danfe::FuelDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "CÓD. PRODUTO ANP: 210203001" + CRLF + "UF DE CONSUMO: SP" + CRLF +
                "BASE DE CÁLCULO CIDE: 50,0000" + CRLF + "ALÍQUOTA CIDE: 0,1000" + CRLF + "VALOR CIDE: 5,00" +
                CRLF + "ENCERRANTE" + CRLF + "BICO: 3" + CRLF + "TANQUE: 1" + CRLF + "NO INÍCIO: 1.000,000" +
                CRLF + "NO FINAL: 1.050,500" + CRLF);
}

TEST_F(DanfeItemDetails, TraceabilityAndWeapons) {
  auto* r = item->Prod.rastro.New();
  r->nLote = "A1";
  r->qLote = Money(3);
  r->dFab = EncodeDate(2026, 5, 6);
  r->dVal = EncodeDate(2026, 7, 8);
  EXPECT_EQ(danfe::TraceabilityDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "LOTE: A1" + CRLF + "QTD: 3,00" + CRLF + "FAB: 06/05/2026" + CRLF +
                "VAL: 08/07/2026" + CRLF);
  // The set names the fields to print. Once it is empty the block vanishes, separators included,
  // though the lot is still filled.
  nfeOptions.DetRastros.clear();
  EXPECT_EQ(danfe::TraceabilityDetails(nfe, 0, sep, nfeOptions), "");
  auto* arma = item->Prod.arma.New();
  arma->nSerie = "X";
  arma->nCano = "Y";
  arma->descr = "Z";
  // Only the chosen fields are printed, so nCano stays out although it has a value.
  nfeOptions.DetArmamentos = {da_nSerie, da_descr};
  EXPECT_EQ(danfe::WeaponDetails(nfe, 0, sep, nfeOptions),
            std::string(CRLF) + "No. SÉRIE ARMA: X" + CRLF + "DESCRIÇÃO ARMA: Z" + CRLF);
}

TEST_F(DanfeItemDetails, ApproximateTaxes) {
  // The percentage's base depends on the option: the product value alone gives 23 / 100 = 23%,
  // while ptValorNF adds freight and IPI, 23 / (100 + 10 + 5) = 20%.
  item->Prod.vProd = Money(100);
  item->Prod.vFrete = Money(10);
  item->Imposto.IPI.vIPI = Money(5);
  item->Imposto.vTotTrib = Money(23);
  // The item's tax text is empty until its option is switched on.
  EXPECT_EQ(danfe::ApproximateTaxes(nfe, 0, sep, options, nfeOptions), "");
  options.ExibeTotalTributosItem = true;
  EXPECT_EQ(danfe::ApproximateTaxes(nfe, 0, sep, options, nfeOptions),
            std::string(CRLF) + "Val Aprox Tributos: 23,00 (23,00%)");
  nfeOptions.TributosPercentual = ptValorNF;
  EXPECT_EQ(danfe::ApproximateTaxes(nfe, 0, sep, options, nfeOptions),
            std::string(CRLF) + "Val Aprox Tributos: 23,00 (20,00%)");
}

}  // namespace
}  // namespace velnor
