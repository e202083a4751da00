#pragma once

// A main form with the send's staging tables ready and a note's row added, for
// tests that hand one record line to its reader and look at what it staged.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/format_settings.h"
#include "shell/frm_principal.h"
#include "tests/support/fixed_width_line.h"

namespace velnor::test {

class NoteRecordsTest : public ::testing::Test {
 protected:
  NoteRecordsTest() {
    form_.PrepareSendTables();
    StartNote("123");
  }

  // A new `Notas` row numbered `number`, as records 01 and 02 leave it.
  void StartNote(const std::string& number) {
    form_.TbNotas.Open();
    form_.TbNotas.Append();
    form_.TbNotas.FieldByName("NumeroNota").SetAsString(number);
    form_.TbNotas.Post();
    form_.mNumeroNota = number;
  }

  // A field of the table's current row: "null" when empty, money with "." and no
  // trailing zeros, anything else as text.
  static std::string Stored(MemTable& table, std::string_view field) {
    const TableField f = table.FieldByName(field);
    if (f.IsNull()) return "null";
    if (f.Def().type == FieldType::Currency) return CurrencyToText(f.AsCurrency(), '.');
    return f.AsString();
  }
  std::string Note(std::string_view field) { return Stored(form_.TbNotas, field); }

  // Each field of the note's row against its expected Stored text.
  void ExpectNoteFields(const std::vector<std::pair<std::string, std::string>>& expected) {
    for (const auto& [field, value] : expected) EXPECT_EQ(Note(field), value) << field;
  }

  // `field` of every row of the table, in the order of addition.
  static std::vector<std::string> Column(MemTable& table, std::string_view field) {
    std::vector<std::string> values;
    for (table.First(); !table.Eof(); table.Next()) values.push_back(Stored(table, field));
    return values;
  }

  TFrmPrincipal form_{{"envio.txt", "1"}};
};

using Strings = std::vector<std::string>;

}  // namespace velnor::test
