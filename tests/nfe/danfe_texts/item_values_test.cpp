/*
 * Checks the amounts the DANFE prints for an item: net value, discount, tax share and the discount
 * column. The first test fills one item and the note's totals and lets the options change which
 * amounts count, while the second passes plain numbers. In both, options set earlier stay in force
 * for the later checks, so the order of the statements matters.
 */
#include "nfe/danfe_texts/item_values.h"

#include <gtest/gtest.h>

#include "tests/nfe/danfe_texts/one_item_note.h"

namespace velnor {
namespace {

using DanfeItemValues = test::OneItemNote;

// Freight or insurance chosen alone brings in both, 100 + 5 + 2 = 107, and choosing the two
// together still counts them once: 100 - 10 + 3 + 5 + 2 = 100.
TEST_F(DanfeItemValues, NetValuesAndDiscounts) {
  TProd& prod = item->Prod;
  prod.vProd = Currency::FromInteger(100);
  prod.vDesc = Currency::FromInteger(10);
  prod.vOutro = Currency::FromInteger(3);
  prod.vFrete = Currency::FromInteger(5);
  prod.vSeg = Currency::FromInteger(2);
  item->Imposto.ICMS.vICMSDeson = Currency::FromInteger(4);
  nfe.Total.ICMSTot.vDesc = Currency::FromInteger(10);
  nfe.Total.ICMSTot.vICMSDeson = Currency::FromInteger(4);
  const TValoresLiquido all{TVLFrete, TVLDesconto, TVLOutros, TVLSeguros};
  struct Case {
    TValoresLiquido parts;
    double expected;
  } const cases[] = {
      {{}, 100}, {{TVLSeguros}, 107}, {{TVLFrete}, 107}, {{TVLDesconto}, 90}, {{TVLOutros}, 103},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(danfe::ItemNetValue(nfe, 0, c.parts, options), c.expected);
  EXPECT_DOUBLE_EQ(danfe::ItemNetValue(nfe, 0, all, options), 100);
  EXPECT_DOUBLE_EQ(danfe::TotalDiscount(nfe, options), 10);
  // From here the relieved ICMS of 4 counts as discount: 10 + 4 = 14, and the net value falls from
  // 100 to 96.
  options.ExibeICMSDesoneradoComoDesconto = true;
  EXPECT_DOUBLE_EQ(danfe::ItemDiscount(nfe, 0, options), 14);
  EXPECT_DOUBLE_EQ(danfe::ItemNetValue(nfe, 0, all, options), 96);
  EXPECT_DOUBLE_EQ(danfe::TotalDiscount(nfe, options), 14);
  // The note has one item, so -1 and 1 are the nearest indexes outside it; both give 0 instead of
  // an error.
  for (int outside : {-1, 1}) {
    EXPECT_EQ(danfe::ItemNetValue(nfe, outside, all, options), 0);
    EXPECT_EQ(danfe::ItemDiscount(nfe, outside, options), 0);
  }
}

// The share is a percentage of the products, 23 / 100 = 23, or of the note, 23 / 115 = 20, or the
// fixed 7 whatever the amounts. A base of zero gives 0 rather than a division by zero.
TEST(DanfeItemValueSettings, TaxSharesDiscountsAndTheDiscountColumn) {
  danfe::NFeTextOptions options;
  EXPECT_DOUBLE_EQ(danfe::TaxShare(23, 100, 115, options), 23);
  EXPECT_DOUBLE_EQ(danfe::TaxShare(23, 0, 115, options), 0);
  options.TributosPercentual = ptValorNF;
  EXPECT_DOUBLE_EQ(danfe::TaxShare(23, 100, 115, options), 20);
  options.TributosPercentual = ptPersonalizado;
  options.TributosPercentualPersonalizado = 7;
  EXPECT_DOUBLE_EQ(danfe::TaxShare(23, 100, 115, options), 7);

  EXPECT_DOUBLE_EQ(danfe::PrintedDiscount(5, 10, 2, options), 5);
  // As a percentage the discount is measured against 10 * 2 = 20, so 5 prints as 25.
  options.ImprimeDescPorPercentual = true;
  EXPECT_DOUBLE_EQ(danfe::PrintedDiscount(5, 10, 2, options), 25);
  EXPECT_DOUBLE_EQ(danfe::PrintedDiscount(5, 0, 2, options), 0);
  EXPECT_TRUE(danfe::ShowsDiscountColumn(0, options));
  // With idaiComValor a discount of 0 hides the column and 0.01 already shows it; idaiNunca hides
  // it even for 9.
  options.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_FALSE(danfe::ShowsDiscountColumn(0, options));
  EXPECT_TRUE(danfe::ShowsDiscountColumn(0.01, options));
  options.ImprimeDescAcrescItem = idaiNunca;
  EXPECT_FALSE(danfe::ShowsDiscountColumn(9, options));
}

}  // namespace
}  // namespace velnor
