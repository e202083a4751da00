#pragma once

// Record layouts as data: each row names a field (of a staging table, for the
// send's records), where its characters stand in the line, how they are read
// (field_rules.h), what it becomes when the line leaves it blank and whether it
// is secret. One routine writes a whole layout into a table's current row;
// another reads one field as text.

#include <functional>
#include <span>
#include <string_view>

#include "platform/tables/mem_table.h"
#include "shell/txt/field_rules.h"

namespace velnor {

struct FieldReading {
  enum class Kind {
    AsIs,          // the characters unchanged, blanks included; `text` when empty
    RightTrimmed,  // without trailing blanks; `text` when empty
    BlankAs,       // `text` when the characters are all blanks; unchanged otherwise
    CodeInRange,   // kept when, read as an integer, in low..high; `text` otherwise
    Decimal,       // floating-point number ("." separator) written with the mask `text`
    Money,         // fixed-point number of four decimals written with the mask `text`
    NumberText,    // the text given to a Currency or Float field (StoreNumberText)
    Trimmed,       // without trailing and leading blanks; `text` when empty
    Digits,        // the digits alone; `text` when none
    Cleaned,       // right-trimmed, then RemoveAccentsAndExtraBlanks; `text` when empty
    CleanedTrimmed,  // cleaned, then without leading blanks
    UpperCased,    // the characters upper-cased
    Date,          // a date in the short date format, written back; today when not one
    Time,          // a time of day written as "HH:MM:SS"; now when not one
    MoneyValue,    // a fixed-point number of four decimals, stored as a number
    DateText,      // the characters given to a Date field, which raises on a non-date
    WithoutAccents,  // right-trimmed, then the accented letters made plain
  };
  Kind kind = Kind::AsIs;
  std::string_view text;
  int low = 0;
  int high = 0;
  // Decimal and Money: a 0 is not written, the field keeps what it holds.
  bool onlyWhenNotZero = false;
  // Decimal and Money: PlainMaskDecimals of the mask `text`.
  int maskDecimals = -1;
};

constexpr FieldReading AsIs(std::string_view whenEmpty = {}) {
  return {FieldReading::Kind::AsIs, whenEmpty};
}
constexpr FieldReading RightTrimmed(std::string_view whenEmpty = {}) {
  return {FieldReading::Kind::RightTrimmed, whenEmpty};
}
constexpr FieldReading BlankAs(std::string_view text) {
  return {FieldReading::Kind::BlankAs, text};
}
constexpr FieldReading CodeIn(int low, int high, std::string_view fallback) {
  return {FieldReading::Kind::CodeInRange, fallback, low, high};
}
constexpr FieldReading Decimal(std::string_view mask) {
  return {FieldReading::Kind::Decimal, mask, 0, 0, false, PlainMaskDecimals(mask)};
}
constexpr FieldReading DecimalWhenNotZero(std::string_view mask) {
  return {FieldReading::Kind::Decimal, mask, 0, 0, true, PlainMaskDecimals(mask)};
}
constexpr FieldReading Money(std::string_view mask) {
  return {FieldReading::Kind::Money, mask, 0, 0, false, PlainMaskDecimals(mask)};
}
constexpr FieldReading MoneyWhenNotZero(std::string_view mask) {
  return {FieldReading::Kind::Money, mask, 0, 0, true, PlainMaskDecimals(mask)};
}
constexpr FieldReading NumberText() { return {FieldReading::Kind::NumberText, {}}; }
constexpr FieldReading Trimmed(std::string_view whenEmpty = {}) {
  return {FieldReading::Kind::Trimmed, whenEmpty};
}
constexpr FieldReading Digits(std::string_view whenEmpty = {}) {
  return {FieldReading::Kind::Digits, whenEmpty};
}
constexpr FieldReading Cleaned(std::string_view whenEmpty = {}) {
  return {FieldReading::Kind::Cleaned, whenEmpty};
}
constexpr FieldReading CleanedTrimmed() { return {FieldReading::Kind::CleanedTrimmed, {}}; }
constexpr FieldReading UpperCased() { return {FieldReading::Kind::UpperCased, {}}; }
constexpr FieldReading Date() { return {FieldReading::Kind::Date, {}}; }
constexpr FieldReading Time() { return {FieldReading::Kind::Time, {}}; }
constexpr FieldReading MoneyValue() { return {FieldReading::Kind::MoneyValue, {}}; }
constexpr FieldReading DateText() { return {FieldReading::Kind::DateText, {}}; }
constexpr FieldReading WithoutAccents() { return {FieldReading::Kind::WithoutAccents, {}}; }

// What a field the line leaves blank becomes, as its record's layout says.
enum class WhenBlank {
  Empty,     // nothing: the field stays empty, or is its reading's zero
  Default,   // a value the layout gives ("SN", "1", "9999999" ...)
  Moment,    // the run's date or time of day
  Computed,  // a value taken from other fields of the input
};

// A field the log copies only as asterisks (the NFC-e security code).
inline constexpr bool kSecret = true;

// One field of a record: `length` characters from `position` (from 1).
struct FieldLayout {
  std::string_view field;
  int position = 0;
  int length = 0;
  FieldReading reading;
  WhenBlank whenBlank = WhenBlank::Empty;
  bool secret = false;
};

// The field's text as its reading gives it; a field the line ends before, or
// cuts, is read from the characters that are there. Numbers read as Decimal or
// Money are written with their mask (a 0 included); the other numeric readings
// give the characters unchanged.
std::string ReadField(std::string_view line, const FieldLayout& field);

// Writes the fields of the layout, in its order, from the line into the table's
// current record (in edit or insert mode). A field the line ends before, or cuts,
// is read from the characters that are there. A Float or Currency field that
// cannot take its text raises the table's conversion error; the fields written
// before it stay in the unposted record.
void WriteLayoutFields(MemTable& table, std::span<const FieldLayout> layout, std::string_view line);

// A seam for tests that walk every field of an input: told each field a
// reading takes from a line (ReadField, WriteLayoutFields). Empty: nobody.
using FieldReadingObserver = std::function<void(std::string_view line, const FieldLayout& field)>;
void ObserveFieldReadings(FieldReadingObserver observer);

// Tells the observer of field readings that the layout's fields were read from
// the line and left unwritten: a group its reader looked at and passed over.
void PassLayoutFields(std::span<const FieldLayout> layout, std::string_view line);

// Edits the table's current row, writes the layout's fields into it and posts it.
void EditRowWithLayout(MemTable& table, std::span<const FieldLayout> layout, std::string_view line);

}  // namespace velnor
