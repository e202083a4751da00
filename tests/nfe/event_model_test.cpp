/*
 * Checks the event model without any XML: how the issuing body's code is derived, how the
 * conditions of use are stored, which code and texts belong to an event type, and that a copied
 * detail has lists of its own.
 */
#include <gtest/gtest.h>

#include "nfe/messages/event_model.h"

namespace velnor {
namespace {

TEST(TInfEvento, OrgaoFallsBackToTheKeysStateCode) {
  TInfEvento event;
  event.chNFe = "35191112345678000195550010000001231000001234";
  // With no code set, the first two digits of the key are used: 3519... gives 35. A code that was
  // set wins over the key.
  EXPECT_EQ(event.cOrgao(), 35);
  event.SetcOrgao(91);
  EXPECT_EQ(event.cOrgao(), 91);

  TInfEvento noDigits;
  // The key now begins with "NF", which is no number, so the fallback gives 0 instead of raising.
  noDigits.chNFe = "NFe35191112345678000195550010000001231000001234";
  EXPECT_EQ(noDigits.cOrgao(), 0);
  TInfEvento empty;
  EXPECT_EQ(empty.cOrgao(), 0);
}

TEST(TDetEvento, EmptyConditionsOfUseStoreTheCorrectionLetterText) {
  TDetEvento det;
  det.SetxCondUso("");
  EXPECT_EQ(det.xCondUso(), kCCeConditionsOfUse);
  // size() counts bytes, so this catches a change of length in the stored text.
  EXPECT_EQ(det.xCondUso().size(), 525u);
  EXPECT_TRUE(det.xCondUso().starts_with("A Carta de Correcao e disciplinada"));
  det.SetxCondUso("outro texto");
  EXPECT_EQ(det.xCondUso(), "outro texto");
}

TEST(TInfEvento, TypeCodesAndTexts) {
  struct Case {
    TpcnTpEvento type;
    const char* code;
    const char* desc;
    const char* display;
  };
  // The last two rows pin the fallbacks: a type can have a code, such as 110170, and still have no
  // description, and its display text is then "Não Definido".
  const Case cases[] = {
      {teCCe, "110110", "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
      {teCancelamento, "110111", "Cancelamento", "CANCELAMENTO DE NF-e"},
      {teManifDestOperNaoRealizada, "210240", "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
      {teEPECNFe, "110140", "EPEC", "EPEC"},
      {teCancSubst, "110112", "Cancelamento por substituicao", "Cancelamento por substituicao"},
      {teAtorInteressadoNFe, "110150", "Ator interessado na NF-e", "Ator interessado na NF-e"},
      {teMDFeCancelado2, "310611", "MDF-e Cancelado", "MDF-e Cancelado"},
      {teNaoMapeado, "-99999", "", "Não Definido"},
      {teGTV, "110170", "", "Não Definido"},
  };
  for (const Case& c : cases) {
    TInfEvento event;
    event.tpEvento = c.type;
    EXPECT_EQ(event.TipoEvento(), c.code) << c.code;
    EXPECT_EQ(event.DescEvento(), c.desc) << c.code;
    EXPECT_EQ(DescricaoTipoEvento(c.type), c.display) << c.code;
  }
}

TEST(TDetEvento, CopiesOwnTheirLists) {
  TDetEvento det;
  det.autXML.New()->CNPJCPF = "12345678000195";
  det.itemPedido.New()->numItem = 3;
  TDetEvento copy;
  copy.Assign(det);
  // Changing the source after Assign shows whether the entries were copied or are shared: a shared
  // entry would read "changed" in the copy.
  det.autXML.GetItem(0)->CNPJCPF = "changed";
  ASSERT_EQ(copy.autXML.Count(), 1);
  EXPECT_EQ(copy.autXML.GetItem(0)->CNPJCPF, "12345678000195");
  EXPECT_EQ(copy.itemPedido.GetItem(0)->numItem, 3);
}

}  // namespace
}  // namespace velnor
