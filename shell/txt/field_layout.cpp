/*
 * Turns slices of an input line into field values, driven by rows of layout data. For each row
 * WriteLayoutFields tells the observer, cuts the text, marks a field that the clock will fill and
 * hands the text to WriteField, which stores numbers itself and leaves the other readings to
 * ReadingText. ReadField sends the same cut through ReadingText alone and returns a string of its
 * own. The views passed between these steps may point into the line, the layout's text or one of
 * two local strings, so they last no longer than those.
 */
#include "shell/txt/field_layout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/text/utf8.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

bool AllBlanks(std::string_view text) {
  // An empty text does not count as blanks: a BlankAs field that the line ends before stays empty,
  // while one filled with blanks takes the reading's text.
  return !text.empty() && text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view WithoutBlanksAround(std::string_view text) {
  text = WithoutTrailingBlanks(text);
  // Once the right side is trimmed, only an empty text has no non-blank left; min then turns npos
  // into 0, because substr throws for a start past the end.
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

// The text `reading` gives of `text`: a view of `text`, of the reading's own
// text, or of `scratch`.
std::string_view ReadingText(const FieldReading& reading, std::string_view text, std::string& scratch) {
  using Kind = FieldReading::Kind;
  switch (reading.kind) {
    case Kind::AsIs:
      return OrWhenEmpty(text, reading.text);
    case Kind::RightTrimmed:
      return OrWhenEmpty(WithoutTrailingBlanks(text), reading.text);
    case Kind::BlankAs:
      return AllBlanks(text) ? reading.text : text;
    case Kind::CodeInRange:
      // The assignment yields `scratch` itself and the returned view points into it, so the text
      // must be used before `scratch` is written again.
      return scratch = CodeInRange(text, reading.low, reading.high, reading.text);
    case Kind::Decimal:
      return scratch = MaskedNumber(reading.text, reading.maskDecimals, DecimalAmount(WithoutTrailingBlanks(text)));
    case Kind::Money:
      return scratch = MaskedNumber(reading.text, reading.maskDecimals, MoneyAmount(WithoutTrailingBlanks(text)));
    // NumberText and MoneyValue get here only through ReadField, since WriteField stores them
    // itself; DateText comes both ways.
    case Kind::NumberText:
    case Kind::MoneyValue:
    case Kind::DateText:
      return text;
    case Kind::Trimmed:
      return OrWhenEmpty(WithoutBlanksAround(text), reading.text);
    case Kind::Digits:
      return scratch = DefaultWhenEmpty(StripNonDigits(text), reading.text);
    case Kind::Cleaned: {
      const std::string_view kept = WithoutTrailingBlanks(text);
      if (CleanAlready(kept)) return OrWhenEmpty(kept, reading.text);
      return scratch = DefaultWhenEmpty(TxtReader::RemoveAccentsAndExtraBlanks(kept), reading.text);
    }
    case Kind::CleanedTrimmed: {
      const std::string_view kept = WithoutTrailingBlanks(text);
      // A single leading blank is no run, so it can still be here and is cut from the view: " a b"
      // gives "a b" without a copy.
      if (CleanAlready(kept)) return WithoutBlanksAround(kept);
      scratch = TxtReader::RemoveAccentsAndExtraBlanks(kept);
      return WithoutBlanksAround(scratch);
    }
    case Kind::UpperCased:
      return scratch = text::UpperCase(text);
    case Kind::Date:
      return scratch = DateOrToday(text);
    case Kind::Time:
      return scratch = TimeOrNow(text);
    case Kind::WithoutAccents:
      return scratch = TxtReader::RemoveAccents(WithoutTrailingBlanks(text));
  }
  return text;
}

// The one observer shared by writing, reading and passing over; it is empty until
// ObserveFieldReadings assigns through this reference.
FieldReadingObserver& Observer() {
  static FieldReadingObserver observer;
  return observer;
}

// Whether the reading fills the field in from the clock: a date or a time of
// day that the text is not.
bool FilledFromClock(const FieldReading& reading, std::string_view text) {
  // Makes the same TryStrTo call on the same untrimmed text as DateOrToday and TimeOrNow, so the
  // mark and the fallback agree. A change to the test in one place needs the same change in the
  // other.
  TDateTime value = 0;
  if (reading.kind == FieldReading::Kind::Date) return !TryStrToDate(text, value);
  if (reading.kind == FieldReading::Kind::Time) return !TryStrToTime(text, value);
  return false;
}

// Decimal and Money are worked out here because the number must be seen before it is masked: with
// onlyWhenNotZero a 0, which is also what unreadable text gives, returns early and leaves the
// field alone.
void WriteField(TableField field, const FieldReading& reading, std::string_view text, std::string& scratch) {
  using Kind = FieldReading::Kind;
  switch (reading.kind) {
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
    case Kind::MoneyValue:
      field.SetAsCurrency(MoneyAmount(WithoutTrailingBlanks(text)));
      return;
    default:
      field.SetAsString(ReadingText(reading, text, scratch));
      return;
  }
}

}  // namespace

void WriteLayoutFields(MemTable& table, std::span<const FieldLayout> layout,
                       std::string_view line) {
  // Two strings, because a reading may take its input from `converted` while it writes its result
  // into `scratch`. Both serve every row, so a row's text must be stored before the next one is
  // cut.
  std::string converted;
  std::string scratch;
  const FieldReadingObserver& observer = Observer();
  for (const FieldLayout& row : layout) {
    // Told before the field is read, so the observer also hears of a field whose write then
    // raises.
    if (observer) observer(line, row);
    const std::string_view text = LineFieldText(line, row.position, row.length, converted);
    if (FilledFromClock(row.reading, text)) MarkFilledIn(table, row.field);
    WriteField(table.FieldByName(row.field), row.reading, text, scratch);
  }
}

void ObserveFieldReadings(FieldReadingObserver observer) { Observer() = std::move(observer); }

void PassLayoutFields(std::span<const FieldLayout> layout, std::string_view line) {
  if (const FieldReadingObserver& observer = Observer())
    for (const FieldLayout& row : layout) observer(line, row);
}

std::string ReadField(std::string_view line, const FieldLayout& field) {
  if (const FieldReadingObserver& observer = Observer()) observer(line, field);
  std::string converted;
  std::string scratch;
  // The view may point into `converted` or `scratch`, which end with this call, so the text is
  // copied out.
  return std::string(ReadingText(field.reading, LineFieldText(line, field.position, field.length, converted), scratch));
}

// An error raised by a field skips the Post and goes on to the caller.
void EditRowWithLayout(MemTable& table, std::span<const FieldLayout> layout, std::string_view line) {
  table.Edit();
  WriteLayoutFields(table, layout, line);
  table.Post();
}

}  // namespace velnor
