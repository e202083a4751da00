#include "shell/txt/field_layout.h"

#include <string>

#include "platform/text/utf8.h"
#include "shell/txt/txt_reader.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

bool AllBlanks(std::string_view text) {
  return !text.empty() && text.find_first_not_of(' ') == std::string_view::npos;
}

void WriteField(TableField field, const FieldReading& reading, const std::string& text) {
  using Kind = FieldReading::Kind;
  switch (reading.kind) {
    case Kind::AsIs:
      field.SetAsString(text.empty() ? reading.text : std::string_view(text));
      return;
    case Kind::RightTrimmed:
      field.SetAsString(DefaultWhenEmpty(TrimRightBlanks(text), reading.text));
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
      // The note's tables read numbers with the input's ".".
      StoreNumberText(field, text);
      return;
    case Kind::Trimmed:
      field.SetAsString(DefaultWhenEmpty(TrimBlanks(text), reading.text));
      return;
    case Kind::Digits:
      field.SetAsString(DefaultWhenEmpty(StripNonDigits(text), reading.text));
      return;
    case Kind::Cleaned:
      field.SetAsString(DefaultWhenEmpty(
          TxtReader::RemoveAccentsAndExtraBlanks(TrimRightBlanks(text)), reading.text));
      return;
    case Kind::CleanedTrimmed:
      field.SetAsString(TrimBlanks(TxtReader::RemoveAccentsAndExtraBlanks(TrimRightBlanks(text))));
      return;
    case Kind::UpperCased:
      field.SetAsString(text::UpperCase(text));
      return;
    case Kind::Date:
      field.SetAsString(DateOrToday(text));
      return;
    case Kind::Time:
      field.SetAsString(TimeOrNow(text));
      return;
    case Kind::MoneyValue:
      field.SetAsCurrency(MoneyAmount(TrimRightBlanks(text)));
      return;
    case Kind::DateText:
      field.SetAsString(text);
      return;
    case Kind::WithoutAccents:
      field.SetAsString(TxtReader::RemoveAccents(TrimRightBlanks(text)));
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

void EditRowWithLayout(MemTable& table, std::span<const FieldLayout> layout, std::string_view line) {
  table.Edit();
  WriteLayoutFields(table, layout, line);
  table.Post();
}

}  // namespace velnor
