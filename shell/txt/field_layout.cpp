#include "shell/txt/field_layout.h"

#include "platform/text/utf8.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

std::string ReadText(std::string_view field, const LayoutField& row) {
  switch (row.reading) {
    case FieldReading::AsIs:
    case FieldReading::DateText:
      return std::string(field);
    case FieldReading::RightTrimmed:
    case FieldReading::NumberText:
      return TrimRightBlanks(field);
    case FieldReading::Trimmed:
      return TrimBlanks(field);
    case FieldReading::Digits:
      return StripNonDigits(field);
    case FieldReading::Cleaned:
      return TFrmPrincipal::RemoveAccentsAndExtraBlanks(TrimRightBlanks(field));
    case FieldReading::CleanedTrimmed:
      return TrimBlanks(TFrmPrincipal::RemoveAccentsAndExtraBlanks(TrimRightBlanks(field)));
    case FieldReading::UpperCased:
      return text::UpperCase(field);
    case FieldReading::Decimal:
      return MaskedNumber(row.mask, DecimalAmount(TrimRightBlanks(field)));
    case FieldReading::Money:
    case FieldReading::MoneyValue:
      return MaskedNumber(row.mask, MoneyAmount(TrimRightBlanks(field)));
    case FieldReading::Date:
      return DateOrToday(field);
    case FieldReading::Time:
      return TimeOrNow(field);
  }
  return std::string(field);
}

}  // namespace

std::string ReadLayoutText(std::string_view line, const LayoutField& row) {
  return DefaultWhenEmpty(ReadText(LineField(line, row.position, row.length), row), row.fallback);
}

void WriteLayout(MemTable& table, std::string_view line, std::span<const LayoutField> layout) {
  for (const LayoutField& row : layout) {
    TableField field = table.FieldByName(row.field);
    switch (row.reading) {
      case FieldReading::MoneyValue:
        field.SetAsCurrency(MoneyAmount(TrimRightBlanks(LineField(line, row.position, row.length))));
        break;
      case FieldReading::NumberText:
        StoreNumberText(field, ReadLayoutText(line, row));
        break;
      default:
        field.SetAsString(ReadLayoutText(line, row));
        break;
    }
  }
}

}  // namespace velnor
