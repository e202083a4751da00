// Readers of the totals, payment, installment and additional-information records.

#include <gtest/gtest.h>

#include "tests/shell/note_records_fixture.h"
#include "tests/support/exception_message.h"

namespace velnor::test {
namespace {

using TotalsRecordsTest = NoteRecordsTest;

// Feeds one payment line per table row and reads back the description the reader derives from the
// two characters at position 3. The match is exact: " 1" and "1" are not taken as "01", and an
// unlisted code such as "16", or an empty one, gets the same "Outros" as "99".
TEST_F(TotalsRecordsTest, PaymentLinesNameTheirKind) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {
      {"01", "Dinheiro"},          {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
      {"05", "Crédito Loja"},      {"10", "Vale Alimentação"},  {"11", "Vale Refeição"},
      {"13", "Vale Combustível"},  {"15", "Boleto Bancário"},   {"90", "Sem pagamento"},
      {"99", "Outros"},            {"16", "Outros"},            {" 1", "Outros"},
      {"1", "Outros"},             {"", "Outros"},
  };
  for (const auto& c : cases) {
    // The payment table is not emptied between cases, so the value read back has to come from the
    // row just added. The count after the loop shows that an unrecognised code still adds its row.
    form_.Txt.ReadPaymentRecord(FixedWidthLine("31").At(3, c.code));
    EXPECT_EQ(Stored(form_.TbPagamentos, "DescFormaPg"), c.name) << '"' << c.code << '"';
  }
  EXPECT_EQ(form_.TbPagamentos.RecordCount(), static_cast<int>(std::size(cases)));
}

TEST_F(TotalsRecordsTest, PaymentLineFields) {
  // Positions count from 1 and the record code takes the first two. The amount fills 5 to 19, the
  // two flags take one position each, and the CNPJ runs from 22 to 35.
  form_.Txt.ReadPaymentRecord(FixedWidthLine("31")
                              .At(3, "03")
                              .At(5, "12.3456")
                              .At(20, "0")
                              .At(21, "1")
                              .At(22, "11222333000181")
                              .At(36, "01")
                              .At(38, "AUT123"));
  MemTable& pg = form_.TbPagamentos;
  EXPECT_EQ(Stored(pg, "CodFormaPg"), "03");
  EXPECT_EQ(Stored(pg, "ValorPg"), "12.3456");  // four decimals kept
  EXPECT_EQ(Stored(pg, "IndFormaPagto"), "0");
  EXPECT_EQ(Stored(pg, "tpIntegra"), "1");
  EXPECT_EQ(Stored(pg, "CNPJ"), "11222333000181");
  EXPECT_EQ(Stored(pg, "tBand"), "01");
  EXPECT_EQ(Stored(pg, "cAut"), "AUT123");

  // Padding to 19 makes the amount all blanks, which is stored as 0 instead of being left null.
  form_.Txt.ReadPaymentRecord(FixedWidthLine("31").At(3, "01").PadTo(19));
  EXPECT_EQ(Stored(pg, "ValorPg"), "0");
  // A fifth decimal is rounded, not cut: 1.23456 becomes 1.2346.
  form_.Txt.ReadPaymentRecord(FixedWidthLine("31").At(3, "01").At(5, "1.23456"));
  EXPECT_EQ(Stored(pg, "ValorPg"), "1.2346");
}

// Record "08" with an amount at each of its first 27 positions of 15 (3, 18 ...).
FixedWidthLine TotalsLine(std::initializer_list<std::pair<int, const char*>> amounts) {
  // The 27th amount starts at 3 + 26 * 15 = 393 and ends at 407. Whatever lies beyond is chained
  // by the caller onto the returned line.
  FixedWidthLine line("08");
  for (const auto& [position, text] : amounts) line.At(position, text);
  return line;
}

TEST_F(TotalsRecordsTest, TotalsAreWrittenWithTwoDecimals) {
  // Positions 213 to 287 are left blank, which is why the five service fields are expected to be
  // null. "18.005" rounds up to 18.01, and the "-5.00" at 108 is stored as 5, without its sign.
  form_.Txt.ReadTotalsRecord(TotalsLine({{3, "100"},      {18, "18.005"},  {33, "1"},
                                     {48, "2"},       {63, "100.00"},  {78, "3"},
                                     {93, "4"},       {108, "-5.00"},  {123, "6"},
                                     {138, "7"},      {153, "8"},      {168, "9"},
                                     {183, "10"},     {198, "125.50"}, {288, "11"},
                                     {303, "12"},     {318, "13"},     {333, "14"},
                                     {348, "15"},     {363, "16"},     {378, "17"},
                                     {393, "30.25"}}));
  // Stored amounts read back without trailing zeros, so "100.00" is expected as "100" and "125.50"
  // as "125.5".
  ExpectNoteFields({
      {"TotBCICMS", "100"},     {"TotValICMS", "18.01"},   {"TotBCICMSST", "1"},
      {"TotValICMSST", "2"},    {"TotValProd", "100"},     {"TotValFrete", "3"},
      {"TotValSeguro", "4"},    {"TotValDesc", "5"},       {"TotValII", "6"},
      {"TotValIPI", "7"},       {"TotValPIS", "8"},        {"TotValCOFINS", "9"},
      {"TotValOutDesp", "10"},  {"TotValNota", "125.5"},   {"TotRetPis", "11"},
      {"TotRetCof", "12"},      {"TotretCSLL", "13"},      {"TotRetBCIRRF", "14"},
      {"TotretIRRF", "15"},     {"TotRetBCPrev", "16"},    {"TotRetPrev", "17"},
      {"TotValTributos", "30.25"},
      // Written only under their conditions.
      {"TotValServ", "null"},   {"TotBCISS", "null"},      {"TotValISS", "null"},
      {"TotPisServ", "null"},   {"TotCofServ", "null"},
      // The line ends at 407: the amounts after it stay empty, the invoice takes
      // the note's number and total.
      {"vFCPUFDest", "null"},   {"vICMSUFDest", "null"},   {"vICMSUFRemet", "null"},
      {"vTroco", "null"},       {"nFat_fat", "123"},       {"vOrig_fat", "125.5"},
      {"vDesc_fat", "null"},    {"vLiq_fat", "125.5"},     {"vFCP", "null"},
      {"vIPIDevol", "null"},    {"vICMSMonoRet", "null"},
  });
}

// The service amount decides for its whole group: at zero or when it is no number, a valid base of
// 100.00 and an ISS of 5 are not written either. With a service of 50, base and ISS are judged
// separately, so a base of 0 stays null beside an ISS of 2.5. The tax total at 393 does not depend
// on the service amount; it only has to be a number other than zero.
TEST_F(TotalsRecordsTest, ServiceTotalsAndTaxTotalUnderTheirConditions) {
  const struct {
    const char* service;  // 213
    const char* base;     // 228
    const char* iss;      // 243
    const char* taxes;    // 393
    Strings stored;       // TotValServ, TotBCISS, TotValISS, TotPisServ, TotCofServ, TotValTributos
  } cases[] = {
      {"0", "100.00", "5", "0.00", {"null", "null", "null", "null", "null", "null"}},
      {"abc", "100.00", "5", "abc", {"null", "null", "null", "null", "null", "null"}},
      {"50", "0", "2.5", "1", {"50", "null", "2.5", "null", "null", "1"}},
      {"50", "40", "", "", {"50", "40", "null", "null", "null", "null"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    // A new note per case keeps "null" meaningful: on a reused row, a value from the case before
    // could be mistaken for one just written.
    form_.TbNotas.EmptyTable();
    StartNote("7");
    form_.Txt.ReadTotalsRecord(
        TotalsLine({{213, c.service}, {228, c.base}, {243, c.iss}, {393, c.taxes}}).PadTo(407));
    EXPECT_EQ((Strings{Note("TotValServ"), Note("TotBCISS"), Note("TotValISS"), Note("TotPisServ"),
                       Note("TotCofServ"), Note("TotValTributos")}),
              c.stored);
  }
}

TEST_F(TotalsRecordsTest, AmountsAfterTheTotalsAreStoredAsWritten) {
  // These amounts are trimmed but not rounded to two decimals as the totals are: "7.1234" stays
  // whole. The invoice number takes 60 positions, 468 to 527, before the amounts resume in steps
  // of 15. A filled invoice amount wins over the note's total, so vOrig_fat is 210 and not 200.
  form_.Txt.ReadTotalsRecord(TotalsLine({{198, "200"}})
                             .At(408, "  1.5")
                             .At(423, "2.25 ")
                             .At(438, "3")
                             .At(453, "0.50")
                             .At(468, "FAT-9  ")
                             .At(528, "210")
                             .At(543, "10")
                             .At(558, "200")
                             .At(573, "4")
                             .At(588, "5")
                             .At(603, "6")
                             .At(618, "7.1234")
                             .At(633, "8")
                             .At(648, "9"));
  ExpectNoteFields({
      {"vFCPUFDest", "1.5"}, {"vICMSUFDest", "2.25"}, {"vICMSUFRemet", "3"},
      {"vTroco", "0.5"},     {"nFat_fat", "FAT-9"},   {"vOrig_fat", "210"},
      {"vDesc_fat", "10"},   {"vLiq_fat", "200"},     {"vFCP", "4"},
      {"vFCPST", "5"},       {"vFCPSTRet", "6"},      {"vIPIDevol", "7.1234"},
      {"qBCMonoRet", "8"},   {"vICMSMonoRet", "9"},
  });

  // Blank amounts: the destination-state ones, read untrimmed, stay empty too; a
  // blank or zero invoice amount takes the note's total, a blank number the note's.
  form_.Txt.ReadTotalsRecord(TotalsLine({{198, "99.90"}}).At(528, "0.00").PadTo(662));
  // The note is the one filled above, so null here means the second reading cleared the earlier
  // values; vTroco, for one, goes from 0.5 to null.
  for (const char* field : {"vFCPUFDest", "vICMSUFDest", "vICMSUFRemet", "vTroco", "vDesc_fat",
                            "vFCP", "vICMSMonoRet"})
    EXPECT_EQ(Note(field), "null") << field;
  EXPECT_EQ(Note("nFat_fat"), "123");
  // 528 holds "0.00" and 558 is blank, and both fall back to the 99.90 at position 198.
  EXPECT_EQ(Note("vOrig_fat"), "99.9");
  EXPECT_EQ(Note("vLiq_fat"), "99.9");
  // The reader posts its edit before returning. The next test shows the state left behind when it
  // cannot.
  EXPECT_EQ(form_.TbNotas.GetState(), MemTable::State::Browse);
}

TEST_F(TotalsRecordsTest, AnAmountThatIsNoNumberStopsTheReading) {
  // The decimal separator is a point, so "1,50" is refused. Unlike the service amounts, where
  // "abc" counts as no value, this text goes to the field as it stands and the field raises.
  EXPECT_EQ(ExceptionMessage([&] {
              form_.Txt.ReadTotalsRecord(TotalsLine({{198, "10"}}).At(453, "1,50"));
            }),
            "'1,50' não é um valor numérico válido para o campo 'vTroco'");
  EXPECT_EQ(form_.TbNotas.GetState(), MemTable::State::Edit);  // left unposted
}

// Installments are columns, not rows: number n fills ParcNNumero, ParcNData and ParcNValor of the
// single row its note has. Installment 1 adds that row and the later ones edit it, so it has to
// come first.
TEST_F(TotalsRecordsTest, InstallmentsFillOneRowOfTheNote) {
  form_.Txt.ReadInstallmentRecord(1, FixedWidthLine("17").At(3, "  001/3  ").At(63, "10/04/2024").At(73, "33.333"));
  // A blank number is stored as "1" whichever installment it is: both the second and the third get
  // "1", not "2" and "3".
  form_.Txt.ReadInstallmentRecord(2, FixedWidthLine("17").PadTo(62).At(63, "10/05/2024").At(73, "33.33"));
  // The line ends with the date still blank. The date is kept as its ten blanks, without trimming,
  // while the absent amount becomes 0.
  form_.Txt.ReadInstallmentRecord(3, FixedWidthLine("17").PadTo(72));
  MemTable& parcelas = form_.TbParcelas;
  ASSERT_EQ(parcelas.RecordCount(), 1);
  EXPECT_EQ(Stored(parcelas, "NumeroNota"), "123");
  EXPECT_EQ(Stored(parcelas, "Parc1Numero"), "001/3");
  EXPECT_EQ(Stored(parcelas, "Parc1Data"), "10/04/2024");
  EXPECT_EQ(Stored(parcelas, "Parc1Valor"), "33.33");
  EXPECT_EQ(Stored(parcelas, "Parc2Numero"), "1");
  EXPECT_EQ(Stored(parcelas, "Parc2Valor"), "33.33");
  EXPECT_EQ(Stored(parcelas, "Parc3Numero"), "1");
  EXPECT_EQ(Stored(parcelas, "Parc3Data"), "          ");
  EXPECT_EQ(Stored(parcelas, "Parc3Valor"), "0");

  // Runs up to installment 20, the last one the reading driver accepts for a note, and the row
  // count must stay at 1.
  for (int n = 4; n <= 20; ++n)
    form_.Txt.ReadInstallmentRecord(
        n, FixedWidthLine("17").At(3, std::to_string(n)).At(63, "01/01/2025").At(73, "1.5"));
  EXPECT_EQ(parcelas.RecordCount(), 1);
  EXPECT_EQ(Stored(parcelas, "Parc12Numero"), "12");
  EXPECT_EQ(Stored(parcelas, "Parc20Numero"), "20");
  EXPECT_EQ(Stored(parcelas, "Parc20Data"), "01/01/2025");
  EXPECT_EQ(Stored(parcelas, "Parc20Valor"), "1.5");

  // The next note's first installment adds that note's row.
  StartNote("124");
  form_.Txt.ReadInstallmentRecord(1, FixedWidthLine("17").At(73, "9"));
  EXPECT_EQ(Column(parcelas, "NumeroNota"), (Strings{"123", "124"}));
  EXPECT_EQ(Column(parcelas, "Parc1Valor"), (Strings{"33.33", "9"}));
}

TEST_F(TotalsRecordsTest, AdditionalInformationKeepsOneLinePerRecord) {
  // Each record is appended to what the note already holds and closed with CR LF, so the text also
  // ends with a line break.
  form_.Txt.ReadAdditionalInfoRecord(FixedWidthLine("10").At(3, "Linha um"));
  form_.Txt.ReadAdditionalInfoRecord(FixedWidthLine("10").At(3, "Linha dois"));
  EXPECT_EQ(Note("InfAdic"), "Linha um\r\nLinha dois\r\n");
  // The text field covers 500 positions, 3 to 502. The "x" at 600 falls outside it, and the 10
  // characters of " Atenção  " are followed by 490 blanks. Accents are removed, but leading and
  // trailing blanks are kept.
  form_.Txt.ReadAdditionalInfoRecord(FixedWidthLine("10").At(3, " Atenção  ").At(600, "x"));
  EXPECT_EQ(Note("InfAdic"), "Linha um\r\nLinha dois\r\n Atencao  " + std::string(490, ' ') + "\r\n");
}

TEST_F(TotalsRecordsTest, TaxpayerObservationsAndTechnician) {
  // The longer code moves the fields: the name takes 9 to 28 and the text starts at 29. The name
  // is not trimmed, so "Pedido" keeps 14 blanks up to 20 characters, while "Vendedor", where the
  // line stops, has none and gets an empty text.
  form_.Txt.ReadTaxpayerObservationRecord(FixedWidthLine("10CONT10").At(9, "Pedido").At(29, "A-123"));
  form_.Txt.ReadTaxpayerObservationRecord(FixedWidthLine("10CONT10").At(9, "Vendedor"));
  EXPECT_EQ(Column(form_.TbInfAdicObsCont, "xCampo"),
            (Strings{"Pedido" + std::string(14, ' '), "Vendedor"}));
  EXPECT_EQ(Column(form_.TbInfAdicObsCont, "xTexto"), (Strings{"A-123", ""}));

  // Contact and e-mail are 60 positions each and the phone 14, stored with their padding: the
  // 19-character e-mail is followed by 41 blanks. The "X" at 151 lies between the phone and the id
  // at 152 and must show up in neither.
  form_.Txt.ReadTechnicianRecord(FixedWidthLine("33")
                                 .At(3, "11222333000181")
                                 .At(17, "Fulano")
                                 .At(77, "suporte@exemplo.com")
                                 .At(137, "51999998888")
                                 .At(151, "X")
                                 .At(152, "01")
                                 .At(154, "aGFzaGRvY3NydGV4ZW1wbG8xMjM="));
  EXPECT_EQ(Note("infRespTec_CNPJ"), "11222333000181");
  EXPECT_EQ(Note("infRespTec_xContato"), "Fulano" + std::string(54, ' '));
  EXPECT_EQ(Note("infRespTec_email"), "suporte@exemplo.com" + std::string(41, ' '));
  EXPECT_EQ(Note("infrespTec_fone"), "51999998888   ");
  EXPECT_EQ(Note("infRespTec_idCSRT"), "01");
  EXPECT_EQ(Note("infRespTec_hashCSRT"), "aGFzaGRvY3NydGV4ZW1wbG8xMjM=");
}

TEST_F(TotalsRecordsTest, ProductTextGoesToTheCurrentItem) {
  MemTable& itens = form_.TbItensNota;
  // The rows are added by hand because the reader is called directly; in a full reading the driver
  // adds one per "04" line.
  itens.Open();
  for (int item : {1, 2}) {
    itens.Append();
    itens.FieldByName("NumItem").SetAsInteger(item);
    itens.Post();
  }
  // Item 2 is both the number passed and the row the loop left current. Item 1 must stay null, and
  // the text loses its accents and trailing blanks.
  form_.Txt.ReadProductTextRecord(2, FixedWidthLine("07").At(3, "Cor: azul, tamanho único   "));
  EXPECT_EQ(Column(itens, "DescAdicional"), (Strings{"null", "Cor: azul, tamanho unico"}));
}

}  // namespace
}  // namespace velnor::test
