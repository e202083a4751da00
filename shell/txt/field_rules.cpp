#include "shell/txt/field_rules.h"

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "platform/number_format.h"
#include "platform/text/windows1252.h"

namespace velnor {

std::string LineField(std::string_view line, int position, int length) {
  if (position < 1 || length <= 0) return {};
  const auto start = static_cast<std::size_t>(position - 1);
  if (start >= line.size()) return {};
  return text::AnsiToUtf8(line.substr(start, static_cast<std::size_t>(length)));
}

int IntegerOrDefault(std::string_view text, int fallback) { return StrToIntDef(text, fallback); }

std::string CodeInRange(std::string_view text, int low, int high, std::string_view fallback) {
  const int code = StrToIntDef(text, 9);
  return std::string(code >= low && code <= high ? text : fallback);
}

double DecimalAmount(std::string_view text) {
  double value = 0;
  return TryTextToFloat(text, value, TFormatSettings::PointDecimals()) ? value : 0.0;
}

Currency MoneyAmount(std::string_view text) {
  Currency value;
  return TryTextToCurrency(text, '.', value) ? value : Currency();
}

std::string MaskedNumber(std::string_view mask, double value) {
  return FormatFloat(mask, value, TFormatSettings::PointDecimals());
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

}  // namespace velnor
