/*
 * Checks the texts in the columns of an item's row: code, description, units, quantities, tax code
 * and totals. The tests start from one note with a single item and switch options on step by step,
 * so later expectations in a test rest on the options set before them. The description is put
 * together from three calls that share one separator, and a local helper repeats that sequence.
 * Indexes on both sides of the only item check the out-of-range result.
 */
#include "nfe/danfe_texts/item_texts.h"

#include <gtest/gtest.h>

#include "nfe/danfe_texts/consumer_texts.h"
#include "nfe/danfe_texts/decimal_places.h"
#include "nfe/danfe_texts/formats.h"
#include "tests/nfe/danfe_texts/one_item_note.h"

namespace velnor {
namespace {

using DanfeItemTexts = test::OneItemNote;

TEST_F(DanfeItemTexts, ItemCodesNamesUnitsQuantitiesAndDocuments) {
  const TCasasDecimais places;
  EXPECT_EQ(danfe::ItemCode(options, "789", " P1 "), "P1");
  // From here on the bar code is preferred, but a blank one or "SEM GTIN" falls back to the item's
  // own code.
  options.ImprimeCodigoEan = true;
  EXPECT_EQ(danfe::ItemCode(options, " 789 ", "P1"), "789");
  EXPECT_EQ(danfe::ItemCode(options, "   ", "P1"), "P1");
  EXPECT_EQ(danfe::ItemCode(options, "SEM GTIN", "P1"), "P1");
  EXPECT_EQ(danfe::PrintedName(options, "Razão", "Fantasia"), "Razão");
  // The trade name replaces the legal one only when it is not empty.
  options.ImprimeNomeFantasia = true;
  EXPECT_EQ(danfe::PrintedName(options, "Razão", "Fantasia"), "Fantasia");
  EXPECT_EQ(danfe::PrintedName(options, "Razão", ""), "Razão");
  // A blank taxable unit adds no second line.
  EXPECT_EQ(danfe::Units(" UN ", " "), "UN");
  EXPECT_EQ(danfe::Units("UN", "KG"), "UN\r\nKG");
  // These lambdas fix the decimals, so CommercialAndTaxable can use one formatter for both of its
  // values.
  const auto quantity = [&](double q) { return danfe::Quantity(q, true, places); };
  const auto unitValue = [&](double v) { return danfe::UnitValue(v, places); };
  // A taxable value of zero means a single line; any other, as 2 below, goes on a second one.
  EXPECT_EQ(danfe::CommercialAndTaxable(3, 0, quantity), "3,00");
  EXPECT_EQ(danfe::CommercialAndTaxable(3, 2, quantity), "3,00\r\n2,00");
  EXPECT_EQ(danfe::CommercialAndTaxable(1.5, 0, unitValue), "1,50");
  EXPECT_EQ(danfe::CommercialAndTaxable(1.5, 3, unitValue), "1,50\r\n3,00");
  EXPECT_EQ(danfe::DocumentWithLabel(""), "");
  EXPECT_EQ(danfe::DocumentWithLabel("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(danfe::DocumentWithLabel("12345678909"), " CPF: 123.456.789-09");
  EXPECT_EQ(danfe::ProductTotal(100, 10, options), "100,00");
  // The net total takes off the second argument: 100 - 10 = 90.
  options.ImprimeTotalLiquido = true;
  EXPECT_EQ(danfe::ProductTotal(100, 10, options), "90,00");
  // With the option off this column shows zero rather than an empty text.
  EXPECT_EQ(danfe::ItemTaxTotal(12.5, options), "0,00");
  options.ExibeTotalTributosItem = true;
  EXPECT_EQ(danfe::ItemTaxTotal(12.5, options), "12,50");
}

TEST_F(DanfeItemTexts, CstOrCsosnByRegime) {
  EXPECT_EQ(danfe::CstText(crtRegimeNormal, csosn102, cst00), "00");
  // Under Simples Nacional the CSOSN normally prints, but CST 61 takes its place.
  EXPECT_EQ(danfe::CstText(crtSimplesNacional, csosn102, cst61), "61");
  EXPECT_EQ(danfe::CstText(crtSimplesNacional, csosn102, cst00), "102");
}

TEST_F(DanfeItemTexts, SimplifiedCstAndSeparateInformation) {
  TICMS& icms = item->Imposto.ICMS;
  icms.orig = oeEstrangeiraImportacaoDireta;
  icms.CSOSN = csosn102;
  icms.CST = cst02;
  // The origin's digit comes first: 1 and CSOSN 102 give "1102". Under the normal regime 1 and CST
  // 02 give "102", which only looks like the CSOSN.
  EXPECT_EQ(danfe::SimplifiedCst(crtSimplesNacional, icms), "1102") << "no exception for CST 02";
  EXPECT_EQ(danfe::SimplifiedCst(crtRegimeNormal, icms), "102");
  // The outer blanks are trimmed and each ";" becomes "\n", so the last one leaves a break at the
  // end.
  item->infAdProd = " Lote 1;Validade 2;  ";
  EXPECT_EQ(danfe::SeparateItemInformation(*item), "Lote 1\nValidade 2\n");
}

TEST_F(DanfeItemTexts, ItemDescriptionWithDetailsAndOrder) {
  // Reads the separator again at each call, so a changed option takes effect at once. A null item
  // gives an empty text before it can be dereferenced.
  const auto description = [&](int index) {
    const TDetCollectionItem* det = danfe::ItemAt(nfe, index);
    const std::string sep = danfe::DetailSeparator(options);
    return det == nullptr ? ""
                          : danfe::ProductDescription(*det, danfe::ItemAdditionalInformation(nfe, index, sep, options),
                                                      danfe::PurchaseOrder(nfe, index, sep, options));
  };
  item->infAdProd = " lote 1;validade 2 ";
  EXPECT_EQ(description(0), "PRODUTO\r\nlote 1\r\nvalidade 2");
  // The separator changes from a line break to " - ", both before the information and in place of
  // its ";".
  options.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(description(0), "PRODUTO - lote 1 - validade 2");
  // Information that is printed separately no longer belongs to the description.
  options.ExibeInforAdicProduto = infSeparadamente;
  EXPECT_EQ(danfe::ItemAdditionalInformation(nfe, 0, " - ", options), "");
  // The option alone prints nothing: the order number or the item number must be filled. With only
  // the item number, both labels still appear.
  options.ImprimeXPedNItemPed = true;
  EXPECT_EQ(danfe::PurchaseOrder(nfe, 0, " - ", options), "");
  item->Prod.nItemPed = "7";
  EXPECT_EQ(danfe::PurchaseOrder(nfe, 0, " - ", options), " - N.Pedido =   N.Item = 7");
  // The nearest indexes outside the single item, one on each side.
  for (int outside : {-1, 1}) {
    EXPECT_EQ(danfe::PurchaseOrder(nfe, outside, " - ", options), "");
    EXPECT_EQ(description(outside), "");
    EXPECT_EQ(danfe::ItemAdditionalInformation(nfe, outside, " - ", options), "");
  }
}

TEST_F(DanfeItemTexts, DescriptionsWithTheWholeInformation) {
  EXPECT_EQ(danfe::DescriptionWithInformation(*item), "PRODUTO");
  EXPECT_EQ(danfce::DescricaoItemA4(*item), "PRODUTO");
  item->infAdProd = " lote 1;validade 2";
  // This form keeps the information as typed, with its leading blank and ";". The A4 receipt's
  // keeps the blank too but turns ";" into "\r".
  EXPECT_EQ(danfe::DescriptionWithInformation(*item), "PRODUTO\n\n InfAd:  lote 1;validade 2");
  EXPECT_EQ(danfce::DescricaoItemA4(*item), "PRODUTO -  lote 1\rvalidade 2");
}

}  // namespace
}  // namespace velnor
