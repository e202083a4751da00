#pragma once

// Stages send-input lines with the program's record readers, the clock fixed at
// 01/02/2024 10:00:00, and reads back what they staged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/format_settings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shell/frm_principal.h"
#include "tests/shell/staging_test_helpers.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/temp_dir.h"

namespace velnor::test {

class SendFileTest : public ::testing::Test {
 protected:
  // Stages the lines (CR LF after each) as the send does.
  void Stage(const std::vector<std::string>& lines) { StageLines(form_, dir_, lines); }

  // `field` of row `row` (from 0, in the order of addition) as text.
  static std::string Field(MemTable& table, std::string_view field, int row = 0) {
    if (row >= table.RecordCount()) return "<no row " + std::to_string(row) + ">";
    const int index = table.FieldIndex(field);
    if (index < 0) return "<no field " + std::string(field) + ">";
    return ValueAsString(table.FieldDefs()[index], table.RowAt(row)[index], table.TextFormat());
  }
  static bool IsNullField(MemTable& table, std::string_view field, int row = 0) {
    return IsNull(table.RowAt(row).at(table.FieldIndex(field)));
  }

  // A value written at a position of a line, and what `field` of the first row
  // then holds.
  struct FieldCase {
    int position;
    std::string value;
    std::string field;
    std::string stored;
  };
  // Stages the lines `linesOf` gives for each case and checks the field.
  void ExpectFields(const std::vector<FieldCase>& cases, MemTable& table,
                    const std::function<std::vector<std::string>(const FieldCase&)>& linesOf) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(c.field + " <- \"" + c.value + "\"");
      Stage(linesOf(c));
      EXPECT_EQ(Field(table, c.field), c.stored);
    }
  }

  // The choices each staged note keeps, as the send reads them before the note
  // is assembled: CSC, emission type, print, e-mail, emission form and destination.
  std::vector<std::string> NoteChoices() {
    std::vector<std::string> choices;
    MemTable& notas = form_.TbNotas;
    for (notas.First(); !notas.Eof(); notas.Next()) {
      const velnor::NoteChoices c = velnor::NoteChoices::OfNote(notas);
      choices.push_back(c.mCSC + " " + c.mTpEmiss + " " + (c.mImprimir ? "S" : "N") +
                        (c.mEnviaEmail ? "S" : "N") + " " + c.mFormaEmissao + " " + c.mTipoOperacao);
    }
    return choices;
  }

  const ScopedClock clock_{EncodeDate(2024, 2, 1) + EncodeTime(10, 0, 0)};
  static constexpr const char* kToday = "01/02/2024";
  static constexpr const char* kNow = "10:00:00";

  TempDir dir_;
  TFrmPrincipal form_{{"envio.txt", "1"}};
};

// The issuer and note lines of the smallest note (each test changes what it needs).
inline FixedWidthLine IssuerLine() {
  return FixedWidthLine("01")
      .At(3, "12345678000195")
      .At(17, "SP")
      .At(19, "3550308")
      .At(26, "EMPRESA TESTE LTDA")
      .At(146, "RUA A")
      .At(206, "100")
      .At(216, "CENTRO")
      .At(276, "SAO PAULO")
      .At(336, "123456789012")
      .At(350, "01001000")
      .At(424, "3");
}

inline FixedWidthLine NoteLine() {
  return FixedWidthLine("02")
      .At(3, "000000045")
      .At(12, "55")
      .At(14, "1")
      .At(17, "000012345")
      .At(26, "10/03/2024")
      .At(36, "VENDA")
      .At(96, "0")
      .At(107, "1")
      .At(108, "1")
      .At(109, "1")
      .At(531, "N")
      .At(534, "N")
      .At(549, "1");
}

inline FixedWidthLine ProductLine(std::string_view code = "P001", std::string_view cfop = "5102") {
  return FixedWidthLine("04")
      .At(3, code)
      .At(77, "PRODUTO TESTE")
      .At(197, cfop)
      .At(201, "UN")
      .At(207, "1")
      .At(219, "10")
      .At(235, "10.00")
      .At(264, "22030000")
      .At(332, "1");
}

}  // namespace velnor::test
