/*
 * Reads the columns of a staging table's current row as typed values, either straight from a
 * column that already holds the kind asked for or by parsing its text. The number and date readers
 * share one path: TextOf fetches the text, a Try function parses it, and Fail turns a refusal into
 * an EConvertError, so text that does not parse is not replaced by a default. No value is kept
 * between reads, so they follow the table's cursor.
 */
#include "operations/assembly/staged_row.h"

#include <variant>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"
#include "platform/time/date_time_reading.h"

namespace velnor::assembly {
namespace {

// Numbers with "." (as the send input writes them), dates and times as the TXT
// reader stores them.
const TFormatSettings& InputSettings() {
  static const TFormatSettings settings = TFormatSettings::PointDecimals();
  return settings;
}

bool IsTextField(const TableField& field) {
  const FieldType type = field.Def().type;
  return type == FieldType::String || type == FieldType::Memo;
}

// The field's text as AsString gives it; a view of the stored text, or of
// `converted` for a value of another kind.
std::string_view TextOf(const TableField& field, std::string& converted) {
  if (const auto text = field.TextView()) return *text;
  if (field.IsNull()) return {};
  // The string belongs to the caller because the returned view points into it: it must outlive
  // every use of the view, the one in Fail included.
  converted = field.AsString();
  return converted;
}

}  // namespace

void StagedRow::Fail(std::string_view column, std::string_view text,
                     std::string_view what) const {
  const std::string where = table_->TableName() + "." + std::string(column);
  // An empty column gets its own wording, as there is no text to quote; "abc" in column C of table
  // T gives "'abc' não é um número inteiro válido (campo T.C).".
  if (text.empty())
    throw EConvertError("Campo " + where + " vazio: deve conter " + std::string(what) + ".");
  throw EConvertError("'" + std::string(text) + "' não é " + std::string(what) + " (campo " +
                      where + ").");
}

std::string StagedRow::Text(const Column& column) const { return column.field.AsString(); }

bool StagedRow::Empty(const Column& column) const {
  const TableField& field = column.field;
  // Null is empty for a column of any kind; a number or date that is not null is not, even when it
  // is 0.
  if (field.IsNull()) return true;
  std::string converted;
  return IsTextField(field) && TextOf(field, converted).empty();
}

std::int32_t StagedRow::Whole(const Column& column) const {
  const TableField& field = column.field;
  // A null integer column takes the text path below as empty text and raises, instead of passing
  // for 0.
  if (field.Def().type == FieldType::Integer && !field.IsNull()) return field.AsInteger();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  int value = 0;
  if (!TryStrToInt(text, value)) Fail(column.name, text, "um número inteiro válido");
  return value;
}

std::int64_t StagedRow::LongWhole(const Column& column) const {
  const TableField& field = column.field;
  if (field.Def().type == FieldType::Integer && !field.IsNull()) return field.AsInteger();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  // The 64-bit variable selects the wider parse, for values such as 3000000000 that do not fit the
  // int of Whole.
  std::int64_t value = 0;
  if (!TryStrToInt(text, value)) Fail(column.name, text, "um número inteiro válido");
  return value;
}

Currency StagedRow::Number(const Column& column) const {
  const TableField& field = column.field;
  // A null money column passes here, but an empty text column raises below; a caller that allows a
  // blank must ask Empty first.
  if (!IsTextField(field)) return field.AsCurrency();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  Currency value;
  if (!TryTextToCurrency(text, '.', value)) Fail(column.name, text, "um número válido");
  return value;
}

double StagedRow::Float(const Column& column) const {
  const TableField& field = column.field;
  if (!IsTextField(field)) return field.AsFloat();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  double value = 0;
  if (!TryTextToFloat(text, value, InputSettings())) Fail(column.name, text, "um número válido");
  return value;
}

TDateTime StagedRow::Date(const Column& column) const {
  const TableField& field = column.field;
  if (!IsTextField(field)) return field.AsDateTime();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  TDateTime value = 0;
  if (!TryStrToDate(text, value, InputSettings(), now_)) Fail(column.name, text, "uma data válida");
  return value;
}

// Has no shortcut for typed columns: whatever the column holds is taken as text and must parse as
// a time.
TDateTime StagedRow::Time(std::string_view column) const {
  std::string converted;
  const std::string_view text = TextOf(table_->FieldByName(column), converted);
  TDateTime value = 0;
  if (!TryStrToTime(text, value, InputSettings())) Fail(column, text, "uma hora válida");
  return value;
}

TDateTime StagedRow::DateAndTime(const Column& column) const {
  const TableField& field = column.field;
  if (!IsTextField(field)) return field.AsDateTime();
  std::string converted;
  const std::string_view text = TextOf(field, converted);
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value, InputSettings(), now_))
    Fail(column.name, text, "uma data e hora válida");
  return value;
}

TDateTime StagedRow::DateWithTime(std::string_view dateColumn,
                                  std::string_view timeColumn) const {
  // The day is the whole part of a TDateTime and the time its fraction: day 45000 and 12:00:00
  // (0.5) give 45000.5.
  return Date(dateColumn) + Time(timeColumn);
}

}  // namespace velnor::assembly
