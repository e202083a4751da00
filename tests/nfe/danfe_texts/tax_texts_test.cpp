// The approximate taxes' lines of the DANFCe and the simplified DANFE.

#include "nfe/danfe_texts/tax_texts.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe_totals.h"

namespace velnor {
namespace {

// Halves and quarters are exact in a double, so the amounts of these tests reach Currency
// unchanged.
Currency Reais(double v) { return Currency::FromDouble(v); }

// A tax of zero is left out together with its label, and all three at zero give no sentence. The
// joining depends on what follows the federal amount: a comma when both others are present, as in
// 1, 2, 3, and "e" when one is, as in 1, 2, 0. Spaces are compared too, including the two before a
// later amount.
TEST(TaxTexts, TaxesSentence) {
  const struct {
    double fed, est, mun;
    const char* expected;
  } cases[] = {
      {0, 0, 0, ""},
      {1.5, 0, 0, "Tributos aproxidamente R$: 1,50 Federal e "},
      {0, 2, 3, "Tributos aproxidamente R$: 2,00 Estadual e  3,00 municipal"},
      {1, 2, 3, "Tributos aproxidamente R$: 1,00 Federal,  2,00 Estadual e  3,00 municipal"},
      {1, 2, 0, "Tributos aproxidamente R$: 1,00 Federal e  2,00 Estadual"},
      {1000, 0, 4, "Tributos aproxidamente R$: 1.000,00 Federal e  4,00 municipal"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(danfe::ApproximateTaxesSentence(Reais(c.fed), Reais(c.est), Reais(c.mun)), c.expected)
        << c.fed << "/" << c.est << "/" << c.mun;
}

// The state tax goes with products and the municipal one with services. When one of them is zero
// the caption names only the other; when both are present the design's own caption is returned
// unchanged, whatever the federal amount.
TEST(TaxTexts, PelosRule) {
  const std::string design = "pelos produtos/serviços :";
  EXPECT_EQ(danfe::ApproximateTaxesCaption(Reais(1), Reais(1), Reais(1), design), "pelos produtos/serviços :");
  EXPECT_EQ(danfe::ApproximateTaxesCaption(Reais(1), Reais(0), Reais(1), design), "pelos serviços :");
  EXPECT_EQ(danfe::ApproximateTaxesCaption(Reais(1), Reais(1), Reais(0), design), "pelos produtos :");
  EXPECT_EQ(danfe::ApproximateTaxesCaption(Reais(0), Reais(1), Reais(1), "x"), "x");
}

// Printed separately, the total is the sum of the parts, 1 + 2 + 3 = 6, and the given 9 is
// ignored. With all parts at zero the line falls back to the given total. Printed together, only
// the given total counts, so a total of 0 leaves the line empty even when there are parts.
TEST(TaxTexts, RollLine) {
  const struct {
    bool separately;
    double fed, est, mun, total;
    const char* expected;
  } cases[] = {
      {true, 1, 2, 3, 9,
       "Tributos Incidentes Lei Federal 12.741/12 - Total R$ 6,00 Federal R$ 1,00 Estadual R$ 2,00 Municipal R$ 3,00"},
      {true, 0, 0, 0, 9.5, "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 9,50"},
      {false, 1, 2, 3, 1234.5, "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 1.234,50"},
      {false, 1, 2, 3, 0, ""},
      {true, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(danfe::RollTaxesLine(c.separately, Reais(c.fed), Reais(c.est), Reais(c.mun), Reais(c.total)),
              c.expected)
        << c.separately << " " << c.fed << "/" << c.est << "/" << c.mun << "/" << c.total;
}

// The value and the source are independent halves: a value of zero drops the first, a blank source
// drops the second, and the key "k" is not printed without a source. An empty key still leaves the
// two spaces before it and the one after it.
TEST(TaxTexts, TotalInformationAndItsSource) {
  const std::string lei = "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ";
  EXPECT_EQ(danfe::TotalTaxesInformation(Reais(35.75), "", "k"), lei + "R$ 35,75");
  EXPECT_EQ(danfe::TotalTaxesInformation(Reais(35.75), "  ", "k"), lei + "R$ 35,75") << "a blank source";
  EXPECT_EQ(danfe::TotalTaxesInformation(Reais(0), "IBPT", "ab12"), "Fonte : IBPT  ab12 ");
  EXPECT_EQ(danfe::TotalTaxesInformation(Reais(1), "IBPT", ""), lei + "R$ 1,00Fonte : IBPT   ");
  EXPECT_EQ(danfe::TotalTaxesInformation(Reais(0), "", ""), "");
}

// The share is 35.75 / 150 = 23.833 percent, printed with two decimals. A note worth zero prints
// 0,00% instead of dividing by it.
TEST(TaxTexts, SimplifiedLineShareOfTheNote) {
  TICMSTot totals;
  totals.vTotTrib = Reais(35.75);
  totals.vNF = Reais(150);
  EXPECT_EQ(danfe::SimplifiedTaxesLine(totals), "Valor aprox. dos tributos: 35,75(23,83%)(Fonte: IBPT)");
  totals.vNF = Reais(0);
  EXPECT_EQ(danfe::SimplifiedTaxesLine(totals), "Valor aprox. dos tributos: 35,75(0,00%)(Fonte: IBPT)");
}

}  // namespace
}  // namespace velnor
