#pragma once

// Checks of the code tables against the rows of their .def files, for the code
// tables' tests: define VELNOR_CODE_ROWS as the .def file and include
// tests/support/code_row_checks.inc inside a test, with a CodeRowsTally named
// `tally` in scope, for each file.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fiscal/codes/code_table.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor::test {

// What the checks went over, file by file: tables, rows, tables without rows.
class CodeRowsTally {
 public:
  void Begin(const char* file) { files_.push_back({file}); }
  void Add(std::size_t rows) {
    ++files_.back().tables;
    files_.back().rows += rows;
    if (rows == 0) ++files_.back().emptyTables;
  }
  // Every file went over tables, each with rows; the figures go to the
  // test's record.
  void ExpectRowsOfEveryTable() const {
    std::size_t tables = 0;
    std::size_t rows = 0;
    EXPECT_FALSE(files_.empty());
    for (const File& file : files_) {
      EXPECT_GT(file.tables, 0u) << file.name;
      EXPECT_EQ(file.emptyTables, 0u) << file.name;
      tables += file.tables;
      rows += file.rows;
    }
    ::testing::Test::RecordProperty("tables", static_cast<int>(tables));
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows));
  }

 private:
  struct File {
    const char* name;
    std::size_t tables = 0;
    std::size_t rows = 0;
    std::size_t emptyTables = 0;
  };
  std::vector<File> files_;
};

// One table of a .def file: its rows as the file gives them, checked against
// the header's table and conversions when the table's lines end.
// - the table holds the rows of the file, the one `first` names (else the
//   first line's) at its head;
// - each value declared comes next in its enumeration;
// - each row's code read, as written and in either letter case, reads as the
//   value of the last row with that code, with ok true;
// - each value writes the code of its last row, and that code reads back as
//   the value of the last row read with it;
// - a description, where the table has one, is the row's; other columns are
//   checked by `columns`;
// - the code with a blank in front, and an unknown text, read as the head's
//   value with ok false; the ordinal past the declared values writes and
//   describes as the empty text.
// `toStr`, `strTo` and `describe` are null where the table has no such
// conversion.
template <typename Row>
class CodeRowsCheck {
 public:
  using E = decltype(Row::value);
  using ToStr = std::string (*)(E);
  using StrTo = E (*)(bool&, std::string_view);

  CodeRowsCheck(const char* name, std::span<const Row> table, ToStr toStr, StrTo strTo,
                ToStr describe = nullptr, std::optional<E> first = std::nullopt)
      : name_(name), table_(table), toStr_(toStr), strTo_(strTo), describe_(describe), first_(first) {}

  void Value(const Row& row) {
    EXPECT_EQ(static_cast<std::size_t>(row.value), declared_) << name_ << ": a value out of its row's place";
    ++declared_;
    rows_.push_back(row);
  }
  void Alias(const Row& row) { rows_.push_back(row); }

  std::function<void(const Row&)> columns;

  void Run(CodeRowsTally& tally) {
    SCOPED_TRACE(name_);
    tally.Add(rows_.size());
    if (rows_.empty()) {
      ADD_FAILURE() << "no rows";
      return;
    }
    CheckTableHoldsRows();
    for (const Row& row : rows_) CheckRow(row);
    CheckOutside();
  }

 private:
  E Head() const { return first_.value_or(rows_.front().value); }

  E LastReadAs(std::string_view code) const {
    std::optional<E> value;
    for (const Row& r : rows_) {
      if (text::SameText(ReadCode(r), code)) value = r.value;
    }
    return value.value_or(Head());
  }
  const Row& LastOf(E value) const {
    const Row* last = nullptr;
    for (const Row& r : rows_) {
      if (r.value == value) last = &r;
    }
    return *last;
  }

  void CheckTableHoldsRows() const {
    ASSERT_EQ(table_.size(), rows_.size());
    EXPECT_EQ(table_.front().value, Head()) << "the head row";
    for (const Row& row : rows_) {
      std::size_t same = 0;
      std::size_t held = 0;
      for (const Row& r : rows_) same += Same(r, row);
      for (const Row& r : table_) held += Same(r, row);
      EXPECT_EQ(held, same) << "row of ordinal " << static_cast<int>(row.value) << ", code \""
                            << ReadCode(row) << '"';
    }
  }
  static bool Same(const Row& a, const Row& b) {
    return a.value == b.value && ReadCode(a) == ReadCode(b) && WrittenCode(a) == WrittenCode(b);
  }

  void CheckRow(const Row& row) const {
    const std::string code(ReadCode(row));
    SCOPED_TRACE("ordinal " + std::to_string(static_cast<int>(row.value)) + ", code \"" + code + "\"");
    if (strTo_ != nullptr) {
      for (const std::string& text : {code, text::LowerCase(code), text::UpperCase(code)}) {
        bool ok = false;
        EXPECT_EQ(strTo_(ok, text), LastReadAs(code)) << text;
        EXPECT_TRUE(ok) << text;
      }
      bool ok = true;
      EXPECT_EQ(strTo_(ok, " " + code), Head());
      EXPECT_FALSE(ok);
    }
    const Row& last = LastOf(row.value);
    if (toStr_ != nullptr) {
      const std::string written = toStr_(row.value);
      EXPECT_EQ(written, WrittenCode(last));
      if (strTo_ != nullptr) {
        bool ok = false;
        EXPECT_EQ(strTo_(ok, written), LastReadAs(written));
        EXPECT_TRUE(ok);
      }
    }
    if constexpr (requires { last.label; }) {
      if (describe_ != nullptr) {
        EXPECT_EQ(describe_(row.value), last.label);
      }
    }
    if (columns) columns(last);
  }

  void CheckOutside() const {
    if (strTo_ != nullptr) {
      bool ok = true;
      EXPECT_EQ(strTo_(ok, "?"), Head());
      EXPECT_FALSE(ok);
    }
    const auto past = static_cast<E>(declared_);
    if (toStr_ != nullptr) {
      EXPECT_EQ(toStr_(past), "") << "past the declared values";
    }
    if (describe_ != nullptr) {
      EXPECT_EQ(describe_(past), "") << "past the declared values";
    }
  }

  const char* name_;
  std::span<const Row> table_;
  ToStr toStr_;
  StrTo strTo_;
  ToStr describe_;
  std::optional<E> first_;
  std::vector<Row> rows_;
  std::size_t declared_ = 0;
};

// The conversions a line's directions make, null where there is none.
#define VELNOR_TO_STR_ReadWrite(Enum) &Enum##ToStr
#define VELNOR_TO_STR_WriteOnly(Enum) &Enum##ToStr
#define VELNOR_TO_STR_ReadOnly(Enum) nullptr
#define VELNOR_TO_STR_None(Enum) nullptr
#define VELNOR_STR_TO_ReadWrite(Enum) &StrTo##Enum
#define VELNOR_STR_TO_ReadOnly(Enum) &StrTo##Enum
#define VELNOR_STR_TO_WriteOnly(Enum) nullptr
#define VELNOR_STR_TO_None(Enum) nullptr

}  // namespace velnor::test
