// The DANFCe's texts of an item's values and of the totals.

#include "nfe/danfe_texts/receipt_values.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"

namespace velnor {
namespace {

// The fractions used in these tests are halves, which a double holds exactly, so no conversion
// error can reach the printed cents.
Currency Reais(double value) { return Currency::FromDouble(value); }

// The A4 page prints one sum, 1.50 + 2 + 1000 = 1.003,50, while the roll prints freight alone and
// puts insurance with the other costs, 2 + 1000 = 1.002,00. The roll's texts carry their sign even
// at zero.
TEST(DanfceReceiptValues, AdditionsOfAnItem) {
  const struct {
    double vFrete, vSeg, vOutro;
    const char* a4;
    const char* freteRolo;
    const char* outrosRolo;
  } cases[] = {
      {0, 0, 0, "0,00", "+0,00", "+0,00"},
      {1.5, 0, 0, "1,50", "+1,50", "+0,00"},
      {1.5, 2, 1000, "1.003,50", "+1,50", "+1.002,00"},
  };
  for (const auto& c : cases) {
    TProd prod;
    prod.vFrete = Reais(c.vFrete);
    prod.vSeg = Reais(c.vSeg);
    prod.vOutro = Reais(c.vOutro);
    EXPECT_EQ(danfce::AcrescimosItemA4(prod), c.a4) << c.a4;
    EXPECT_EQ(danfce::FreteItemRolo(prod), c.freteRolo) << c.a4;
    EXPECT_EQ(danfce::OutrosItemRolo(prod), c.outrosRolo) << c.a4;
  }
  EXPECT_EQ(danfce::DescontoItemRolo(1234.5), "-1.234,50");
  EXPECT_EQ(danfce::DescontoItemRolo(0), "-0,00");
}

// The line joins number, code and trimmed description with single spaces, and the last text
// follows as given, so it must bring its own leading space. An empty code still keeps both of its
// spaces.
TEST(DanfceReceiptValues, RollItemLineWithoutFitting) {
  TProd prod;
  prod.nItem = 7;
  prod.xProd = "  CAFÉ  ";
  EXPECT_EQ(danfce::LinhaItemRolo(prod, "789", ""), "007 789 CAFÉ");
  EXPECT_EQ(danfce::LinhaItemRolo(prod, "789", "  "), "007 789 CAFÉ") << "a blank text adds nothing";
  EXPECT_EQ(danfce::LinhaItemRolo(prod, "789", " - Lote 5"), "007 789 CAFÉ - Lote 5");
  prod.nItem = 1234;
  EXPECT_EQ(danfce::LinhaItemRolo(prod, "", ""), "123  CAFÉ") << "the number keeps 3 digits";
}

// The forms differ in where quantity, price and total go. With one line everything is in linha and
// the other two texts stay empty; with two lines they are split off, the quantity and price
// between bars. Both keep the literal mark [DesProd] in the description's place and leave out the
// extra text, while kLinhaDoLayout writes the description and " - Lote 5" itself. The unit " UN "
// is trimmed in each.
TEST(DanfceReceiptValues, RollItemTextsOfEachForm) {
  TProd prod;
  prod.nItem = 7;
  prod.xProd = "CAFÉ";
  prod.uCom = " UN ";
  prod.vProd = Reais(1234.5);
  struct Case {
    danfce::FormaItemRolo forma;
    const char* linha;
    const char* quantidadeValor;
    const char* total;
  };
  const Case cases[] = {
      {danfce::FormaItemRolo::kUmaLinha, "007 789 [DesProd] 2,000 UN X 617,25 1.234,50", "", ""},
      {danfce::FormaItemRolo::kDuasLinhas, "007 789 [DesProd]", "| 2,000|UN X 617,25|", "1.234,50"},
      {danfce::FormaItemRolo::kLinhaDoLayout, "007 789 CAFÉ - Lote 5", "| 2,000|UN X 617,25|", "1.234,50"},
  };
  for (const Case& c : cases) {
    const danfce::TextosItemRolo textos = danfce::ItemRolo(prod, c.forma, "789", "2,000", "617,25", " - Lote 5");
    EXPECT_EQ(textos.linha, c.linha);
    EXPECT_EQ(textos.quantidadeValor, c.quantidadeValor);
    EXPECT_EQ(textos.total, c.total);
  }
}

TEST(DanfceReceiptValues, Totals) {
  TNFe nfe;
  // A reference into the note, so the amounts set through t below also change what the functions
  // taking nfe see.
  TICMSTot& t = nfe.Total.ICMSTot;
  EXPECT_EQ(danfce::QuantidadeItensRolo(nfe), "000");
  EXPECT_EQ(danfce::QuantidadeItensA4(nfe), "0");
  EXPECT_EQ(danfce::TotalRolo(nfe), "0,00");
  EXPECT_EQ(danfce::AcrescimosTotalA4(t), "R$ 0,00");
  EXPECT_EQ(danfce::AcrescimosTotalRolo(t), "+0,00");
  EXPECT_EQ(danfce::FreteTotalRolo(t), "+0,00");
  EXPECT_EQ(danfce::DescontoTotalRolo(0), "-0,00");
  // One item is enough to tell the two counts apart: the roll pads to three digits, "001", and the
  // A4 page does not.
  nfe.Det.New();
  t.vProd = Reais(1000);
  // Services are held in their own totals group, and the printed total adds them: 1000 + 234.50 =
  // 1.234,50.
  nfe.Total.ISSQNtot.vServ = Reais(234.5);
  t.vFrete = Reais(10);
  t.vSeg = Reais(1);
  t.vOutro = Reais(2);
  t.vDesc = Reais(100);
  EXPECT_EQ(danfce::QuantidadeItensRolo(nfe), "001");
  EXPECT_EQ(danfce::QuantidadeItensA4(nfe), "1");
  EXPECT_EQ(danfce::TotalRolo(nfe), "1.234,50") << "with the services";
  EXPECT_EQ(danfce::AcrescimosTotalA4(t), "R$ 3,00") << "freight apart";
  EXPECT_EQ(danfce::AcrescimosTotalRolo(t), "+3,00");
  EXPECT_EQ(danfce::FreteTotalRolo(t), "+10,00");
  EXPECT_EQ(danfce::DescontoTotalRolo(12.5), "-12,50");
  // 1000 - 100 + 2 + 10, the insurance left out, less the taxes.
  EXPECT_EQ(danfce::ValorSemTributosA4(t, Reais(100), Reais(10), Reais(1.5)), "R$ 800,50");
  // Taxes above the base give a negative value, 912 - 1000 = -88, with the sign written before the
  // currency mark.
  EXPECT_EQ(danfce::ValorSemTributosA4(t, Reais(1000), Reais(0), Reais(0)), "-R$ 88,00");
}

}  // namespace
}  // namespace velnor
