#include "shell/txt/field_layout.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

// One Memo column per reading, so that no size cuts what the layout writes.
TableDef MemoColumns(std::initializer_list<const char*> columns) {
  TableDef def{"Campos", {}, {}};
  for (const char* column : columns) def.fields.push_back(MemoField(column));
  return def;
}

// The table's one row, written by the layout from the line.
void WriteRow(MemTable& table, std::span<const FieldLayout> layout, std::string_view line) {
  table.CreateTable();
  table.Open();
  table.Append();
  WriteLayoutFields(table, layout, line);
  table.Post();
}

// Texts the clean-up leaves alone are written without it; every text must come
// out as the clean-up writes it.
TEST(FieldLayout, CleanedFieldsAreWhatTheCleanUpWrites) {
  const std::string lines[] = {
      "",           "ABC 123",        "ABC  123",       "  lead",      "trail   ",
      "     ",      "a\tb",           "a\t\tb  ",       "a   b    c",  "A\xE7\xE3o  x",
      "10\xBA C",   "\xE0\xE9  \xFC", "x" + std::string(70, 'y'),      std::string(8, ' ') + "z",
      "ab \x80",    " ",
  };
  constexpr FieldLayout kLayout[] = {
      {"Limpo", 1, 60, Cleaned("SN")},
      {"Aparado", 1, 60, CleanedTrimmed()},
  };
  for (const std::string& line : lines) {
    MemTable table(MemoColumns({"Limpo", "Aparado"}));
    WriteRow(table, kLayout, line);
    const std::string text = LineField(line, 1, 60);
    const std::string cleaned = TxtReader::RemoveAccentsAndExtraBlanks(TrimRightBlanks(text));
    EXPECT_EQ(table.FieldByName("Limpo").AsString(), DefaultWhenEmpty(cleaned, "SN")) << line;
    EXPECT_EQ(table.FieldByName("Aparado").AsString(), TrimBlanks(cleaned)) << line;
  }
}

// The layout knows its masks' decimals beforehand; the numbers must be those
// the mask itself gives.
TEST(FieldLayout, MaskedAmountsAreThoseOfTheirMasks) {
  constexpr std::string_view kMasks[] = {"###########0.00", "######0.0000", "0", "#0.0",
                                         "##########0.0000000000", "#,##0.00", "0.###", "#0."};
  const char* amounts[] = {"12.345", "-0.005", "0", "", "abc", "99999999999.995", "1e2",
                           "  7.5", "123456789012345.6789"};
  for (const std::string_view mask : kMasks) {
    const FieldLayout layout[] = {{"Dinheiro", 1, 30, Money(mask)},
                                  {"Decimal", 1, 30, Decimal(mask)}};
    for (const char* amount : amounts) {
      MemTable table(MemoColumns({"Dinheiro", "Decimal"}));
      WriteRow(table, layout, amount);
      const std::string text = TrimRightBlanks(amount);
      EXPECT_EQ(table.FieldByName("Dinheiro").AsString(), MaskedNumber(mask, MoneyAmount(text)))
          << mask << " " << amount;
      EXPECT_EQ(table.FieldByName("Decimal").AsString(), MaskedNumber(mask, DecimalAmount(text)))
          << mask << " " << amount;
    }
  }
}

}  // namespace
}  // namespace velnor
