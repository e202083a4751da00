// The item's 06TRIB, 06ISS, 06IPI, 06IPINT, 06II and 06ICMSUFDEST records: every
// layout and default, each line read into a fresh item row.

#include <gtest/gtest.h>

#include "platform/base/format_settings.h"
#include "tests/shell/item_row_test.h"
#include "tests/support/fixed_width_line.h"

namespace velnor {
namespace {

using test::LineOfFields;
using Reader = void (TxtReader::*)(int, std::string_view);
using Stored = std::vector<std::pair<std::string, std::string>>;  // field, text

using ItemTaxRecordsTest = test::ItemRowTest;

// One loop drives all the readers through a pointer to member, so a new layout or default needs
// just another entry in the table. Only the fields listed in a case are compared.
TEST_F(ItemTaxRecordsTest, EveryLayoutAndDefault) {
  struct Case {
    const char* name;
    Reader read;
    std::string line;
    Stored stored;
  };
  // Defaults differ by record: a blank or absent ISS situation becomes I, blank IPI codes become
  // 999 and 50, and those of the not taxed record 999 and 53. Amounts are rounded to two decimals,
  // so 7.125 gives 7.13, and an amount cut by the end of the line is read from what is there: "
  // 5" gives 5.00. The 06ICMSUFDEST fields are stored as text, with blanks and even the comma of
  // "12,00" kept.
  const std::vector<Case> cases = {
      {"06TRIB", &TxtReader::ReadTotalTaxRecord,
       LineOfFields({{1, "06TRIB"}, {7, "000000000012.345"}}),  // 16th character cut
       {{"ValorTributos", "12.34"}}},
      {"06TRIB ending at position 6", &TxtReader::ReadTotalTaxRecord, "06TRIB",
       {{"ValorTributos", "0.00"}}},
      {"06ISS", &TxtReader::ReadIssqnRecord,
       LineOfFields({{1, "06ISS"},
                       {6, "99"},  // not read
                       {8, "000000000100.00"},
                       {23, "  2.5"},
                       {28, "000000000002.50"},
                       {43, "3550308"},
                       {50, " 1.01"},
                       {55, "N"}}),
       {{"VlBaseISS", "100.00"},
        {"AliqISS", "2.50"},
        {"ValorISS", "2.50"},
        {"CodMunFG", "3550308"},
        {"CodListServ", "1.01"},
        {"CSTISS", "N"}}},
      {"06ISS with a blank situation and a rate that is no number",
       &TxtReader::ReadIssqnRecord,
       LineOfFields({{1, "06ISS"}, {23, "2,5"}, {43, " 35503 "}, {50, "   7 "}, {55, " "}}),
       {{"VlBaseISS", "0.00"},
        {"AliqISS", "0.00"},
        {"ValorISS", "0.00"},
        {"CodMunFG", "35503"},
        {"CodListServ", "7"},
        {"CSTISS", "I"}}},
      {"06ISS cut before the situation", &TxtReader::ReadIssqnRecord, "06ISS",
       {{"VlBaseISS", "0.00"}, {"CodMunFG", ""}, {"CodListServ", ""}, {"CSTISS", "I"}}},
      {"06IPI", &TxtReader::ReadIpiRecord,
       LineOfFields({{1, "06IPI"},
                       {6, "  1"},
                       {9, "99"},
                       {11, "000000000100.00"},
                       {26, "  10.5"},
                       {33, "000000000010.50"}}),
       {{"cEnqIPI", "1"},
        {"CstIPI", "99"},
        {"VlBaseIPI", "100.00"},
        {"AliqIPI", "10.50"},
        {"ValorIPI", "10.50"}}},
      {"06IPI with blank codes", &TxtReader::ReadIpiRecord,
       LineOfFields({{1, "06IPI"}, {6, "     "}, {26, "5"}}),
       {{"cEnqIPI", "999"},
        {"CstIPI", "50"},
        {"VlBaseIPI", "0.00"},
        {"AliqIPI", "5.00"},
        {"ValorIPI", "0.00"}}},
      {"06IPI that ends after its tag", &TxtReader::ReadIpiRecord, "06IPI",
       {{"cEnqIPI", "999"}, {"CstIPI", "50"}, {"ValorIPI", "0.00"}}},
      {"06IPINT", &TxtReader::ReadIpiNotTaxedRecord,
       LineOfFields({{1, "06IPINT"}, {8, "301"}, {11, "52"}, {13, "000000000100.00"}}),
       {{"cEnqIPI", "301"}, {"CstIPI", "52"}, {"VlBaseIPI", ""}, {"ValorIPI", ""}}},
      {"06IPINT with blank codes", &TxtReader::ReadIpiNotTaxedRecord, "06IPINT     ",
       {{"cEnqIPI", "999"}, {"CstIPI", "53"}}},
      {"06II", &TxtReader::ReadImportTaxRecord,
       LineOfFields({{1, "06II"},
                       {5, "000000001000.00"},
                       {20, "000000000050.5"},
                       {35, "000000000060.00"},
                       {50, "7.125"}}),
       {{"VlBCII", "1000.00"},
        {"VlDespAdII", "50.50"},
        {"VlII", "60.00"},
        {"VlIOFII", "7.13"}}},
      {"06II cut inside its second amount", &TxtReader::ReadImportTaxRecord,
       "06II000000001000.00  5",
       {{"VlBCII", "1000.00"}, {"VlDespAdII", "5.00"}, {"VlII", "0.00"}, {"VlIOFII", "0.00"}}},
      {"06ICMSUFDEST: as they stand, one base in both base fields",
       &TxtReader::ReadIcmsUfDestRecord,
       LineOfFields({{1, "06ICMSUFDEST"},
                       {13, "    100.00     "},
                       {28, "  2.00"},
                       {34, "18.00 "},
                       {40, "12,00"},
                       {46, "100.00"},
                       {52, "2.00"},
                       {67, "6.00"},
                       {82, "0.00           "}}),
       {{"vBCUFDest", "    100.00     "},
        {"vBCFCPUFDest", "    100.00     "},
        {"pFCPUFDest", "  2.00"},
        {"pICMSUFDest", "18.00 "},
        {"pICMSInter", "12,00 "},
        {"pICMSInterPart", "100.00"},
        {"vFCPUFDest", "2.00           "},
        {"vICMSUFDest", "6.00           "},
        {"vICMSUFRemet", "0.00           "}}},
      {"06ICMSUFDEST cut short", &TxtReader::ReadIcmsUfDestRecord, "06ICMSUFDEST  1",
       {{"vBCUFDest", "  1"}, {"vBCFCPUFDest", "  1"}, {"pFCPUFDest", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables are emptied and a new row added for every case, so a value stored by the previous
    // case cannot satisfy this one.
    NewItem();
    (form_.Txt.*c.read)(1, c.line);
    // Browse means that the reader posted its edit. A row left in edit state would show the right
    // values here and still not be stored.
    EXPECT_EQ(form_.TbItensNota.GetState(), MemTable::State::Browse);
    for (const auto& [field, text] : c.stored) EXPECT_EQ(Field(field), text) << field;
  }
}

// The not taxed record writes just the two codes. Read after a taxed one for the same item, it
// leaves base, rate and value as they were.
TEST_F(ItemTaxRecordsTest, IpiNotTaxedKeepsTheAmountsOfTheItem) {
  NewItem();
  // The taxed record has to come first, to give the amounts that must survive. Its codes are
  // blank, so the row starts with 999 and 50.
  form_.Txt.ReadIpiRecord(1, LineOfFields({{1, "06IPI"}, {11, "100"}, {26, "10"}, {33, "10"}}));
  form_.Txt.ReadIpiNotTaxedRecord(1, "06IPINT");
  EXPECT_EQ(Field("cEnqIPI"), "999");
  // The change from 50 to 53 proves that the second record was read, which the unchanged 999 alone
  // would not.
  EXPECT_EQ(Field("CstIPI"), "53");
  EXPECT_EQ(Field("VlBaseIPI"), "100.00");
  EXPECT_EQ(Field("AliqIPI"), "10.00");
  EXPECT_EQ(Field("ValorIPI"), "10.00");
}

// The dot is the decimal sign on the way in and on the way out, with no comma in the stored text.
TEST_F(ItemTaxRecordsTest, AmountsAreReadAndStoredWithTheDot) {
  NewItem();
  // The value is shorter than its field and the line ends right after it; 1.5 is stored as 1.50.
  form_.Txt.ReadTotalTaxRecord(1, "06TRIB1.5");
  EXPECT_EQ(Field("ValorTributos"), "1.50");
}

}  // namespace
}  // namespace velnor
