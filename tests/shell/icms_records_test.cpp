// The item's ICMS lines: a line in, the fields it writes into the item row out.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "shell/frm_principal.h"
#include "shell/txt/record_readers.h"
#include "tests/shell/staging_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using Fields = std::map<std::string, std::string>;
// The sub-code whose reader the program routes the line to.
using Reader = std::string_view;

// The count must not be negative: the cast would turn -1 into a huge size and the string
// constructor would throw.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// One line with the sub-code that routes it and the complete set of fields it should leave in the
// row; the name only labels a failure.
struct Case {
  const char* name;
  Reader reader;
  std::string line;
  Fields fields;
};

class IcmsRecordsTest : public ::testing::Test {
 protected:
  // The tables are prepared first, because NewItem opens and fills one of them. A test therefore
  // starts with one posted item, which those calling Route directly work on.
  IcmsRecordsTest() {
    form_.PrepareSendTables();
    NewItem();
  }

  // A posted item row, current, as the driver leaves it after record "04".
  void NewItem() {
    MemTable& items = form_.TbItensNota;
    items.Open();
    items.Append();
    items.FieldByName("NumItem").SetAsInteger(items.RecordCount() + 1);
    items.FieldByName("Nota").SetAsString("17");
    items.Post();
  }

  // Every field of the current item row that holds a value, but the item's key.
  Fields Written() {
    // A field missing from this map was null, while one mapped to "" was written with empty text.
    // The expectations below rely on that difference.
    Fields fields;
    MemTable& items = form_.TbItensNota;
    for (int i = 0; i < static_cast<int>(items.FieldDefs().size()); ++i) {
      const TableField field = items.Field(i);
      const std::string& name = field.FieldName();
      if (field.IsNull() || field.Def().Hidden() || name == "NumItem" || name == "Nota") continue;
      fields[name] = field.AsString();
    }
    return fields;
  }

  // The line to the program's reader of the sub-code, on the current item row.
  void Route(Reader reader, const std::string& line) {
    // The lookup goes through the program's own route table, so a sub-code missing from it fails
    // here as well as a faulty reader would.
    const TxtRecordReaders::CodeRoute* route =
        TxtRecordReaders::Find(ProgramTxtRecordReaders().icms, reader);
    if (route == nullptr) {
      // The failure is recorded without ending the test, and returning early keeps the null route
      // from being used.
      ADD_FAILURE() << "no reader of " << reader;
      return;
    }
    route->read(form_.Txt, 1, line);
  }

  Fields Read(Reader reader, const std::string& line) {
    // A fresh row for each line keeps values of an earlier case from passing as written by this
    // one. Tests about what survives in a row call Route instead.
    NewItem();
    Route(reader, line);
    // A reader has to post its edit itself; a row still in Edit state means it returned halfway.
    EXPECT_EQ(form_.TbItensNota.GetState(), MemTable::State::Browse) << "row not posted";
    return Written();
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Whole maps are compared, so a field written without being expected fails just as a missing
      // one does.
      EXPECT_EQ(Read(c.reader, c.line), c.fields);
    }
  }

  TFrmPrincipal form_{{"envio.txt", "1"}};
};

using Strings = std::vector<std::string>;
using test::StageLines;
using test::TableColumn;

// Full lines, every field filled to its width, so that a field read one position
// off shows.
TEST_F(IcmsRecordsTest, EachTaxSituationCodeReadsItsLayout) {
  // Three fields in a row: a base of 15 characters, a rate of 5 and a value of 15. They are stored
  // as they stand, leading zeros included, unlike the main amounts, which are masked: the base
  // here stays "000000001000.00" while BaseICMS becomes "1000.00".
  const std::string fcp = "000000001000.0002.00000000000020.00";
  const std::string fcpSt = "000000001260.0001.50000000000018.90";
  // Each literal is one field, and the compiler joins neighbours into one line. In the 010 line
  // the code takes 1 to 5, ModBC is at 6, BaseICMS at 7 to 21, AliqICMS at 22 to 26, ValorICMS at
  // 27 to 41, ModBCST at 42 and Origem at 90. CST is the sub-code without its first digit, so
  // "010" gives "10". A literal one character short shifts the fields after it.
  const std::vector<Case> cases = {
      {"000", "000",
       "06000" "1" "000000001000.00" "18.00" "000000000180.00" "2",
       {{"CST", "00"}, {"ModBC", "1"}, {"BaseICMS", "1000.00"}, {"AliqICMS", "18.00"},
        {"ValorICMS", "180.00"}, {"Origem", "2"}}},
      {"010", "010",
       "06010" "2" "000000001000.00" "18.00" "000000000180.00" "4" "040.00" "010.00"
       "000000001260.00" "12.00" "000000000151.20" "1" + fcp + fcpSt,
       {{"CST", "10"}, {"ModBC", "2"}, {"BaseICMS", "1000.00"}, {"AliqICMS", "18.00"},
        {"ValorICMS", "180.00"}, {"ModBCST", "4"}, {"MVA", "40.00"}, {"PercRedBCST", "10.00"},
        {"BaseST", "1260.00"}, {"AliqST", "12.00"}, {"ValorST", "151.20"}, {"Origem", "1"},
        {"vBCFCP", "000000001000.00"}, {"pFCP", "02.00"}, {"vFCP", "000000000020.00"},
        {"vBCFCPST", "000000001260.00"}, {"pFCPST", "01.50"}, {"vFCPST", "000000000018.90"}}},
      {"020", "020",
       "06020" "3" "000000000800.00" "12.00" "000000000096.00" "20.00" "5",
       {{"CST", "20"}, {"ModBC", "3"}, {"BaseICMS", "800.00"}, {"AliqICMS", "12.00"},
        {"ValorICMS", "96.00"}, {"PercRedBC", "20.00"}, {"Origem", "5"}}},
      {"030", "030",
       "06030" "5" "035.50" "012.25" "000000000500.00" "07.00" "000000000035.00" "8" + fcpSt,
       {{"CST", "30"}, {"ModBCST", "5"}, {"MVA", "35.50"}, {"PercRedBCST", "12.25"},
        {"BaseST", "500.00"}, {"AliqST", "7.00"}, {"ValorST", "35.00"}, {"Origem", "8"},
        {"vBCFCPST", "000000001260.00"}, {"pFCPST", "01.50"}, {"vFCPST", "000000000018.90"}}},
      {"040", "040", "060403", {{"CST", "40"}, {"Origem", "3"}}},
      {"041", "041", "060414", {{"CST", "41"}, {"Origem", "4"}}},
      {"050", "050", "060506", {{"CST", "50"}, {"Origem", "6"}}},
      {"051", "051",
       "06051" "0" "000000000700.00" "17.00" "000000000119.00" "033.33" "7" "100.00"
       "000000000119.00" "000000000000.00" + fcp,
       {{"CST", "51"}, {"ModBC", "0"}, {"BaseICMS", "700.00"}, {"AliqICMS", "17.00"},
        {"ValorICMS", "119.00"}, {"PercRedBC", "33.33"}, {"Origem", "7"}, {"pDif", "100.00"},
        {"vICMSDif", "119.00"}, {"vICMSOp", "0.00"}, {"vBCFCP", "000000001000.00"},
        {"pFCP", "02.00"}, {"vFCP", "000000000020.00"}}},
      {"060", "060",
       "06060" "000000000300.00" "000000000054.00" "1" "000000000300.0002.00000000000006.00"
       "10.00" "000000000270.00" "18.00" "000000000048.60" "20.00" "000000000012.34"
       "000000000111.11" "000000000022.22" "S",
       {{"CST", "60"}, {"BaseST", "300.00"}, {"ValorST", "54.00"}, {"Origem", "1"},
        {"vBCFCPSTRet", "000000000300.00"}, {"pFCPSTRet", "02.00"},
        {"vFCPSTRet", "000000000006.00"}, {"pRedBCEfet", "10.00"},
        {"vBCEfet", "000000000270.00"}, {"pICMSEfet", "18.00"}, {"vICMSEfet", "000000000048.60"},
        {"pST", "20.00"}, {"vICMSSubstituto", "000000000012.34"},
        {"vBCSTDest", "000000000111.11"}, {"vICMSSTDest", "000000000022.22"},
        {"GrupoRepasseICMSST", "S"}}},
      {"061", "061",
       "06061" "     1000.5    " "1.2345         " "2" "        1234.56",
       {{"CST", "61"}, {"qBCMonoRet", "1000.5"}, {"adRemICMSRet", "1.2345"}, {"Origem", "2"},
        {"vICMSMonoRet", "1234.56"}}},
      // Position 95 of a 070 line is not read.
      {"070", "070",
       "06070" "1" "000000001000.00" "18.00" "000000000180.00" "3" "045.00" "015.00"
       "000000001100.00" "12.00" "000000000132.00" "25.00" "9" "4" + fcp + fcpSt,
       {{"CST", "70"}, {"ModBC", "1"}, {"BaseICMS", "1000.00"}, {"AliqICMS", "18.00"},
        {"ValorICMS", "180.00"}, {"ModBCST", "3"}, {"MVA", "45.00"}, {"PercRedBCST", "15.00"},
        {"BaseST", "1100.00"}, {"AliqST", "12.00"}, {"ValorST", "132.00"},
        {"PercRedBC", "25.00"}, {"Origem", "4"}, {"vBCFCP", "000000001000.00"},
        {"pFCP", "02.00"}, {"vFCP", "000000000020.00"}, {"vBCFCPST", "000000001260.00"},
        {"pFCPST", "01.50"}, {"vFCPST", "000000000018.90"}}},
      {"090", "090",
       "06090" "2" "000000001000.00" "18.00" "000000000180.00" "1" "045.00" "015.00"
       "000000001100.00" "12.00" "000000000132.00" "025.50" "6" + fcp + fcpSt,
       {{"CST", "90"}, {"ModBC", "2"}, {"BaseICMS", "1000.00"}, {"AliqICMS", "18.00"},
        {"ValorICMS", "180.00"}, {"ModBCST", "1"}, {"MVA", "45.00"}, {"PercRedBCST", "15.00"},
        {"BaseST", "1100.00"}, {"AliqST", "12.00"}, {"ValorST", "132.00"},
        {"PercRedBC", "25.50"}, {"Origem", "6"}, {"vBCFCP", "000000001000.00"},
        {"pFCP", "02.00"}, {"vFCP", "000000000020.00"}, {"vBCFCPST", "000000001260.00"},
        {"pFCPST", "01.50"}, {"vFCPST", "000000000018.90"}}},
  };
  Check(cases);
}

TEST_F(IcmsRecordsTest, EachSimplesNacionalCodeReadsItsLayout) {
  // This block is 48 characters long and starts at 12 in the 201, 202 and 203 lines, right after
  // the origin at 11. In the 900 line it starts at 54, after the regular ICMS fields.
  const std::string st = "4" "030.00" "010.00" "000000000550.00" "18.00" "000000000099.00";
  const std::string fcpSt = "000000001260.0001.50000000000018.90";
  const Fields fcpStFields = {
      {"vBCFCPST", "000000001260.00"}, {"pFCPST", "01.50"}, {"vFCPST", "000000000018.90"}};
  // The first map is taken by value, so the shared sets stay unchanged. insert does not replace a
  // key already present: if both maps name a field, the first one's value wins silently.
  const auto with = [](Fields fields, const Fields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
  };
  const Fields stFields = {{"ModBCST", "4"}, {"MVA", "30.00"}, {"PercRedBCST", "10.00"},
                           {"BaseST", "550.00"}, {"AliqST", "18.00"}, {"ValorST", "99.00"}};
  // The nines after the origin of 102 must be ignored, since that code has nothing more to read.
  // In the 500 line pST is masked, "  7.5" giving "7.50", while its neighbours keep their text.
  const std::vector<Case> cases = {
      {"101", "CSOSN101",
       "06CSOSN101" "1" "02.56" "000000000025.60",
       {{"CST", "101"}, {"Origem", "1"}, {"AliqCredSN", "2.56"}, {"ValorCredSN", "25.60"}}},
      {"102", "CSOSN102", "06CSOSN1022" + std::string(40, '9'),
       {{"CST", "102"}, {"Origem", "2"}}},
      {"103", "CSOSN103", "06CSOSN1033", {{"CST", "103"}, {"Origem", "3"}}},
      {"300", "CSOSN300", "06CSOSN3004", {{"CST", "300"}, {"Origem", "4"}}},
      {"400", "CSOSN400", "06CSOSN4005", {{"CST", "400"}, {"Origem", "5"}}},
      {"201", "CSOSN201",
       "06CSOSN2010" + st + "01.25" "000000000012.50" + fcpSt,
       with(with({{"CST", "201"}, {"Origem", "0"}, {"AliqCredSN", "1.25"},
                  {"ValorCredSN", "12.50"}},
                 stFields),
            fcpStFields)},
      {"202", "CSOSN202", "06CSOSN2026" + st + fcpSt,
       with(with({{"CST", "202"}, {"Origem", "6"}}, stFields), fcpStFields)},
      {"203", "CSOSN203", "06CSOSN2037" + st + fcpSt,
       with(with({{"CST", "203"}, {"Origem", "7"}}, stFields), fcpStFields)},
      {"500", "CSOSN500",
       "06CSOSN5008" "000000000300.00" "000000000054.00" "000000000300.0002.00000000000006.00"
       "10.00" "000000000270.00" "18.00" "000000000048.60" "  7.5" "000000000012.34",
       {{"CST", "500"}, {"Origem", "8"}, {"BaseST", "300.00"}, {"ValorST", "54.00"},
        {"vBCFCPSTRet", "000000000300.00"}, {"pFCPSTRet", "02.00"},
        {"vFCPSTRet", "000000000006.00"}, {"pRedBCEfet", "10.00"},
        {"vBCEfet", "000000000270.00"}, {"pICMSEfet", "18.00"}, {"vICMSEfet", "000000000048.60"},
        {"pST", "7.50"}, {"vICMSSubstituto", "000000000012.34"}}},
      {"900", "CSOSN900",
       "06CSOSN9001" "3" "000000001000.00" "020.00" "17.00" "000000000136.00" + st +
           "03.10" "000000000031.00" + fcpSt,
       with(with({{"CST", "900"}, {"Origem", "1"}, {"ModBC", "3"}, {"BaseICMS", "1000.00"},
                  {"PercRedBC", "20.00"}, {"AliqICMS", "17.00"}, {"ValorICMS", "136.00"},
                  {"AliqCredSN", "3.10"}, {"ValorCredSN", "31.00"}},
                 stFields),
            fcpStFields)},
  };
  Check(cases);
}

TEST_F(IcmsRecordsTest, ShortLinesTakeTheValuesOfEmptyFields) {
  // An absent field gets a value that depends on its kind: masked amounts give "0.00" and plain
  // texts give "". The origin varies by code: for 040 a missing one is "0" and a blank one stays "
  // ", while for CSOSN102 a missing one is "" and a blank one is "0". In the cut 060 line the FCP
  // base starts at 37, so the five characters left there are stored as they are.
  const std::vector<Case> cases = {
      {"000 alone", "000", "06000",
       {{"CST", "00"}, {"ModBC", "0"}, {"BaseICMS", "0.00"}, {"AliqICMS", "0.00"},
        {"ValorICMS", "0.00"}, {"Origem", "0"}}},
      {"040 alone", "040", "06040", {{"CST", "40"}, {"Origem", "0"}}},
      {"040 with a blank origin", "040", "06040 ",
       {{"CST", "40"}, {"Origem", " "}}},
      {"060 cut inside its FCP base", "060",
       "06060" + Blanks(30) + "1" "00012",
       {{"CST", "60"}, {"BaseST", "0.00"}, {"ValorST", "0.00"}, {"Origem", "1"},
        {"vBCFCPSTRet", "00012"}, {"pFCPSTRet", ""}, {"vFCPSTRet", ""}, {"pRedBCEfet", ""},
        {"vBCEfet", ""}, {"pICMSEfet", ""}, {"vICMSEfet", ""}, {"pST", ""},
        {"vICMSSubstituto", ""}, {"vBCSTDest", ""}, {"vICMSSTDest", ""},
        {"GrupoRepasseICMSST", ""}}},
      {"CSOSN102 ending at its code", "CSOSN102", "06CSOSN102",
       {{"CST", "102"}, {"Origem", ""}}},
      {"CSOSN102 with a blank origin", "CSOSN102", "06CSOSN102 ",
       {{"CST", "102"}, {"Origem", "0"}}},
      {"CSOSN101 alone", "CSOSN101", "06CSOSN101",
       {{"CST", "101"}, {"Origem", ""}, {"AliqCredSN", "0.00"}, {"ValorCredSN", "0.00"}}},
      // The modalities of the regime are kept as they stand, blank as empty.
      {"CSOSN201 with a blank modality", "CSOSN201", "06CSOSN2011 ",
       {{"CST", "201"}, {"Origem", "1"}, {"ModBCST", ""}, {"MVA", "0.00"}, {"BaseST", "0.00"},
        {"AliqST", "0.00"}, {"ValorST", "0.00"}, {"AliqCredSN", "0.00"},
        {"ValorCredSN", "0.00"}, {"vBCFCPST", ""}, {"pFCPST", ""}, {"vFCPST", ""}}},
  };
  Check(cases);
}

TEST_F(IcmsRecordsTest, ModalitiesOutsideTheirRangeAreZero) {
  struct ModalityCase {
    Reader reader;
    std::string line;
    const char* field;
    const char* stored;
  };
  // Five characters of code, one of ModBC and 35 blanks make 41, so the character appended to it
  // lands on ModBCST at 42.
  const std::string cst10 = "06010" "0" + Blanks(35);
  // Pairs on either side of a limit show the ranges: ModBC of 000 accepts up to 3 and ModBCST of
  // 010 up to 5, with "0" for anything beyond. The CSOSN lines have no such check and keep even
  // "9" or "X".
  const ModalityCase cases[] = {
      {"000", "060003", "ModBC", "3"},
      {"000", "060004", "ModBC", "0"},
      {"000", "06000-", "ModBC", "0"},
      {"010", cst10 + "5", "ModBCST", "5"},
      {"010", cst10 + "6", "ModBCST", "0"},
      {"010", cst10 + " ", "ModBCST", "0"},
      {"030", "060306", "ModBCST", "0"},
      {"CSOSN201", "06CSOSN20119", "ModBCST", "9"},
      {"CSOSN900", "06CSOSN9001X", "ModBC", "X"},
  };
  for (const ModalityCase& c : cases) {
    SCOPED_TRACE(c.line);
    // at throws when the field is absent, so a modality that was not written cannot pass for an
    // empty one.
    EXPECT_EQ(Read(c.reader, c.line).at(c.field), c.stored);
  }
}

TEST_F(IcmsRecordsTest, AmountsReadWithADotAndZeroForAnythingElse) {
  // Each text fills the 15 positions of BaseICMS, 7 to 21, behind a ModBC of "0". The fifteen
  // nines are more than money can hold, so the result is zero and not a cut number.
  const std::pair<const char*, const char*> cases[] = {
      {"       1234.5  ", "1234.50"},     {"1.234,56       ", "0.00"},
      {"-10            ", "-10.00"},      {"999999999999999", "0.00"},
      {"1234567.891    ", "1234567.89"},  {"abc            ", "0.00"},
  };
  for (const auto& [amount, stored] : cases) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(Read("000", std::string("060000") + amount).at("BaseICMS"),
              stored);
  }
  // A rate that money would not hold, read as a decimal, keeps its value.
  const std::string big = "06000" "0" + Blanks(15) + "1E15 ";
  EXPECT_EQ(Read("000", big).at("AliqICMS"),
            "1000000000000000.00");
  // The same text in the same positions, 22 to 26, comes out as zero here: code 020 reads its rate
  // as money, which cannot hold 1E15, while 000 reads it as a decimal. Sharing one rule between
  // the two would change one of these results.
  EXPECT_EQ(Read("020", "06020" "0" + Blanks(15) + "1E15 ")
                .at("AliqICMS"),
            "0.00");
}

TEST_F(IcmsRecordsTest, ZeroReductionsAreWrittenOnlyWhereTheCodeSaysSo) {
  const std::string zero6 = "000.00";
  // These 36 characters fill positions 6 to 41, and st below adds the 48 from 42 to 89, so a base
  // reduction placed after both starts at 90.
  const std::string head = "0" + Blanks(15) + Blanks(5) + Blanks(15);  // ModBC to ValorICMS
  const std::string st = "0" "000.00" + zero6 + Blanks(15) + Blanks(5) + Blanks(15);
  struct ZeroCase {
    const char* name;
    Reader reader;
    std::string line;
    const char* field;
    bool written;
  };
  // A zero PercRedBCST is written by 010 but left out by 030, 070, 090 and the CSOSN codes here. A
  // zero PercRedBC is written by 020, 051 and 070 but left out by 090 and CSOSN900. The choice
  // belongs to each code, so one shared rule for zeros would break some of these cases.
  const ZeroCase cases[] = {
      {"ST base in 010", "010", "06010" + head + st, "PercRedBCST", true},
      {"ST base in 030", "030", "06030" "0" "000.00" + zero6,
       "PercRedBCST", false},
      {"ST base in 070", "070", "06070" + head + st, "PercRedBCST", false},
      {"ST base in 090", "090", "06090" + head + st, "PercRedBCST", false},
      {"base in 020", "020", "06020" + head + "00.00", "PercRedBC", true},
      {"base in 051", "051", "06051" + head + zero6, "PercRedBC", true},
      {"base in 070", "070", "06070" + head + st + "0.000", "PercRedBC",
       true},
      {"base in 090", "090", "06090" + head + st + zero6, "PercRedBC",
       false},
      {"ST base in CSOSN201", "CSOSN201", "06CSOSN2010" "0" "000.00" + zero6,
       "PercRedBCST", false},
      {"ST base in CSOSN202", "CSOSN202", "06CSOSN2020" "0" "000.00" + zero6,
       "PercRedBCST", false},
      {"base in CSOSN900", "CSOSN900",
       "06CSOSN9000" "0" + Blanks(15) + zero6, "PercRedBC", false},
      {"ST base in CSOSN900", "CSOSN900",
       "06CSOSN9000" "0" + Blanks(15) + zero6 + Blanks(20) + "0" "000.00" + zero6, "PercRedBCST",
       false},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Fields fields = Read(c.reader, c.line);
    // A zero that is left out must leave the field null, not "0.00". count is asked before at, so
    // a missing field shows up as "(unwritten)" instead of throwing.
    if (c.written)
      EXPECT_EQ(fields.count(c.field) ? fields.at(c.field) : "(unwritten)", "0.00");
    else
      EXPECT_EQ(fields.count(c.field), 0u);
  }
}

TEST_F(IcmsRecordsTest, Code090TakesItsMarginAndOriginFromTheirOwnPositions) {
  // MVA at 43-48, a "9" right after it.
  const std::string line = "06090" "0" + Blanks(35) + "0" "0012.5" "9" + Blanks(40) + "007.25" "3";
  // The "9" at 49 is the start of PercRedBCST. A margin read one position late would be "012.59"
  // and come out as 12.59 instead of 12.50. The reduction follows at 90 to 95 and the origin at
  // 96.
  const Fields fields = Read("090", line);
  EXPECT_EQ(fields.at("MVA"), "12.50");
  EXPECT_EQ(fields.at("PercRedBC"), "7.25");
  EXPECT_EQ(fields.at("Origem"), "3");
}

TEST_F(IcmsRecordsTest, TheLineEditsTheItemRowAndKeepsItsOtherFields) {
  MemTable& items = form_.TbItensNota;
  // The row gets values as if from earlier records: one field this line does not carry and one it
  // carries as zero.
  items.Edit();
  items.FieldByName("Codigo").SetAsString("A1");
  items.FieldByName("PercRedBCST").SetAsString("5.00");
  items.Post();
  const int rows = items.RecordCount();
  // The 42 blanks fill positions 7 to 48, which puts the zero in PercRedBCST at 49 to 54. Code 070
  // does not write that zero, so the 5.00 already there stays; leaving a field out does not clear
  // it.
  Route("070", "06070" "1" + Blanks(42) + "000.00");
  // The count must not change: the reader edits the current item and does not append another.
  EXPECT_EQ(items.RecordCount(), rows);
  EXPECT_EQ(items.GetState(), MemTable::State::Browse);
  EXPECT_EQ(items.FieldByName("Codigo").AsString(), "A1");
  EXPECT_EQ(items.FieldByName("PercRedBCST").AsString(), "5.00");  // a zero is not written
  EXPECT_EQ(items.FieldByName("CST").AsString(), "70");
}

TEST_F(IcmsRecordsTest, Code061GivesItsAmountsToTheCurrencyFields) {
  MemTable& items = form_.TbItensNota;
  // The quantity takes 6 to 20, the rate 21 to 35, the origin 36 and the value starts at 37. No
  // mask is applied, so "10" stays "10". Route is used throughout this test so that each line
  // meets the values the previous one left.
  Route("061", "06061" "10" + Blanks(13) + "0.5" + Blanks(12) + "1" "7.25");
  EXPECT_EQ(Written(), (Fields{{"CST", "61"}, {"qBCMonoRet", "10"}, {"adRemICMSRet", "0.5"},
                               {"Origem", "1"}, {"vICMSMonoRet", "7.25"}}));
  // 7.25 in ten-thousandths is 72500, so the field holds a real amount and not just its text.
  EXPECT_EQ(items.FieldByName("vICMSMonoRet").AsCurrency(), Currency::FromRaw(72500));

  // A line of five characters clears the three amounts and leaves the origin empty.
  Route("061", "06061");
  // The row still held 10, 0.5 and 7.25 from the line above. Their absence from the map shows they
  // were set to null, while the origin was written as empty text.
  EXPECT_EQ(Written(), (Fields{{"CST", "61"}, {"Origem", ""}}));

  // A blank amount is an amount not given: the field is left empty and the reading
  // goes on.
  Route("061", "06061" + Blanks(15) + "3" + Blanks(14) + "2" "4");
  EXPECT_EQ(Written(), (Fields{{"CST", "61"}, {"adRemICMSRet", "3"}, {"Origem", "2"},
                               {"vICMSMonoRet", "4"}}));
}

TEST_F(IcmsRecordsTest, Code061StopsAtAnAmountItCannotRead) {
  MemTable& items = form_.TbItensNota;
  // The error is caught by hand so that its message can be compared. FAIL leaves the test at once
  // if the line is accepted.
  try {
    Route("061", "06061" "1,5" + Blanks(12) + "2");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The message quotes the field at its full 15 characters, trailing blanks included, and names
    // the column, which is what leads back to the bad position.
    EXPECT_STREQ(e.what(),
                 "'1,5            ' não é um valor numérico válido para o campo 'qBCMonoRet'");
  }
  EXPECT_EQ(items.GetState(), MemTable::State::Edit);  // left unposted
  // Cancelling drops the unfinished edit, so the row goes back to its posted state, in which CST
  // has no value.
  items.Cancel();
  EXPECT_TRUE(items.FieldByName("CST").IsNull());
}

// The program's ICMS routes in the reading driver: the other records are passed
// over, so that the ICMS lines alone decide what is staged.
class IcmsDispatchTest : public ::testing::Test {
 protected:
  IcmsDispatchTest() {
    // Only the ICMS routes are copied in; the other routes of readers_ stay as default
    // construction leaves them.
    readers_.icms = ProgramTxtRecordReaders().icms;
    form_.Txt.SetTxtRecordReaders(&readers_);
  }

  test::TempDir dir_;
  // The form is given a pointer to this member. It is declared before form_, so it is destroyed
  // after it and the pointer stays valid for the form's whole life.
  TxtRecordReaders readers_;
  TFrmPrincipal form_{{"envio.txt", "1"}};
};

using Strings = std::vector<std::string>;
using test::StageLines;
using test::TableColumn;

TEST_F(IcmsDispatchTest, EachItemReadsItsOwnIcmsLine) {
  // Three items, each followed by its ICMS line. "06TRIB" is a record 06 line that carries no tax
  // code: it must neither write to the third item nor mark the note, and the "06000" after it
  // still applies. That line ends at its code, so its origin is the default "0".
  StageLines(form_, dir_,
             {"01", "02", "04", "060401", "04", "06CSOSN1022", "04", "06TRIB", "06000", "99"});
  EXPECT_EQ(TableColumn(form_.TbItensNota, "CST"), (Strings{"40", "102", "00"}));
  EXPECT_EQ(TableColumn(form_.TbItensNota, "Origem"), (Strings{"1", "2", "0"}));
  EXPECT_EQ(TableColumn(form_.TbNotas, kNoteFaultField), Strings{""});
}

// A sub-code no reader knows cuts the note short: the note is marked and not sent,
// and the item keeps what its earlier records wrote.
TEST_F(IcmsDispatchTest, AnUnknownSubCodeMarksTheNoteFaulty) {
  // Besides codes that have no reader, the list holds codes cut short, such as "06CSOSN10" and
  // "0600", and codes in another letter case, so matching has to be exact and not by prefix.
  const char* const lines[] = {"06080", "06110", "06CSOSN999", "06CSOSN10", "06csosn101",
                               "06Csosn102", "06IPI99", "0600"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // The same form stages a new set of lines on each pass, and the exact lists below would fail
    // if rows of the previous pass remained. The second note checks that reading recovers after
    // the faulty one.
    StageLines(form_, dir_,
               {"01", "02", "04", "060403", "04", line, "08",  // note 1: two items
                "01", "02", "04", "06CSOSN1021", "99"});
    const Strings faults = TableColumn(form_.TbNotas, kNoteFaultField);
    // An ASSERT is needed because the next lines index the list; with fewer than two entries they
    // would read past its end.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_TRUE(faults[0].starts_with("Código de ICMS \"")) << faults[0];
    EXPECT_EQ(faults[1], "");
    // The first item keeps the "40" read before the bad line, the second item stays without a
    // code, and the item of the second note is read as usual.
    EXPECT_EQ(TableColumn(form_.TbItensNota, "CST"), (Strings{"40", "", "102"}));
    EXPECT_EQ(TableColumn(form_.TbItensNota, "Origem"), (Strings{"3", "", "1"}));
  }
}

}  // namespace
}  // namespace velnor
