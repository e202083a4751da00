#include "shell/txt/field_rules.h"

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "platform/number_format.h"
#include "platform/text/windows1252.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"

namespace velnor {

std::string LineField(std::string_view line, int position, int length) {
  if (position < 1 || length <= 0) return {};
  const auto start = static_cast<std::size_t>(position - 1);
  if (start >= line.size()) return {};
  return text::AnsiToUtf8(line.substr(start, static_cast<std::size_t>(length)));
}

void UseDotDecimalSeparator() { FormatSettings().DecimalSeparator = '.'; }

int IntegerOrDefault(std::string_view text, int fallback) { return StrToIntDef(text, fallback); }

std::string CodeInRange(std::string_view text, int low, int high, std::string_view fallback) {
  const int code = StrToIntDef(text, 9);
  return std::string(code >= low && code <= high ? text : fallback);
}

double DecimalAmount(std::string_view text) {
  UseDotDecimalSeparator();
  double value = 0;
  return TryTextToFloat(text, value) ? value : 0.0;
}

Currency MoneyAmount(std::string_view text) {
  UseDotDecimalSeparator();
  Currency value;
  return TryTextToCurrency(text, '.', value) ? value : Currency();
}

std::string MaskedNumber(std::string_view mask, double value) {
  return FormatFloat(mask, value, FormatSettings());
}

std::string MaskedNumber(std::string_view mask, Currency value) {
  return MaskedNumber(mask, value.ToDouble());
}

std::string DateOrToday(std::string_view text) {
  TDateTime date = 0;
  if (!TryStrToDate(text, date)) date = DateOf(Now());
  return FormatDateTime(FormatSettings().ShortDateFormat, date);
}

std::string TimeOrNow(std::string_view text) {
  TDateTime time = 0;
  if (!TryStrToTime(text, time)) time = TimeOf(Now());
  return FormatDateTime("hh:nn:ss", time);
}

void StoreNumberText(TableField field, std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos)
    field.Clear();
  else
    field.SetAsString(text);
}

std::string DefaultWhenEmpty(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : text;
}

std::string ReadField(std::string_view line, const FieldLayout& layout) {
  std::string text = LineField(line, layout.position, layout.length);
  for (const FieldRule rule : layout.rules) {
    switch (rule) {
      case FieldRule::None: break;
      case FieldRule::RightTrimmed: text = TrimRightBlanks(text); break;
      case FieldRule::Trimmed: text = TrimBlanks(text); break;
      case FieldRule::Digits: text = StripNonDigits(text); break;
      case FieldRule::Accents: text = TFrmPrincipal::RemoveAccents(text); break;
      case FieldRule::AccentsAndBlanks:
        text = TFrmPrincipal::RemoveAccentsAndExtraBlanks(text);
        break;
      case FieldRule::Decimal: text = MaskedNumber(layout.mask, DecimalAmount(text)); break;
      case FieldRule::Money: text = MaskedNumber(layout.mask, MoneyAmount(text)); break;
    }
  }
  return layout.whenEmpty.empty() ? text : DefaultWhenEmpty(std::move(text), layout.whenEmpty);
}

void WriteFields(MemTable& table, std::string_view line, std::span<const FieldLayout> layouts) {
  for (const FieldLayout& layout : layouts)
    table.FieldByName(layout.field).SetAsString(ReadField(line, layout));
}

void EditFields(MemTable& table, std::string_view line, std::span<const FieldLayout> layouts) {
  table.Edit();
  WriteFields(table, line, layouts);
  table.Post();
}

}  // namespace velnor
