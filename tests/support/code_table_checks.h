#pragma once

// A check of a code table against its pair of conversions, for the code tables' tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "fiscal/codes/code_table.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor::test {

// Checks one code table against its conversion pair, row by row:
// - every declared value (ordinals 0 .. declared-1) has a row, and no row holds
//   another value but the absent ordinal 255;
// - each row's code read (ReadCode) reads back, in upper and in lower case, as
//   the value of the last row with that code;
// - a value with one row writes that row's code (WrittenCode), and every
//   value's written code reads back as the value of the last row read with it;
// - the code with a blank in front, and an unknown text, give ok false and the
//   first row's value.
// `toStr` is null for tables with the reading direction only, `strTo` for
// those with the writing direction only.
template <typename Row, std::size_t N, typename E = decltype(Row::value)>
void CheckCodeTable(const char* name, const std::array<Row, N>& table, std::size_t declared,
                    std::type_identity_t<std::string (*)(E)> toStr,
                    std::type_identity_t<E (*)(bool&, std::string_view)> strTo) {
  SCOPED_TRACE(name);
  std::set<std::size_t> ordinals;
  for (const Row& row : table) ordinals.insert(static_cast<std::size_t>(row.value));
  for (std::size_t i = 0; i < declared; ++i) EXPECT_TRUE(ordinals.count(i)) << "ordinal " << i;
  for (std::size_t o : ordinals) EXPECT_TRUE(o < declared || o == kAbsentOrdinal) << o;

  const auto lastWithCode = [&](std::string_view code) {
    E value = table.front().value;
    for (const Row& r : table) {
      if (text::SameText(ReadCode(r), code)) value = r.value;
    }
    return value;
  };

  for (const Row& row : table) {
    const std::string code(ReadCode(row));
    SCOPED_TRACE("code \"" + code + "\"");
    if (strTo != nullptr) {
      for (const std::string& text : {code, text::LowerCase(code), text::UpperCase(code)}) {
        bool ok = false;
        EXPECT_EQ(strTo(ok, text), lastWithCode(code)) << text;
        EXPECT_TRUE(ok) << text;
      }
      bool ok = true;
      EXPECT_EQ(strTo(ok, " " + code), table.front().value);
      EXPECT_FALSE(ok);
    }

    if (toStr == nullptr) continue;
    const auto rowsOfValue = std::count_if(table.begin(), table.end(),
                                           [&](const Row& r) { return r.value == row.value; });
    if (rowsOfValue == 1) {
      EXPECT_EQ(toStr(row.value), WrittenCode(row));
    }
    if (strTo == nullptr) continue;
    bool ok = false;
    EXPECT_EQ(strTo(ok, toStr(row.value)), lastWithCode(toStr(row.value)));
    EXPECT_TRUE(ok);
  }

  if (strTo != nullptr) {
    bool ok = true;
    EXPECT_EQ(strTo(ok, "?"), table.front().value);
    EXPECT_FALSE(ok);
  }
  if (toStr != nullptr) {
    EXPECT_EQ(toStr(static_cast<E>(declared)), "");  // past the declared values
  }
}

// A line of a .def file of code tables as a check of that table: define
// VELNOR_CODE_TABLE as VELNOR_CHECK_CODE_TABLE and include the file.
#define VELNOR_CHECK_CODE_TABLE(Enum, table, declared, directions) \
  ::velnor::test::CheckCodeTable<>(#Enum, table, declared, VELNOR_TO_STR_##directions(Enum),            \
                                   VELNOR_STR_TO_##directions(Enum));
#define VELNOR_TO_STR_ReadWrite(Enum) &Enum##ToStr
#define VELNOR_TO_STR_WriteOnly(Enum) &Enum##ToStr
#define VELNOR_TO_STR_ReadOnly(Enum) nullptr
#define VELNOR_STR_TO_ReadWrite(Enum) &StrTo##Enum
#define VELNOR_STR_TO_ReadOnly(Enum) &StrTo##Enum
#define VELNOR_STR_TO_WriteOnly(Enum) nullptr

}  // namespace velnor::test
