/*
 * Checks how a payment is worded on the receipt, from the parts chosen for it, and in the DANFE's
 * payment box, where the width is limited.
 */
#include "nfe/danfe_texts/payment_description.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"

namespace velnor {
namespace {

// Form and brand each end with a space and the authorisation does not, so the joined text needs no
// separators. An empty cAut drops its whole part, label included, even when it was chosen.
TEST(DanfcePaymentDescription, ChosenPartsInTheirOrder) {
  TpagCollectionItem pag;
  pag.tPag = fpCartaoCredito;
  pag.tBand = bcVisa;
  pag.cAut = "999";
  // Taken from the model's own table, so this test fixes how the parts are joined and not the
  // wording of the form.
  const std::string forma = TpcnFormaPagamentoToDescription(fpCartaoCredito);
  struct Case {
    TDescricaoPagamentos parts;
    std::string expected;
  } const cases[] = {
      {{icaTipo, icaBandeira}, forma + " Visa "},
      {{icaTipo, icaBandeira, icaAutorizacao}, forma + " Visa - Aut: 999"},
      {{icaAutorizacao}, "- Aut: 999"},
      {{icaBandeira}, "Visa "},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(danfe::PaymentDescription(pag, c.parts), c.expected) << c.expected;
  pag.cAut.clear();
  EXPECT_EQ(danfe::PaymentDescription(pag, {icaTipo, icaAutorizacao}), forma + " ");
}

// The text has 25 characters and is cut after 22. The accented letter takes two bytes in UTF-8, so
// a cut at 22 bytes would lose the final "e" of "corre". An empty xPag falls back to the
// description of tPag.
TEST(DanfePaymentBox, FormCutAtTwentyTwoCharacters) {
  TpagCollectionItem pag;
  pag.tPag = fpOutro;
  pag.xPag = "Crédito em conta corrente";
  EXPECT_EQ(danfe::PaymentFormInBox(pag), "Crédito em conta corre") << "characters, not bytes";
  pag.xPag.clear();
  EXPECT_EQ(danfe::PaymentFormInBox(pag), "Outro");
}

}  // namespace
}  // namespace velnor
