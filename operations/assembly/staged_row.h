#pragma once

// The current row of a staging table read as the assembly converts its columns:
// text as stored, whole numbers, numbers with "." as the decimal separator, dates
// "dd/mm/yyyy" and times "hh:nn:ss". A column that does not convert, an empty one
// included, raises EConvertError naming the table, the column and the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "platform/datetime.h"
#include "platform/tables/mem_table.h"

namespace velnor::assembly {

class StagedRow {
 public:
  explicit StagedRow(MemTable& table) : table_(&table) {}

  std::string Text(std::string_view column) const;
  bool Empty(std::string_view column) const;
  std::int32_t Whole(std::string_view column) const;
  // Money and float columns as stored (null is 0); text columns parsed.
  Currency Number(std::string_view column) const;
  double Float(std::string_view column) const;
  // Date columns as stored; text columns parsed as a date, a time of day, or a
  // date and time.
  TDateTime Date(std::string_view column) const;
  TDateTime Time(std::string_view column) const;
  TDateTime DateAndTime(std::string_view column) const;
  // The date of one column and the time of another.
  TDateTime DateWithTime(std::string_view dateColumn, std::string_view timeColumn) const;

  MemTable& Table() const { return *table_; }

 private:
  [[noreturn]] void Fail(std::string_view column, std::string_view text,
                         std::string_view what) const;

  MemTable* table_;
};

}  // namespace velnor::assembly
