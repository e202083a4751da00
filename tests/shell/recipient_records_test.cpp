// Readers of the recipient, delivery and reference records.

#include <gtest/gtest.h>

#include "tests/shell/note_records_fixture.h"

namespace velnor::test {
namespace {

using RecipientRecordsTest = NoteRecordsTest;

// Fills the whole recipient record and checks where each field lands and how it is tidied.
TEST_F(RecipientRecordsTest, RecipientFieldsComeFromTheirPositions) {
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03")
                                .At(3, "12345678000195")
                                .At(17, "SP")
                                .At(19, "4314-02")
                                .At(26, "José  Ação Ltda  ")
                                .At(86, "Rua  São   Bento  ")
                                .At(146, "12-A")
                                .At(156, "Sé")
                                .At(216, "São  Paulo")
                                .At(276, "ISENTO")
                                .At(290, "1001-000")
                                .At(298, "J")
                                .At(299, "98765432100")
                                .At(310, "(11)333344")
                                .At(320, "1058")
                                .At(324, "  Brasil")
                                .At(384, " a@b.com.br")
                                .At(444, "11 98765-4321")
                                .At(458, "  ABC123")
                                .At(478, "SP")
                                .At(480, " Porto de Santos")
                                .At(540, "Santos")
                                .At(600, "1")
                                .At(601, "123456789")
                                .At(610, "1")
                                .At(611, "2")
                                .At(612, "0"));
  // The name keeps its double blank while street and city shrink theirs to one, and all lose their
  // accents. The number "12-A" is reduced to "12". The type "J" selects the CNPJ at position 3
  // over the CPF at 299, and the phone at 444 wins over the one at 310. The complement was not
  // given and stays null.
  ExpectNoteFields({
      {"DestCNPJCPF", "12345678000195"}, {"DestUF", "SP"},
      {"DestCodMunicipio", "431402"},    {"DestNome", "Jose  Acao Ltda"},
      {"DestLogradouro", "Rua Sao Bento"}, {"DestNumero", "12"},
      {"DestBairro", "Se"},              {"DestNmMunicipio", "Sao Paulo"},
      {"DestIE", "ISENTO"},              {"DestCEP", "1001000"},
      {"DestTipo", "J"},                 {"DestFone", "11987654321"},
      {"DestCodPais", "1058"},           {"DestNomePais", "Brasil"},
      {"DestEmail", "a@b.com.br"},       {"DestIdEstrangeiro", "ABC123"},
      {"ExpUFSaidaPais", "SP"},          {"ExpLocExporta", "Porto de Santos"},
      {"ExpLocDespacho", "Santos"},      {"DestIndIEDest", "1"},
      {"DestSUFRAMA", "123456789"},      {"IndFinal", "1"},
      {"IndPres", "2"},                  {"IndIntermed", "0"},
      {"DestComplemento", "null"},
  });
  // The reader must post the row it edited.
  EXPECT_EQ(form_.TbNotas.GetState(), MemTable::State::Browse);
}

TEST_F(RecipientRecordsTest, TheTypeChoosesTheNumberAndThePhoneFallsBack) {
  // An upper-case "F" alone selects the number at position 299; "X", "f" or a missing type counts
  // as "J" and takes the one at 3. Punctuation is removed after the field is cut, so
  // "11.222.333/000" gives "11222333000". The phone at 444 is used if it holds digits: " - " has
  // none, so "(51)3222-1" at 310 is taken and stored as "5132221".
  const struct {
    FixedWidthLine line;
    const char* type;
    const char* number;
    const char* phone;
  } cases[] = {
      {FixedWidthLine("03").At(3, "11222333000181").At(298, "F").At(299, "123.456.789"), "F",
       "123456789", ""},
      {FixedWidthLine("03").At(3, "11.222.333/000").At(298, "X").At(299, "12345678909"), "J",
       "11222333000", ""},
      {FixedWidthLine("03").At(3, "11222333000181").At(298, "f"), "J", "11222333000181", ""},
      // A line that ends before the type is a company's.
      {FixedWidthLine("03").At(3, "11222333000181").At(17, "RJ"), "J", "11222333000181", ""},
      {FixedWidthLine("03").At(310, "(51)3222-1").At(444, " - "), "J", "", "5132221"},
      {FixedWidthLine("03").At(310, "5132221111").At(444, "51999998888"), "J", "", "51999998888"},
  };
  // The cases share one note row, so an expected "" also shows that the reader overwrites what the
  // case before it stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.Bytes());
    form_.Txt.ReadRecipientRecord(c.line);
    EXPECT_EQ(Note("DestTipo"), c.type);
    EXPECT_EQ(Note("DestCNPJCPF"), c.number);
    EXPECT_EQ(Note("DestFone"), c.phone);
  }
}

TEST_F(RecipientRecordsTest, ARecipientLineEndingEarlyTakesTheDefaults) {
  // The line ends right after the CNPJ. State, number, district and type have defaults; the name
  // has none and becomes empty, not null.
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03").At(3, "11222333000181"));
  EXPECT_EQ(Note("DestUF"), "RS");
  EXPECT_EQ(Note("DestNumero"), "SN");
  EXPECT_EQ(Note("DestBairro"), "SEM BAIRRO");
  EXPECT_EQ(Note("DestTipo"), "J");
  EXPECT_EQ(Note("DestNome"), "");

  // A number without digits and a district of blanks get the same defaults as missing ones.
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03").At(17, "MG").At(146, "S/N").At(156, "   "));
  EXPECT_EQ(Note("DestUF"), "MG");
  EXPECT_EQ(Note("DestNumero"), "SN");
  EXPECT_EQ(Note("DestBairro"), "SEM BAIRRO");
}

TEST_F(RecipientRecordsTest, OnlyAForeignRecipientSetsTheOperation) {
  // A marker value, so that a recipient within the country can be seen to leave the choice alone
  // and not merely to write the same thing.
  form_.Txt.Choices.mTipoOperacao = "INTERNA";
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03").At(17, "SP"));
  EXPECT_EQ(form_.Txt.Choices.mTipoOperacao, "INTERNA");
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03").At(17, "EX"));
  EXPECT_EQ(form_.Txt.Choices.mTipoOperacao, "EX");
  // The choice belongs to the form and not to the note's row, so it carries over to the next
  // recipient read.
  form_.Txt.ReadRecipientRecord(FixedWidthLine("03").At(17, "SP"));
  EXPECT_EQ(form_.Txt.Choices.mTipoOperacao, "EX");  // never set back
}

TEST_F(RecipientRecordsTest, DeliveryPlace) {
  // The name runs from 266 to 325, so its 8 characters come back with 52 blanks; the state
  // registration and the phone are padded in the same way, to 60 and 20. The e-mail has no padding
  // because the line ends with it. The state is stored in upper case.
  form_.Txt.ReadDeliveryRecord(FixedWidthLine("25")
                               .At(3, "12345678000195")
                               .At(17, "Rua Um  ")
                               .At(77, "123456789012345678901234")
                               .At(137, "Centro")
                               .At(197, "4314902")
                               .At(204, "Porto Alegre")
                               .At(264, "rs")
                               .At(266, " Loja 2 ")
                               .At(326, "90010000")
                               .At(334, "ISENTO")
                               .At(394, "5133334444")
                               .At(414, "entrega@exemplo.com"));
  // Fields read as is keep their blanks.
  ExpectNoteFields({
      {"EntregaCNPJCPF", "12345678000195"},
      {"EntregaEndereco", "Rua Um"},
      {"EntregaNumero", "123456789012345678901234"},  // the field keeps all 60 positions
      {"EntregaBairro", "Centro"},
      {"EntregaCodMunicipio", "4314902"},
      {"EntregaNmMunicipio", "Porto Alegre"},
      {"EntregaUF", "RS"},
      {"EntregaNome", " Loja 2 " + std::string(52, ' ')},
      {"EntregaCEP", "90010000"},
      {"EntregaIE", "ISENTO" + std::string(54, ' ')},
      {"EntregaFone", "5133334444" + std::string(10, ' ')},
      {"EntregaEmail", "entrega@exemplo.com"},
  });

  // The line ends at position 300, inside the name. The fields after it are still written,
  // replacing the values of the first call: the CEP becomes "0" and the e-mail empty.
  form_.Txt.ReadDeliveryRecord(FixedWidthLine("25").At(264, "sp").At(300, "x"));
  EXPECT_EQ(Note("EntregaUF"), "SP");
  EXPECT_EQ(Note("EntregaCEP"), "0");  // the line ends before the CEP
  EXPECT_EQ(Note("EntregaEmail"), "");
}

TEST_F(RecipientRecordsTest, ReferencedCouponAndNotesShareTheNoteRow) {
  // The sequence field loses its trailing blanks here.
  form_.Txt.ReadReferencedCouponRecord(FixedWidthLine("22").At(3, "2D").At(5, "1  ").At(8, "123456"));
  EXPECT_EQ(Note("CupomModDoc"), "2D");
  EXPECT_EQ(Note("CupomSeqECF"), "1");
  EXPECT_EQ(Note("CupomCOO"), "123456");

  // A CNPJ alone stays; a CPF replaces it; neither keeps the number there was.
  form_.Txt.ReadProducerNoteRecord(FixedWidthLine("26")
                                   .At(3, "43")
                                   .At(5, "2403")
                                   .At(9, "11222333000181")
                                   .At(34, "0961234567 ")
                                   .At(48, "04")
                                   .At(50, "1")
                                   .At(53, "1234"));
  EXPECT_EQ(Note("NfpUF"), "43");
  EXPECT_EQ(Note("NfpAAMM"), "2403");
  EXPECT_EQ(Note("NfpCNPJCPF"), "11222333000181");
  EXPECT_EQ(Note("NfpIE"), "0961234567");
  EXPECT_EQ(Note("NfpMod"), "04");
  EXPECT_EQ(Note("NfpSerie"), "1");
  EXPECT_EQ(Note("NfpNumNota"), "1234");
  // Both numbers are given, the CNPJ at 9 and the CPF at 23, and the CPF is the one stored.
  form_.Txt.ReadProducerNoteRecord(
      FixedWidthLine("26").At(9, "11222333000181").At(23, "12345678909").At(53, "99"));
  EXPECT_EQ(Note("NfpCNPJCPF"), "12345678909");
  EXPECT_EQ(Note("NfpNumNota"), "99");
  // Without either number the stored one stays, but the state registration is overwritten with an
  // empty text.
  form_.Txt.ReadProducerNoteRecord(FixedWidthLine("26").At(53, "100"));
  EXPECT_EQ(Note("NfpCNPJCPF"), "12345678909");
  EXPECT_EQ(Note("NfpIE"), "");

  // A paper note leaves the state registration alone and keeps its blanks.
  form_.TbNotas.Edit();
  // The call above left this field empty, so it needs a value to show that the paper note's reader
  // doesn't touch it.
  form_.TbNotas.FieldByName("NfpIE").SetAsString("123");
  form_.TbNotas.Post();
  // Writes to the same Nfp fields as the producer's note, from other positions: the model is at 23
  // instead of 48. The series keeps its trailing blanks, which the producer's reader removes.
  form_.Txt.ReadReferencedPaperNoteRecord(FixedWidthLine("30")
                                          .At(3, "35")
                                          .At(5, "2312")
                                          .At(9, "11222333000181")
                                          .At(23, "01")
                                          .At(25, "1  ")
                                          .At(28, "555"));
  EXPECT_EQ(Note("NfpUF"), "35");
  EXPECT_EQ(Note("NfpAAMM"), "2312");
  EXPECT_EQ(Note("NfpCNPJCPF"), "11222333000181");
  EXPECT_EQ(Note("NfpMod"), "01");
  EXPECT_EQ(Note("NfpSerie"), "1  ");
  EXPECT_EQ(Note("NfpNumNota"), "555");
  EXPECT_EQ(Note("NfpIE"), "123");
}

TEST_F(RecipientRecordsTest, EachKeyGivenMakesAReferenceRowAndBlankKeysNone) {
  // A line has room for fifteen keys of 44 characters from position 3 on, so key n starts at 3 +
  // 44 × (n - 1): the third at 91, the fifteenth at 619, ending at 662.
  const std::string key1(44, '1'), key2(44, '2'), key3(44, '3'), key15(44, '5');
  // A blank key is skipped without ending the search, so the fifteenth is found after fourteen
  // blank ones. A key cut short by the end of the line is stored as it is, with no check of its
  // length.
  const struct {
    FixedWidthLine line;
    Strings keys;
  } cases[] = {
      {FixedWidthLine("23").At(3, key1), {key1}},
      {FixedWidthLine("23").At(3, key1).At(47, key2), {key1, key2}},
      // The line ends inside the third key: what there is of it is kept.
      {FixedWidthLine("23").At(3, key1).At(47, key2).At(91, "3524"), {key1, key2, "3524"}},
      {FixedWidthLine("23").At(619, key15), {key15}},
      // A line of the record type alone, blank keys and a blank key between two.
      {FixedWidthLine("23"), {}},
      {FixedWidthLine("23").PadTo(662), {}},
      {FixedWidthLine("23").At(3, key1).At(91, key3).PadTo(200), {key1, key3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.Bytes());
    // The reader adds rows to those already there, so the table is emptied to keep the keys of one
    // case out of the next.
    form_.TbDocReferenciado.EmptyTable();
    form_.Txt.ReadReferencedKeysRecord(c.line);
    EXPECT_EQ(Column(form_.TbDocReferenciado, "NFref_refNFe"), c.keys);
  }
}

}  // namespace
}  // namespace velnor::test
