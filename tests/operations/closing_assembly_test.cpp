// Totals, transport, payments, billing and closing groups of the assembled note.

#include <string>

#include "tests/operations/assembly_fixture.h"

namespace velnor {
namespace {

using ClosingAssembly = test::AssemblyTest;

// Whole currency units. Fractions are written with `FromRaw`, which counts ten-thousandths: 25000
// is 2.5.
Currency Units(std::int64_t n) { return Currency::FromInteger(n); }

// The totals are set by hand, without regard to the two staged items, so a total summed from the
// items would not match.
TEST_F(ClosingAssembly, TotalsAreCopiedNotSummed) {
  StageNote(2);
  SetNote({{"TotValProd", "7"}, {"TotValNota", "9"}, {"TotValTributos", "0"},
           {"TotValServ", "3"}, {"TotRetPrev", "1"}, {"vFCP", ""}});
  const TTotal& total = AssembleFirst().Total;
  EXPECT_EQ(total.ICMSTot.vProd, Units(7));
  EXPECT_EQ(total.ICMSTot.vNF, Units(9));
  EXPECT_EQ(total.ICMSTot.vTotTrib, Currency());
  EXPECT_EQ(total.ISSQNtot.vServ, Units(3));
  // The fixture's clock stands at 15 March, so this date comes from the note and not from the
  // current day.
  EXPECT_EQ(total.ISSQNtot.dCompet, EncodeDate(2024, 3, 10));
  EXPECT_EQ(total.retTrib.vRetPrev, Units(1));

  SetNote({{"TotValTributos", "2.5"}});  // a second note reads the input's "." as the first
  // `Set` leaves the cursor on the note's row, which is the row this assembles. The result is
  // appended, hence index 1 below.
  GerarNfe("");
  EXPECT_EQ(Note(1).Total.ICMSTot.vTotTrib, Currency::FromRaw(25000));
}

TEST_F(ClosingAssembly, FreightModeAndCarrier) {
  struct Case {
    std::string modelo, frete, cnpj, ie;
    TpcnModalidadeFrete want;
    std::string wantIE;
  };
  // Codes 1 and 4 map to their own modes, while the unlisted 5 and an empty code fall back to no
  // freight. A carrier with a CNPJ but no state registration gets ISENTO; without a CNPJ the
  // registration 123 is dropped. An NFC-e (65) has no freight even with code 0.
  const Case cases[] = {
      {"55", "1", "11222333000181", "", mfContaDestinatario, "ISENTO"},
      {"55", "4", "11222333000181", "123", mfProprioDestinatario, "123"},
      {"55", "5", "", "123", mfSemFrete, ""},
      {"55", "", "", "", mfSemFrete, ""},
      {"65", "0", "", "", mfSemFrete, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelo + "/" + c.frete);
    StageNote();
    SetNote({{"Modelo", c.modelo}, {"Saida", "10/03/2024"}, {"TransFrete", c.frete},
             {"TranspCNPJCPF", c.cnpj}, {"TranspIE", c.ie}});
    // Leaves only this case's note in the collection.
    ClearNotes();
    const TTransp& transp = AssembleFirst().Transp;
    EXPECT_EQ(transp.modFrete, c.want);
    EXPECT_EQ(transp.Transporta.IE, c.wantIE);
    // One volume always, empty without volume data.
    ASSERT_EQ(transp.Vol.Count(), 1);
    EXPECT_EQ(transp.Vol.GetItem(0)->qVol, 0);
  }
}

// A trailer without a plate is skipped, so the second trailer becomes item 0 of the list.
TEST_F(ClosingAssembly, TrailersVolumeAndWithholding) {
  StageNote();
  SetNote({{"TranspReb1Placa", ""}, {"TranspReb2Placa", "ABC1234"}, {"TranspReb2UF", "SP"},
           {"TranspVolumes", "3"}, {"TranspPesoL", "1.5"}, {"FreteVlFrete", "10"},
           {"FreteCodMunicipio", "3550308"}, {"FreteCFOP", "5353"}});
  const TTransp& transp = AssembleFirst().Transp;
  ASSERT_EQ(transp.Reboque.Count(), 1);
  EXPECT_EQ(transp.Reboque.GetItem(0)->placa, "ABC1234");
  EXPECT_EQ(transp.Vol.GetItem(0)->qVol, 3);
  // 1.5 in ten-thousandths.
  EXPECT_EQ(transp.Vol.GetItem(0)->pesoL, Currency::FromRaw(15000));
  EXPECT_EQ(transp.retTransp.vServ, Units(10));
  EXPECT_EQ(transp.retTransp.cMunFG, 3550308);
  EXPECT_EQ(transp.retTransp.CFOP, "5353");
}

// The input's volume count has room for the 15 digits the schema allows.
TEST_F(ClosingAssembly, AVolumeCountOfFifteenDigitsStaysWhole) {
  StageNote();
  SetNote({{"TranspVolumes", "999999999999999"}});
  // A 32-bit integer ends at 2147483647, ten digits, so the count needs a 64-bit field all the way
  // from the table to the model.
  EXPECT_EQ(AssembleFirst().Transp.Vol.GetItem(0)->qVol, 999999999999999);
}

TEST_F(ClosingAssembly, WithoutPaymentRowsOneCashPaymentOfTheTotal) {
  StageNote();
  form_.TbNotas.First();
  form_.TbNotas.Edit();
  // Written as currency values, not as text through `SetNote`, so no decimal separator is
  // involved.
  form_.TbNotas.FieldByName("TotValNota").SetAsCurrency(Units(42));
  form_.TbNotas.FieldByName("vTroco").SetAsCurrency(Units(8));
  form_.TbNotas.Post();
  const TpagCollection& pag = AssembleFirst().pag;
  ASSERT_EQ(pag.Count(), 1);
  EXPECT_EQ(pag.GetItem(0)->tPag, fpDinheiro);
  // The payment is the note's total of 42. The change of 8 is kept apart and not added to it.
  EXPECT_EQ(pag.GetItem(0)->vPag, Units(42));
  EXPECT_EQ(pag.GetItem(0)->indPag, ipVista);
  EXPECT_EQ(pag.vTroco, Units(8));
}

TEST_F(ClosingAssembly, PaymentRows) {
  StageNote();
  // Starts from no rows, so the three added below are the only payments.
  form_.TbPagamentos.EmptyTable();
  // The three rows cover a full card payment, code 99 with an unreadable term "x", and code 20,
  // which has no form of its own here and becomes `fpOutro`.
  AddRow(form_.TbPagamentos, 1,
         {{"CodFormaPg", "03"}, {"ValorPg", "30"}, {"IndFormaPagto", "1"}, {"tpIntegra", "1"},
          {"CNPJ", "11222333000181"}, {"tBand", "02"}, {"cAut", "A1"}});
  AddRow(form_.TbPagamentos, 1, {{"CodFormaPg", "99"}, {"ValorPg", "5"}, {"IndFormaPagto", "x"}});
  AddRow(form_.TbPagamentos, 1, {{"CodFormaPg", "20"}, {"tpIntegra", "2"}, {"tBand", "09"}});
  const TpagCollection& pag = AssembleFirst().pag;
  ASSERT_EQ(pag.Count(), 3);
  const TpagCollectionItem& card = *pag.GetItem(0);
  EXPECT_EQ(card.tPag, fpCartaoCredito);
  EXPECT_EQ(card.xPag, "");
  EXPECT_EQ(card.vPag, Units(30));
  EXPECT_EQ(card.indPag, ipPrazo);
  EXPECT_EQ(card.tpIntegra, tiPagIntegrado);
  EXPECT_EQ(card.tBand, bcMasterCard);
  EXPECT_EQ(card.cAut, "A1");
  const TpagCollectionItem& other = *pag.GetItem(1);
  EXPECT_EQ(other.tPag, fpOutro);
  // Code 99 needs a description and gets a fixed one; the card above has none.
  EXPECT_EQ(other.xPag, "Outro");
  EXPECT_EQ(other.indPag, ipNenhum);
  // Fields the row leaves blank become "not informed" for the integration and "others" for the
  // card brand.
  EXPECT_EQ(other.tpIntegra, tiNaoInformado);
  EXPECT_EQ(other.tBand, bcOutros);
  EXPECT_EQ(pag.GetItem(2)->tPag, fpOutro);
  EXPECT_EQ(pag.GetItem(2)->tpIntegra, tiPagNaoIntegrado);
  EXPECT_EQ(pag.GetItem(2)->tBand, bcCabal);
}

TEST_F(ClosingAssembly, InstallmentsOneAlwaysTheRestAboveZero) {
  StageNote();
  SetNote({{"nFat_fat", "FAT-1"}, {"vOrig_fat", "300"}, {"vLiq_fat", "300"}});
  // Parc1 is kept although it is worth 0. Parc2 (100) and Parc20 (200) are kept for being above
  // zero, while Parc3 (0) and the unset ones between are left out: three installments.
  AddRow(form_.TbParcelas, 1,
         {{"NumeroNota", "45"}, {"Parc1Numero", "1"}, {"Parc1Data", "10/04/2024"},
          {"Parc1Valor", "0"}, {"Parc2Numero", "2"}, {"Parc2Data", "10/05/2024"},
          {"Parc2Valor", "100"}, {"Parc3Valor", "0"}, {"Parc20Numero", "20"},
          {"Parc20Data", "10/06/2024"}, {"Parc20Valor", "200"}});
  const TCobr& cobr = AssembleFirst().Cobr;
  EXPECT_EQ(cobr.Fat.nFat, "FAT-1");
  EXPECT_EQ(cobr.Fat.vOrig, Units(300));
  ASSERT_EQ(cobr.Dup.Count(), 3);
  EXPECT_EQ(cobr.Dup.GetItem(0)->vDup, Currency());
  EXPECT_EQ(cobr.Dup.GetItem(0)->dVenc, EncodeDate(2024, 4, 10));
  EXPECT_EQ(cobr.Dup.GetItem(1)->nDup, "2");
  // Positions close up over the skipped installments, but each keeps its own number: the third
  // item is number 20.
  EXPECT_EQ(cobr.Dup.GetItem(2)->nDup, "20");
  EXPECT_EQ(cobr.Dup.GetItem(2)->vDup, Units(200));

  // An NFC-e has no billing, whatever its installments.
  SetNote({{"Modelo", "65"}, {"Saida", "10/03/2024"}});
  // Assembles the same row again, now as model 65, with its installments still in the table.
  GerarNfe("");
  EXPECT_EQ(Note(1).Cobr.Dup.Count(), 0);
  EXPECT_EQ(Note(1).Cobr.Fat.nFat, "");
}

TEST_F(ClosingAssembly, AdditionalInformationAndClosingGroups) {
  StageNote();
  SetNote({{"InfAdic", "linha 1\r\nlinha 2\r\n"}, {"EmbarqUF", "SP"},
           {"EmbarqLocal", "Porto de Santos"}, {"infRespTec_CNPJ", "55666777000181"},
           {"infRespTec_idCSRT", "1"}, {"infRespTec_hashCSRT", "aGFzaA=="}});
  AddRow(form_.TbInfAdicObsCont, 1, {{"xCampo", "Pedido"}, {"xTexto", "4521"}});
  const TNFe& nfe = AssembleFirst();
  // The line breaks, the last one included, reach the model unchanged.
  EXPECT_EQ(nfe.InfAdic.infCpl, "linha 1\r\nlinha 2\r\n");
  ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsCont.GetItem(0)->xTexto, "4521");
  EXPECT_EQ(nfe.exporta.UFembarq, "SP");
  EXPECT_EQ(nfe.exporta.xLocEmbarq, "Porto de Santos");
  EXPECT_EQ(nfe.infRespTec.CNPJ, "55666777000181");
  EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
  EXPECT_EQ(nfe.infRespTec.hashCSRT, "aGFzaA==");
  // The observation named Pedido stays an observation and does not fill the purchase group's order
  // number.
  EXPECT_EQ(nfe.compra.xPed, "");
}

}  // namespace
}  // namespace velnor
