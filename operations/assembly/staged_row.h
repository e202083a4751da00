#pragma once

// The current row of a staging table read as the assembly converts its columns:
// text as stored, whole numbers, numbers with "." as the decimal separator, dates
// "dd/mm/yyyy" and times "hh:nn:ss". A column that does not convert, an empty one
// included, raises EConvertError naming the table, the column and the text.
// A date without its year, or with two digits, is read against the moment the
// note is made at.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/numbers/currency.h"
#include "platform/tables/mem_table.h"
#include "platform/time/datetime.h"

namespace velnor::assembly {

class StagedRow {
 public:
  // `now`: the moment the note is made at; 0, the clock's.
  StagedRow(MemTable& table, TDateTime now) : table_(&table), now_(now) {}

  // A column found once for several reads of the current row.
  struct Column {
    TableField field;
    std::string_view name;
  };
  Column At(std::string_view column) const { return {table_->FieldByName(column), column}; }

  std::string Text(std::string_view column) const { return Text(At(column)); }
  bool Empty(std::string_view column) const { return Empty(At(column)); }
  std::int32_t Whole(std::string_view column) const { return Whole(At(column)); }
  std::int64_t LongWhole(std::string_view column) const { return LongWhole(At(column)); }
  Currency Number(std::string_view column) const { return Number(At(column)); }
  double Float(std::string_view column) const { return Float(At(column)); }
  TDateTime Date(std::string_view column) const { return Date(At(column)); }
  TDateTime DateAndTime(std::string_view column) const { return DateAndTime(At(column)); }

  std::string Text(const Column& column) const;
  bool Empty(const Column& column) const;
  std::int32_t Whole(const Column& column) const;
  std::int64_t LongWhole(const Column& column) const;
  // Money and float columns as stored (null is 0); text columns parsed.
  Currency Number(const Column& column) const;
  double Float(const Column& column) const;
  // Date columns as stored; text columns parsed as a date, a time of day, or a
  // date and time.
  TDateTime Date(const Column& column) const;
  TDateTime DateAndTime(const Column& column) const;
  TDateTime Time(std::string_view column) const;
  // The date of one column and the time of another.
  TDateTime DateWithTime(std::string_view dateColumn, std::string_view timeColumn) const;

  MemTable& Table() const { return *table_; }

 private:
  [[noreturn]] void Fail(std::string_view column, std::string_view text,
                         std::string_view what) const;

  MemTable* table_;
  TDateTime now_;
};

}  // namespace velnor::assembly
