#include "shell/txt/field_layout.h"

#include <algorithm>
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

std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view WithoutBlanksAround(std::string_view text) {
  text = WithoutTrailingBlanks(text);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string_view OrWhenEmpty(std::string_view text, std::string_view fallback) {
  return text.empty() ? fallback : text;
}

// ASCII with no run of blanks: RemoveAccentsAndExtraBlanks would give it back
// unchanged, so it is written without the clean-up's copies.
bool CleanAlready(std::string_view text) {
  return text::AsciiRun(text, 0) == text.size() && text.find("  ") == std::string_view::npos;
}

void WriteField(TableField field, const FieldReading& reading, std::string_view text) {
  using Kind = FieldReading::Kind;
  switch (reading.kind) {
    case Kind::AsIs:
      field.SetAsString(OrWhenEmpty(text, reading.text));
      return;
    case Kind::RightTrimmed:
      field.SetAsString(OrWhenEmpty(WithoutTrailingBlanks(text), reading.text));
      return;
    case Kind::BlankAs:
      field.SetAsString(AllBlanks(text) ? reading.text : text);
      return;
    case Kind::CodeInRange:
      field.SetAsString(CodeInRange(text, reading.low, reading.high, reading.text));
      return;
    case Kind::Decimal: {
      const double value = DecimalAmount(WithoutTrailingBlanks(text));
      if (reading.onlyWhenNotZero && value == 0) return;
      field.SetAsString(MaskedNumber(reading.text, reading.maskDecimals, value));
      return;
    }
    case Kind::Money: {
      const Currency value = MoneyAmount(WithoutTrailingBlanks(text));
      if (reading.onlyWhenNotZero && value == Currency()) return;
      field.SetAsString(MaskedNumber(reading.text, reading.maskDecimals, value));
      return;
    }
    case Kind::NumberText:
      // The note's tables read numbers with the input's ".".
      StoreNumberText(field, text);
      return;
    case Kind::Trimmed:
      field.SetAsString(OrWhenEmpty(WithoutBlanksAround(text), reading.text));
      return;
    case Kind::Digits:
      field.SetAsString(DefaultWhenEmpty(StripNonDigits(text), reading.text));
      return;
    case Kind::Cleaned: {
      const std::string_view kept = WithoutTrailingBlanks(text);
      if (CleanAlready(kept))
        field.SetAsString(OrWhenEmpty(kept, reading.text));
      else
        field.SetAsString(
            DefaultWhenEmpty(TxtReader::RemoveAccentsAndExtraBlanks(kept), reading.text));
      return;
    }
    case Kind::CleanedTrimmed: {
      const std::string_view kept = WithoutTrailingBlanks(text);
      if (CleanAlready(kept))
        field.SetAsString(WithoutBlanksAround(kept));
      else
        field.SetAsString(WithoutBlanksAround(TxtReader::RemoveAccentsAndExtraBlanks(kept)));
      return;
    }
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
      field.SetAsCurrency(MoneyAmount(WithoutTrailingBlanks(text)));
      return;
    case Kind::DateText:
      field.SetAsString(text);
      return;
    case Kind::WithoutAccents:
      field.SetAsString(TxtReader::RemoveAccents(WithoutTrailingBlanks(text)));
      return;
  }
}

}  // namespace

void WriteLayoutFields(MemTable& table, std::span<const FieldLayout> layout,
                       std::string_view line) {
  std::string converted;
  for (const FieldLayout& row : layout)
    WriteField(table.FieldByName(row.field), row.reading,
               LineFieldText(line, row.position, row.length, converted));
}

void EditRowWithLayout(MemTable& table, std::span<const FieldLayout> layout, std::string_view line) {
  table.Edit();
  WriteLayoutFields(table, layout, line);
  table.Post();
}

}  // namespace velnor
