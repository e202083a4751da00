#pragma once

// Record layouts as data: each row names a field of a staging table, its place in
// the line and how its text is read (the rules of field_rules.h); one routine
// writes a whole layout into a table's current record.

#include <span>
#include <string>
#include <string_view>

#include "platform/tables/mem_table.h"

namespace velnor {

enum class FieldReading {
  AsIs,            // the characters unchanged, blanks included
  RightTrimmed,    // without trailing blanks
  Trimmed,         // without trailing and leading blanks
  Digits,          // the digits alone
  Cleaned,         // right-trimmed, then accents, signs and blank runs replaced
  CleanedTrimmed,  // cleaned, then trimmed
  UpperCased,      // as is, upper-cased
  Decimal,         // read as a floating-point number, written with the row's mask
  Money,           // read as fixed point with four decimals, written with the mask
  MoneyValue,      // read as Money, stored as a number into a Currency field
  Date,            // a date, today when it is not one, as "dd/mm/yyyy"
  Time,            // a time of day, now when it is not one, as "HH:MM:SS"
  NumberText,      // right-trimmed, for a Currency or Float field to convert
  DateText,        // as is, for a Date field to convert (it raises on a non-date)
};

struct LayoutField {
  std::string_view field;
  int position = 0;  // from 1
  int length = 0;
  FieldReading reading = FieldReading::AsIs;
  std::string_view mask = {};      // of Decimal and Money
  std::string_view fallback = {};  // stored instead of an empty text
};

// The text a row's reading gives (NumberText and DateText: the text the field gets).
std::string ReadLayoutText(std::string_view line, const LayoutField& row);

// Writes every row of `layout` into the current record of `table`, which must be
// in edit or insert mode.
void WriteLayout(MemTable& table, std::string_view line, std::span<const LayoutField> layout);

}  // namespace velnor
