// Records "11" (PIS) and "12" (COFINS): the layout of each CST, through the
// program's routing table, and the second line of a tax through the driver.

#include <gtest/gtest.h>

#include "shell/txt/record_readers.h"
#include "tests/shell/item_row_test.h"
#include "tests/shell/staging_test_helpers.h"
#include "tests/support/fixed_width_line.h"

namespace velnor {
namespace {

using test::LineOfFields;

// The record number of a tax and the names of its four item fields, so that the same cases can run
// against both taxes.
struct Tax {
  const char* record;
  const char* cst;
  const char* base;
  const char* rate;
  const char* value;
};
// Read tells the taxes apart by the address of this object, so pass kPis itself and not a copy.
constexpr Tax kPis{"11", "CstPIS", "VlBasePIS", "AliqPIS", "ValorPIS"};
constexpr Tax kCofins{"12", "CstCOFINS", "VlBaseCOFINS", "AliqCOFINS", "ValorCOFINS"};

class PisCofinsRecordsTest : public test::ItemRowTest {
 protected:
  // The line goes to the program's reader of its tax.
  void Read(const Tax& tax, const std::string& line) {
    const TxtRecordReaders& r = ProgramTxtRecordReaders();
    // Anything other than the kPis object goes to the COFINS reader, including a copy of kPis.
    const TxtRecordReaders::NumberedReader& read = &tax == &kPis ? r.pis : r.cofins;
    // A failed ASSERT leaves just this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(read);
    read(form_.Txt, 1, line);
  }

  // The fields are compared as text, so the number of decimals is checked too: "100.00" and
  // "100.0000" are different results.
  std::vector<std::string> Fields(const Tax& tax) {
    MemTable& items = form_.TbItensNota;
    return {items.FieldByName(tax.cst).AsString(), items.FieldByName(tax.base).AsString(),
            items.FieldByName(tax.rate).AsString(), items.FieldByName(tax.value).AsString()};
  }
  // Tests for null and not for zero, because a reader that wrote "0.00" into the other tax's
  // fields would also be wrong.
  bool Untouched(const Tax& tax) {
    MemTable& items = form_.TbItensNota;
    return items.FieldByName(tax.cst).IsNull() && items.FieldByName(tax.base).IsNull() &&
           items.FieldByName(tax.rate).IsNull() && items.FieldByName(tax.value).IsNull();
  }
};

using Strings = std::vector<std::string>;

TEST_F(PisCofinsRecordsTest, EachCstReadsItsLayoutIntoEitherTax) {
  struct Case {
    const char* name;
    std::string rest;  // the line from position 3 on
    Strings stored;    // CST, base, rate, value
  };
  // Positions in `rest` are those of the line.
  const auto rest = [](std::initializer_list<std::pair<int, std::string_view>> parts) {
    // Builds the line with its real positions and then drops the first two characters, leaving
    // room for "11" or "12" in front.
    return LineOfFields(parts).substr(2);
  };
  // The 01 layout has the base at 5, the rate at 20 and the value at 25. Dropping the record
  // number shifts offsets by two, so the first 22 characters of this string reach position 24 and
  // stop before the value.
  const std::string byPercentage =
      rest({{3, "01"}, {5, "000000000100.00"}, {20, " 1.65"}, {25, "000000000001.65"}});
  // Halves round away from zero: 2.125 is stored as 2.13. CST 03 has its own positions (5, 21 and
  // 36) and stores quantity and amount with four decimals; 99 keeps the positions of 01 but also
  // gives base and rate four. Codes without a layout of their own, even "4 " or "xy", are stored
  // as they stand and read like 05. Text that isn't a number, such as "1,65", becomes zero.
  const std::vector<Case> cases = {
      {"01: money base, decimal rate, money value", byPercentage,
       {"01", "100.00", "1.65", "1.65"}},
      {"02: rounded to two decimals",
       rest({{3, "02"}, {5, "1234.567"}, {20, "2.125"}, {25, "-3.999"}}),
       {"02", "1234.57", "2.13", "-4.00"}},
      {"01 cut after position 24: no value", byPercentage.substr(0, 22),
       {"01", "100.00", "1.65", "0.00"}},
      {"01 with numbers written with a comma",
       rest({{3, "01"}, {5, "100,00"}, {20, "1,65"}, {25, "abc"}}),
       {"01", "0.00", "0.00", "0.00"}},
      {"03: quantity and amount per unit with four decimals",
       rest({{3, "03"}, {5, "     12.34567"}, {21, "0.12345"}, {36, "1.5449"}}),
       {"03", "12.3457", "0.1235", "1.54"}},
      {"03: the quantity takes sixteen positions, the amount fifteen",
       rest({{3, "03"}, {5, "123456789012.345"}, {21, "000123456.78912"}, {36, "7"}}),
       {"03", "123456789012.3450", "123456.7891", "7.00"}},
      {"03 with nothing after the CST", "03", {"03", "0.0000", "0.0000", "0.00"}},
      {"05: decimal base, money rate and value",
       rest({{3, "05"}, {5, "100"}, {20, "1.655"}, {25, "1.65"}}),
       {"05", "100.00", "1.66", "1.65"}},
      {"99: base and rate with four decimals",
       rest({{3, "99"}, {5, "100.5"}, {20, "1.65"}, {25, "1.658"}}),
       {"99", "100.5000", "1.6500", "1.66"}},
      {"49: not listed, stored as it stands with the 05 layout",
       rest({{3, "49"}, {5, "100"}, {20, "7.6"}, {25, "7.60"}}),
       {"49", "100.00", "7.60", "7.60"}},
      {"4 and a blank is not 04", rest({{3, "4 "}, {5, "100"}, {20, "1"}, {25, "1"}}),
       {"4 ", "100.00", "1.00", "1.00"}},
      {"a lower-case code", rest({{3, "xy"}, {5, "1"}}), {"xy", "1.00", "0.00", "0.00"}},
  };
  for (const Tax* tax : {&kPis, &kCofins}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tax->record) + " " + c.name);
      // A fresh row for each case; otherwise the other tax's fields could still be filled from an
      // earlier round and the Untouched check would fail.
      NewItem();
      Read(*tax, tax->record + c.rest);
      EXPECT_EQ(Fields(*tax), c.stored);
      EXPECT_TRUE(Untouched(tax == &kPis ? kCofins : kPis));
      // The reader must post its edit, not leave the row open.
      EXPECT_EQ(form_.TbItensNota.GetState(), MemTable::State::Browse);
    }
  }
}

TEST_F(PisCofinsRecordsTest, CstsWithoutValuesReadNothingAfterTheCode) {
  for (const Tax* tax : {&kPis, &kCofins}) {
    for (const char* cst : {"04", "06", "07", "08", "09"}) {
      SCOPED_TRACE(std::string(tax->record) + cst);
      NewItem();
      // The line carries valid numbers where CST 01 has them, so the zeros prove that they were
      // skipped. The fields are set to zero, not left null.
      Read(*tax, LineOfFields({{1, tax->record},
                                 {3, cst},
                                 {5, "000000000100.00"},
                                 {20, " 1.65"},
                                 {25, "000000000001.65"}}));
      EXPECT_EQ(Fields(*tax), (Strings{cst, "0.00", "0.00", "0.00"}));
    }
  }
}

TEST_F(PisCofinsRecordsTest, ALaterRecordReplacesAllFourFields) {
  NewItem();
  // The first record fills the fields with nonzero values, which must not outlive the second
  // record's code without values.
  Read(kPis, "1199" + LineOfFields({{5, "100"}, {20, "1"}, {25, "1"}}).substr(4));
  Read(kPis, "1104 this is not read");
  EXPECT_EQ(Fields(kPis), (Strings{"04", "0.00", "0.00", "0.00"}));
}

// The second line of a tax, through the driver and the program's readers.
TEST_F(PisCofinsRecordsTest, ASecondLineOfATaxIsReadOnlyWithCst05) {
  const std::string pis01 =
      LineOfFields({{1, "1101"}, {5, "100"}, {20, "1.65"}, {25, "1.65"}});
  const std::string pis05 = LineOfFields({{1, "1105"}, {5, "200"}, {20, "0.65"}, {25, "1.30"}});
  const std::string pis02 = LineOfFields({{1, "1102"}, {5, "300"}, {20, "2"}, {25, "6"}});
  const std::string cofins01 =
      LineOfFields({{1, "1201"}, {5, "100"}, {20, "7.6"}, {25, "7.60"}});
  const std::string cofins05 = LineOfFields({{1, "1205"}, {5, "50"}, {20, "3"}, {25, "1.5"}});

  test::TempDir dir;
  // Wraps the item's lines in the records of a one-note send. Staging moves through the tables, so
  // the cursor goes back to the first item, the row that Fields reads.
  const auto stage = [&](const Strings& item) {
    Strings lines{"01", "02", "04"};
    lines.insert(lines.end(), item.begin(), item.end());
    lines.insert(lines.end(), {"08", "99"});
    test::StageLines(form_, dir, lines);
    form_.TbItensNota.First();
  };

  // The 05 line replaces the 01 line completely: the PIS base goes from 100.00 to 200.00 and isn't
  // added to it.
  stage({pis01, pis05, cofins01, cofins05});
  EXPECT_EQ(Fields(kPis), (Strings{"05", "200.00", "0.65", "1.30"}));
  EXPECT_EQ(Fields(kCofins), (Strings{"05", "50.00", "3.00", "1.50"}));

  // A second line with CST 02 is passed over: the values of the first stay, the COFINS record
  // after it is still read, and the note gets no fault.
  stage({pis01, pis02, cofins01});
  EXPECT_EQ(Fields(kPis), (Strings{"01", "100.00", "1.65", "1.65"}));
  EXPECT_EQ(Fields(kCofins), (Strings{"01", "100.00", "7.60", "7.60"}));
  EXPECT_EQ(form_.TbNotas.FieldByName(kNoteFaultField).AsString(), "");
}

}  // namespace
}  // namespace velnor
