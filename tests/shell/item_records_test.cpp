// The item records of the send input: the product ("04") and its details.

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "tests/shell/send_file_fixture.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::IssuerLine;
using test::NoteLine;
using test::ProductLine;

using Strings = std::vector<std::string>;

// Each test stages lines of text and then reads back the tables of form_, so what is checked is
// the stored row and not a return value. Positions given to At count from 1, as in the record
// layout: At(3, ...) writes right after the two-character record type.
class ItemRecordsTest : public test::SendFileTest {
 protected:
  // One note whose lines after "02" are `lines`.
  void StageNote(const std::vector<std::string>& lines) {
    // The issuer and note lines come first, so the lines under test land inside an open note. The
    // closing "99" comes after them, which lets a test pass only the records it is about.
    std::vector<std::string> all{IssuerLine(), NoteLine()};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back("99");
    Stage(all);
  }
  // Row 0 is the first product of the note. A test with several products has to pass the row, or
  // check the detail tables instead.
  std::string Item(std::string_view field, int row = 0) {
    return Field(form_.TbItensNota, field, row);
  }
};

// With the taxable unit, quantity and unit value left blank in the line, the row still has them:
// UN, 1.0000 and 10.0000000000 are copied from the commercial fields. Everything else that is
// optional ends as empty text or as a zero amount.
TEST_F(ItemRecordsTest, TheSmallestItemTakesItsTaxableValuesFromTheCommercialOnes) {
  StageNote({ProductLine()});
  // The comparison is on text, so the number of decimals is part of what is expected: four for
  // quantities, ten for unit values, two for totals and charges.
  const std::pair<const char*, const char*> expected[] = {
      {"Codigo", "P001"},           {"Descricao", "PRODUTO TESTE"},
      {"NumItem", "1"},             {"Nota", "45"},
      {"CFOP", "5102"},             {"Unidade", "UN"},
      {"Quantidade", "1.0000"},     {"ValorUnit", "10.0000000000"},
      {"ValorTotal", "10.00"},      {"NCM", "22030000"},
      {"IndTot", "1"},              {"UnidadeTrib", "UN"},
      {"QuantidadeTrib", "1.0000"}, {"ValorUnitTrib", "10.0000000000"},
      {"ValorDesc", "0.00"},        {"ValorFrete", "0.00"},
      {"ValorSeguro", "0.00"},      {"ValorOutDesp", "0.00"},
      {"CodEAN", ""},               {"CodEANTrib", ""},
      {"NFCI", ""},                 {"NPedCompra", ""},
      {"ItPedCompra", ""},          {"CEST", ""},
      {"cBenef", ""},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(Item(field), value) << field;
  // The returned IPI is the one amount here that stays null when it is not given, where the
  // discount, freight, insurance and other charges become 0.00. Hence the separate null check.
  EXPECT_TRUE(IsNullField(form_.TbItensNota, "vIPIDevol"));
  // The destination is a choice of the whole note, set as a side effect of reading the item: CFOP
  // 5102 starts with 5, which gives INTERNA.
  EXPECT_EQ(form_.Txt.Choices.mTipoOperacao, "INTERNA");
}

// One field is changed per case: the position, the text put there, the table field and the text
// expected in it. Wrong numbers do not stop the reading of these fields. "12,5" has a comma where
// the dot is expected, and becomes 0.0000, just as "abc" becomes 0.00.
TEST_F(ItemRecordsTest, ProductFields) {
  // Rounding is to the field's decimals with halves away from zero: -2.00005 gives -2.0001 and
  // 2.345 gives 2.35. Text is cut at the field's width: the NCM takes positions 264 to 271, so
  // "2203.00.00" keeps eight characters. Of the IndTot values tried, just "0" is kept as zero; "2"
  // and a blank become 1. Some texts are trimmed (CFOP, CEST), while NPedCompra, ItPedCompra and
  // cBenef keep their blanks.
  const std::vector<FieldCase> cases = {
      {3, "  Cód.  ª1", "Codigo", " Cod. a1"},
      {63, "7891234567895 ", "CodEAN", "7891234567895"},
      {63, "SEM GTIN", "CodEAN", "SEM GTIN"},
      {197, "510 ", "CFOP", "510"},
      {201, "Caixa ", "Unidade", "Caixa"},
      {207, "12.5", "Quantidade", "12.5000"},
      {207, "  -2.00005  ", "Quantidade", "-2.0001"},
      {207, "12,5", "Quantidade", "0.0000"},
      {219, "3 ", "ValorUnit", "3.0000000000"},
      {219, "0.12345678901", "ValorUnit", "0.1234567890"},
      {235, "abc", "ValorTotal", "0.00"},
      {235, "1234567.891", "ValorTotal", "1234567.89"},
      {235, "999999999999999", "ValorTotal", "0.00"},  // beyond the fixed-point range
      {250, "SEM GTIN", "CodEANTrib", "SEM GTIN"},
      {264, "2203.00.00", "NCM", "2203.00."},
      {272, "1.5", "ValorDesc", "1.50"},
      {287, "2.345", "ValorFrete", "2.35"},
      {302, "3", "ValorSeguro", "3.00"},
      {317, "-4", "ValorOutDesp", "-4.00"},
      {332, "0", "IndTot", "0"},
      {332, "1", "IndTot", "1"},
      {332, "2", "IndTot", "1"},
      {332, " ", "IndTot", "1"},
      {372, "B01F70AF-10BF-4B1F-848C-65FF57F616FE", "NFCI",
       "B01F70AF-10BF-4B1F-848C-65FF57F616FE"},
      {408, "PED-1          ", "NPedCompra", "PED-1          "},
      {423, "0001  ", "ItPedCompra", "0001  "},
      {429, "01003  ", "CEST", "01003"},
      {436, "SP070001", "cBenef", "SP070001            "},
  };
  // The lambda builds a full set of lines for every case, so a value put in by one case cannot
  // reach the next.
  ExpectFields(cases, form_.TbItensNota, [](const FieldCase& c) {
    // The returned IPI takes the 15 positions from 456, so 470 is the end of the last field used
    // here. The padding is why cBenef, "SP070001", comes back with 12 blanks after it: its 20
    // positions are all present in the line.
    return Strings{IssuerLine(), NoteLine(), ProductLine().At(c.position, c.value).PadTo(470)};
  });
}

// A taxable value is replaced by the commercial one when it is blank, zero, negative or not a
// number. A positive one is kept, however small.
TEST_F(ItemRecordsTest, TaxableUnitQuantityAndValueFallBackToTheCommercialOnes) {
  struct Case {
    const char* unit;      // positions 333-338
    const char* quantity;  // 339-350
    const char* value;     // 351-371
    // What the row must hold for the three inputs above: either the value given or the UN, 1 and
    // 10 of the default product.
    const char* unitTrib;
    const char* quantityTrib;
    const char* valueTrib;
  };
  // The last case shows that the choice is made before rounding. 0.00001 is above zero, so it is
  // kept and stored as 0.0000 instead of falling back to 1.0000. In the same way 0.000000000051 is
  // kept, and rounds up to 0.0000000001 at ten decimals.
  const Case cases[] = {
      {"      ", "            ", "                     ", "UN", "1.0000", "10.0000000000"},
      {"CX    ", "0.5", "20", "CX", "0.5000", "20.0000000000"},
      {"", "0", "0.0", "UN", "1.0000", "10.0000000000"},
      {"", "-1", "-3", "UN", "1.0000", "10.0000000000"},
      {"", "abc", "x", "UN", "1.0000", "10.0000000000"},
      {"Fardo", "0.00001", "0.000000000051", "Fardo", "0.0000", "0.0000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + "|" + c.quantity + "|" + c.value);
    // The three taxable fields stand side by side: 6 positions from 333, 12 from 339 and 21 from
    // 351.
    StageNote({ProductLine().At(333, c.unit).At(339, c.quantity).At(351, c.value)});
    EXPECT_EQ(Item("UnidadeTrib"), c.unitTrib);
    EXPECT_EQ(Item("QuantidadeTrib"), c.quantityTrib);
    EXPECT_EQ(Item("ValorUnitTrib"), c.valueTrib);
  }
}

// A line may stop before its last fields. The reader must treat positions past the end like blanks
// and not fail on them.
TEST_F(ItemRecordsTest, ALineEndingAtTheTotalLeavesTheRestEmptyOrZero) {
  // The total takes positions 235 to 249, so the cut falls exactly on its last character and the
  // next field, at 250, is wholly absent. The quantity and unit value are changed from the
  // defaults so that the fallback checked below cannot be mistaken for fixed values.
  StageNote({ProductLine().At(207, "12.5").At(219, "3 ").At(235, "37.50").CutAt(249)});
  for (const char* field : {"CodEANTrib", "NCM", "NFCI", "NPedCompra", "ItPedCompra", "CEST",
                            "cBenef"})
    EXPECT_EQ(Item(field), "") << field;
  for (const char* field : {"ValorDesc", "ValorFrete", "ValorSeguro", "ValorOutDesp"})
    EXPECT_EQ(Item(field), "0.00") << field;
  EXPECT_EQ(Item("ValorTotal"), "37.50");
  // An absent indicator counts as 1, the same result as a blank one.
  EXPECT_EQ(Item("IndTot"), "1");
  // The taxable fields lie past the cut, so they come from the commercial ones of this line: UN,
  // 12.5 and 3.
  EXPECT_EQ(Item("UnidadeTrib"), "UN");
  EXPECT_EQ(Item("QuantidadeTrib"), "12.5000");
  EXPECT_EQ(Item("ValorUnitTrib"), "3.0000000000");
  EXPECT_TRUE(IsNullField(form_.TbItensNota, "vIPIDevol"));
}

// The stored description has its signs dropped, its accents replaced, its runs of blanks shortened
// to one, and the blanks at both ends removed.
TEST_F(ItemRecordsTest, DescriptionsAreCleanedCutAndTrimmed) {
  const std::string a118(118, 'A');
  struct Case {
    std::string description;  // positions 77-196
    std::string stored;
  };
  // Not every character outside ASCII is changed: "ç" and "ã" become "c" and "a", "°", "º" and "€"
  // are dropped, but "è" is stored as it is. In "Nº 1 €" the euro sign goes first and the blank
  // before it is then trimmed, which leaves "N 1".
  const Case cases[] = {
      // The apostrophe stays one character: the XML writer escapes it once.
      {"Caixa d'água 10*", "Caixa d'agua 10"},
      {"  Óleo  de  soja  ", "Oleo de soja"},
      {"°°A", "A"},
      {"Nº 1 €", "N 1"},
      {"Ração  para  cães  è", "Racao para caes è"},
      // Apostrophes count one each against the 120 characters.
      {a118 + "'B", a118 + "'B"},
      {std::string(120, '\''), std::string(120, '\'')},
      // The signs dropped leave room: "°" goes, "B" stays within the 120.
      {a118 + "°B", a118 + "B"},
      // Blank runs shortened to one; the blanks at the end go.
      {"d'" + std::string(114, 'B') + "  Z", "d'" + std::string(114, 'B') + " Z"},
      {"d'" + std::string(116, 'B') + "  ", "d'" + std::string(116, 'B')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // The 120 positions are blanked first because the default line already has "PRODUTO TESTE"
    // there. A shorter description would otherwise keep the tail of that text behind it.
    StageNote({ProductLine().At(77, std::string(120, ' ')).At(77, c.description)});
    EXPECT_EQ(Item("Descricao"), c.stored);
  }
}

// The first digit of the CFOP decides: 1 and 5 give INTERNA, 2 and 6 INTERESTADUAL, 3 and 7 EX.
// The value belongs to the note, so each item that has such a digit overwrites what the items
// before it set.
TEST_F(ItemRecordsTest, TheLastItemsCfopGivesTheNotesDestination) {
  struct Case {
    Strings cfops;  // one item each
    const char* destination;
  };
  // A CFOP that starts otherwise, or is blank, changes nothing. In the last case 5102 sets
  // INTERNA, 6102 replaces it with INTERESTADUAL and 9999 leaves that in place.
  const Case cases[] = {
      {{"5102"}, "INTERNA"},         {{"1202"}, "INTERNA"},
      {{"6102"}, "INTERESTADUAL"},   {{"2102"}, "INTERESTADUAL"},
      {{"7101"}, "EX"},              {{"3101"}, "EX"},
      {{"6102", "4102"}, "INTERESTADUAL"},
      {{"7101", "    "}, "EX"},
      {{"7101", "5102"}, "INTERNA"},
      {{"5102", "6102", "9999"}, "INTERESTADUAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cfops));
    // The cases share one form, and the destination survives when no item sets it. Without
    // clearing, the second case would pass on the INTERNA left by the first.
    form_.Txt.Choices.mTipoOperacao.clear();
    Strings lines;
    // All items have the same code "P", so the CFOP is the only thing that differs between them.
    for (const std::string& cfop : c.cfops) lines.push_back(ProductLine("P", cfop));
    StageNote(lines);
    EXPECT_EQ(form_.Txt.Choices.mTipoOperacao, c.destination);
  }
}

// The destination is not reset between notes. The first note ends with EX from 7101; the 4102 of
// the second sets nothing, so the second note also gets EX.
TEST_F(ItemRecordsTest, ACfopWithoutADestinationKeepsThePreviousNotes) {
  // Two notes in one input, each with its own issuer line. The second is given the number 46 to
  // set it apart from the default note, which is 45.
  Stage({IssuerLine(), NoteLine(), ProductLine("A", "7101"), IssuerLine(),
         NoteLine().At(3, "000000046"), ProductLine("B", "4102"), "99"});
  // The destination is the last word of each string, and both notes must end in EX.
  EXPECT_EQ(NoteChoices(), (Strings{" 1 NN 1 EX", " 1 NN 1 EX"}));
}

// Unlike the discount or the freight, this amount is not replaced by zero when its text is no
// number: a blank gives null and a wrong number raises an error.
TEST_F(ItemRecordsTest, ReturnedIpiIsANumberForTheCurrencyField) {
  StageNote({ProductLine().At(456, "  12.50")});
  // The raw form of Currency counts ten-thousandths, so 12.50 is 125000. The leading blanks in the
  // line do not matter.
  EXPECT_EQ(form_.TbItensNota.RowAt(0).at(form_.TbItensNota.FieldIndex("vIPIDevol")),
            TableValue(Currency::FromRaw(125000)));
  // Fifteen blanks fill the whole field, positions 456 to 470. The result is null, the same as for
  // a line that ends before it.
  StageNote({ProductLine().At(456, std::string(15, ' '))});
  EXPECT_TRUE(IsNullField(form_.TbItensNota, "vIPIDevol"));
  EXPECT_EQ(test::ExceptionMessage([&] { StageNote({ProductLine().At(456, "12,50")}); }),
            "'12,50' não é um valor numérico válido para o campo 'vIPIDevol'");
  EXPECT_EQ(form_.TbItensNota.RecordCount(), 0);  // the row is left unposted
}

// A "27" line adds one import declaration to the product read last, and each "28" after it adds
// one addition. Both tables carry the code and number of that product.
TEST_F(ItemRecordsTest, ImportDeclarationAndAdditions) {
  // The second date, 31/02/2024, does not exist, and the two modes are blank. They are there to
  // reach the defaults: today's date for the first, "1" for each of the others.
  const FixedWidthLine declaration = FixedWidthLine("27")
                                         .At(3, "2401234567  ")
                                         .At(15, "05/01/2024")
                                         .At(25, "Porto de Santos")
                                         .At(85, "SP")
                                         .At(87, "31/02/2024")
                                         .At(97, "EXP-9")
                                         .At(157, "  ")
                                         .At(159, "   123.456")
                                         .At(174, " ")
                                         .At(175, "12345678000195")
                                         .At(189, "RJ");
  // Two products come before the declaration to show which one it is linked to: the rows must name
  // P2 and item 2, not the first product.
  StageNote({ProductLine("P1"), ProductLine("P2"), declaration,
             FixedWidthLine("28").At(3, "1  ").At(6, "2").At(9, "FAB-1").At(69, "1.23456"),
             FixedWidthLine("28").At(3, "1").At(6, "3").At(69, "x")});
  MemTable& di = form_.tbDetImportacao;
  // The number of rows is asserted first, since the checks below read row 0 directly.
  ASSERT_EQ(di.RecordCount(), 1);
  const std::pair<const char*, const char*> expected[] = {
      {"CodItem", "P2"},          {"NumItem", "2"},
      {"NumDocImp", "2401234567"}, {"DataRegDI", "05/01/2024"},
      {"LocDesemb", "Porto de Santos"}, {"UFDesemb", "SP"},
      {"DataDesemb", kToday},     {"CodExportador", "EXP-9"},
      {"tpViaTransp", "1"},       {"tpIntermedio", "1"},
      {"CNPJ", "12345678000195"}, {"UFTerceiro", "RJ"},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(Field(di, field), value) << field;
  // 123.456 has three decimals, and Currency holds four, so nothing is rounded: the raw value is
  // 1234560.
  EXPECT_EQ(di.RowAt(0).at(di.FieldIndex("vAFRMM")), TableValue(Currency::FromRaw(1234560)));

  MemTable& adi = form_.tbDetDIImportacao;
  ASSERT_EQ(adi.RecordCount(), 2);
  EXPECT_EQ(Field(adi, "NumAdi", 0), "1");
  EXPECT_EQ(Field(adi, "NumSeqItDI", 0), "2");
  EXPECT_EQ(Field(adi, "CodFab", 0), "FAB-1");
  // The discount is rounded to four decimals, 1.23456 to 1.2346. In the second addition "x" is no
  // number and is stored as 0.0000, without an error.
  EXPECT_EQ(Field(adi, "VlDescIt", 0), "1.2346");
  EXPECT_EQ(Field(adi, "VlDescIt", 1), "0.0000");
  EXPECT_EQ(Field(adi, "CodItem", 1), "P2");
  EXPECT_EQ(Field(adi, "NumItem", 1), "2");
}

// The modes given in the line are kept, "4" after losing its blank, so the "1" of the previous
// test is a default and not a fixed value.
TEST_F(ItemRecordsTest, ImportDeclarationGivenModesAndABlankCharge) {
  StageNote({ProductLine(), FixedWidthLine("27").At(157, "4 ").At(159, std::string(15, ' '))
                                .At(174, "2")});
  MemTable& di = form_.tbDetImportacao;
  EXPECT_EQ(Field(di, "tpViaTransp"), "4");
  EXPECT_EQ(Field(di, "tpIntermedio"), "2");
  // A blank charge is stored here as zero, not as null as the returned IPI of a product is.
  EXPECT_EQ(di.RowAt(0).at(di.FieldIndex("vAFRMM")), TableValue(Currency()));
  // The registration date was not put in the line; it becomes today's date, as an impossible one
  // does.
  EXPECT_EQ(Field(di, "DataRegDI"), kToday);
}

// Two products share the code CARRO and each has its own vehicle line. The equal codes must not
// make the second vehicle replace the first: there are two rows.
TEST_F(ItemRecordsTest, VehicleIsLinkedByProductCode) {
  const FixedWidthLine vehicle = FixedWidthLine("21")
                                     .At(3, "1")
                                     .At(4, "9BWZZZ377VT004251")
                                     .At(21, "A1  ")
                                     .At(25, "PRATA METALICO")
                                     .At(65, "110 ")
                                     .At(69, "1600")
                                     .At(73, "1050.5")
                                     .At(82, "abc")
                                     .At(91, "SER123")
                                     .At(100, "16")
                                     .At(102, "MOTOR-1")
                                     .At(123, "0")
                                     .At(132, "2500")
                                     .At(136, "2024")
                                     .At(140, "2023")
                                     .At(144, "M")
                                     .At(145, "06")
                                     .At(147, "1")
                                     .At(148, "R")
                                     .At(149, "1")
                                     .At(150, "123456")
                                     .At(156, "10")
                                     .At(158, "5")
                                     .At(161, "0");
  StageNote({ProductLine("CARRO"), vehicle, ProductLine("CARRO"), vehicle});
  MemTable& v = form_.TbDetVeiculos;
  ASSERT_EQ(v.RecordCount(), 2);
  // The weights and CMT are numbers with four decimals, so "1050.5" becomes 1050.5000 and "abc"
  // becomes 0.0000. The other fields are text, trimmed where the line has blanks after them.
  const std::pair<const char*, const char*> expected[] = {
      {"CodItem", "CARRO"},     {"TipoOp", "1"},          {"NumChassi", "9BWZZZ377VT004251"},
      {"CodCor", "A1"},         {"DescCor", "PRATA METALICO"}, {"Potencia", "110"},
      {"Cilindrada", "1600"},   {"PesoL", "1050.5000"},   {"PesoB", "0.0000"},
      {"Serial", "SER123"},     {"TpComb", "16"},         {"NumMotor", "MOTOR-1"},
      {"CMT", "0.0000"},        {"DistEixos", "2500"},    {"AnoModFab", "2024"},
      {"AnoFab", "2023"},       {"TpPintura", "M"},       {"TpVeiculo", "06"},
      {"EspVeiculo", "1"},      {"CondVIN", "R"},         {"CondVeic", "1"},
      {"CodMarcaMod", "123456"}, {"CodCorDenatran", "10"}, {"CapLotacao", "5"},
      {"Restricao", "0"},
  };
  // Row 1 is the vehicle of the second product, which shows that a later line is read as fully as
  // the first.
  for (const auto& [field, value] : expected) EXPECT_EQ(Field(v, field, 1), value) << field;
}

// One fuel line adds one row for the product before it. Texts are mostly trimmed, the state is put
// in capitals, and the percentages and the value go to currency fields.
TEST_F(ItemRecordsTest, Fuel) {
  StageNote({ProductLine("GAS"), FixedWidthLine("29")
                                     .At(3, "210203001")
                                     .At(12, "  AUT-1  ")
                                     .At(33, "1000.12345")
                                     .At(49, "sp")
                                     .At(51, "GLP ")
                                     .At(146, "60.5  ")
                                     .At(152, "      ")
                                     .At(158, "1")
                                     .At(164, "  12.34")
                                     .At(179, "0")});
  MemTable& comb = form_.tbDetComb;
  ASSERT_EQ(comb.RecordCount(), 1);
  EXPECT_EQ(Field(comb, "CodItem"), "GAS");
  EXPECT_EQ(Field(comb, "CodProdANP"), "210203001");
  EXPECT_EQ(Field(comb, "CodAutor"), "AUT-1");
  EXPECT_EQ(Field(comb, "QtdComb"), "1000.1235");
  EXPECT_EQ(Field(comb, "UFCons"), "SP");
  EXPECT_EQ(Field(comb, "descANP"), "GLP" + std::string(92, ' '));  // as is
  // Reads the stored value and not its text, so that a null and a zero can be told apart.
  const auto value = [&](const char* field) { return comb.RowAt(0).at(comb.FieldIndex(field)); };
  // Currency counts ten-thousandths: 60.5 is 605000, 1 is 10000 and 12.34 is 123400.
  EXPECT_EQ(value("pGLP"), TableValue(Currency::FromRaw(605000)));
  // A blank percentage is null, while the "0" given for pBio below is stored as a real zero.
  EXPECT_TRUE(IsNull(value("pGNn")));
  EXPECT_EQ(value("pGNi"), TableValue(Currency::FromRaw(10000)));
  EXPECT_EQ(value("vPart"), TableValue(Currency::FromRaw(123400)));
  EXPECT_EQ(value("pBio"), TableValue(Currency()));
  // A percentage that is not a number raises an error, where the fuel quantity or a vehicle's
  // weight would have to be looked at separately: here the rest of the input is not read.
  EXPECT_THROW(StageNote({ProductLine(), FixedWidthLine("29").At(179, "5%")}), EDatabaseError);
}

// A "05" line adds no row: it writes the lot into the item row itself. With two lines for one
// product, the second overwrites the first.
TEST_F(ItemRecordsTest, MedicineEditsTheItemAndTheLastOneStays) {
  // The second line has a blank manufacturing date and a price that is no number. It shows that
  // such fields take their defaults and do not keep what the first line stored.
  StageNote({ProductLine("REMEDIO"),
             FixedWidthLine("05")
                 .At(3, "LOTE-1")
                 .At(23, "10")
                 .At(34, "01/01/2024")
                 .At(44, "01/01/2026")
                 .At(54, "9.9")
                 .At(69, "1234567890123"),
             FixedWidthLine("05")
                 .At(3, "LOTE-2  ")
                 .At(23, "2.5")
                 .At(34, "          ")
                 .At(44, "31/12/2027")
                 .At(54, "x")
                 .At(69, "ANVISA-2 ")});
  ASSERT_EQ(form_.TbItensNota.RecordCount(), 1);
  EXPECT_EQ(Item("NLOTE"), "LOTE-2");
  EXPECT_EQ(Item("QLote"), "2.500");
  // Today's date, from the blank in the second line, has replaced the 01/01/2024 of the first.
  EXPECT_EQ(Item("DFabMed"), kToday);
  EXPECT_EQ(Item("DValMed"), "31/12/2027");
  EXPECT_EQ(Item("VPMC"), "0.00");
  EXPECT_EQ(Item("cProdANVISA"), "ANVISA-2");
  EXPECT_EQ(Item("Codigo"), "REMEDIO");  // the product's fields stay
}

// In contrast to the "05" lines, each "32" line adds a row of its own, so one product can have
// several lots.
TEST_F(ItemRecordsTest, TraceabilityLotsAreAddedPerLine) {
  StageNote({ProductLine("A"), ProductLine("B"),
             FixedWidthLine("32")
                 .At(3, "L-1")
                 .At(23, "12.5")
                 .At(34, "01/01/2024")
                 .At(44, "01/01/2026")
                 .At(54, "AGREG"),
             FixedWidthLine("32").At(3, "L-2").At(23, "3").At(34, "02/01/2024").At(44,
                                                                                    "2/1/2026")});
  MemTable& rastro = form_.TbRastro;
  ASSERT_EQ(rastro.RecordCount(), 2);
  // The lot keeps the full width of its field, 3 characters and 17 blanks, where the lot of a "05"
  // line is trimmed.
  EXPECT_EQ(Field(rastro, "nLote", 0), "L-1" + std::string(17, ' '));
  // The quantity and the dates are compared as typed values, since this table holds a number and
  // dates, not their text.
  EXPECT_EQ(rastro.RowAt(0).at(rastro.FieldIndex("qLote")), TableValue(12.5));
  EXPECT_EQ(rastro.RowAt(0).at(rastro.FieldIndex("dFab")),
            TableValue(DateValue{EncodeDate(2024, 1, 1)}));
  // Dates are read day first, and the zeros in front may be missing: "2/1/2026" is the second of
  // January.
  EXPECT_EQ(rastro.RowAt(1).at(rastro.FieldIndex("dVal")),
            TableValue(DateValue{EncodeDate(2026, 1, 2)}));
  EXPECT_EQ(Field(rastro, "cAgreg", 0), "AGREG");
  // The second line ends at position 51, before the aggregation code at 54, so the code is empty.
  EXPECT_EQ(Field(rastro, "cAgreg", 1), "");
  // Both lots belong to the second product, the one read last before them.
  EXPECT_EQ(Field(rastro, "NumItem", 0), "2");
  EXPECT_EQ(Field(rastro, "NumItem", 1), "2");
}

// A lot date has no default: a blank or impossible one raises an error, where the dates of a
// declaration or a medicine become today's.
TEST_F(ItemRecordsTest, ABadLotDateOrQuantityStopsTheReading) {
  struct Case {
    FixedWidthLine line;
    const char* message;
  };
  // The messages quote the field as it stands in the line, blanks included. The last line has no
  // dates either, yet the error is about the quantity, so that one is reported first.
  const Case cases[] = {
      {FixedWidthLine("32").At(3, "L").At(23, "1").At(34, "          ").At(44, "01/01/2026"),
       "'          ' não é uma data válida"},
      {FixedWidthLine("32").At(3, "L").At(23, "1").At(34, "01/01/2024").At(44, "31/02/2026"),
       "'31/02/2026' não é uma data válida"},
      {FixedWidthLine("32").At(3, "L").At(23, "1,5        "),
       "'1,5        ' não é um valor numérico válido para o campo 'qLote'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(test::ExceptionMessage([&] { StageNote({ProductLine(), c.line}); }), c.message);
    // The count must be zero after each failure, so no half-filled lot is left among the posted
    // rows.
    EXPECT_EQ(form_.TbRastro.RecordCount(), 0);
  }
}

}  // namespace
}  // namespace velnor
