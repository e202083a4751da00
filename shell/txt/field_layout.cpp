#include "shell/txt/field_layout.h"

#include <string>

#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

bool AllBlanks(std::string_view text) {
  return !text.empty() && text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view OrWhenEmpty(const std::string& text, std::string_view whenEmpty) {
  return text.empty() ? whenEmpty : std::string_view(text);
}

void WriteField(TableField field, const FieldReading& reading, const std::string& text) {
  using Kind = FieldReading::Kind;
  switch (reading.kind) {
    case Kind::AsIs:
      field.SetAsString(text.empty() ? reading.text : std::string_view(text));
      return;
    case Kind::RightTrimmed:
      field.SetAsString(OrWhenEmpty(TrimRightBlanks(text), reading.text));
      return;
    case Kind::Trimmed:
      field.SetAsString(OrWhenEmpty(TrimBlanks(text), reading.text));
      return;
    case Kind::BlankAs:
      field.SetAsString(AllBlanks(text) ? reading.text : std::string_view(text));
      return;
    case Kind::CodeInRange:
      field.SetAsString(CodeInRange(text, reading.low, reading.high, reading.text));
      return;
    case Kind::Decimal: {
      const double value = DecimalAmount(TrimRightBlanks(text));
      if (reading.onlyWhenNotZero && value == 0) return;
      field.SetAsString(MaskedNumber(reading.text, value));
      return;
    }
    case Kind::Money: {
      const Currency value = MoneyAmount(TrimRightBlanks(text));
      if (reading.onlyWhenNotZero && value == Currency()) return;
      field.SetAsString(MaskedNumber(reading.text, value));
      return;
    }
    case Kind::NumberText:
      // The field converts with the process-wide separator: the input's is ".".
      UseDotDecimalSeparator();
      StoreNumberText(field, text);
      return;
  }
}

}  // namespace

void WriteLayoutFields(MemTable& table, std::span<const FieldLayout> layout,
                       std::string_view line) {
  for (const FieldLayout& row : layout)
    WriteField(table.FieldByName(row.field), row.reading,
               LineField(line, row.position, row.length));
}

}  // namespace velnor
