#pragma once

// Code tables: each row pairs a value of an enumeration with the code the
// layouts carry for it. Both directions scan the whole table and the last equal
// row wins. Text to value ignores letter case but nothing else (blanks count);
// a text no row has gives ok false and the value of the table's first row. A
// value no row has gives the empty text. Neither direction raises.
//
// A table is a std::array of rows with a `value` member; rows with several
// texts (written code, read code, description ...) name the column to use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/string_basics.h"

namespace velnor {

// Stored by three enumerations for an absent element; converts to and from the
// empty code. Their fields must be able to hold it, so every code enumeration
// has a one-byte underlying type.
inline constexpr std::uint8_t kAbsentOrdinal = 255;
template <typename E>
inline constexpr E kAbsentValue = static_cast<E>(kAbsentOrdinal);

template <typename E>
struct CodeEntry {
  E value;
  std::string_view code;
};

template <typename E, std::size_t N>
using CodeTable = std::array<CodeEntry<E>, N>;

// A row with the text printed for the value besides its code.
template <typename E>
struct LabelledCodeEntry {
  E value;
  std::string_view code;
  std::string_view label;
};

// The table pairing ordinal i with codes[i], for enumerations declared in the
// order of their codes.
template <typename E, std::size_t N>
constexpr CodeTable<E, N> CodeTableInDeclarationOrder(
    const std::array<std::string_view, N>& codes) {
  CodeTable<E, N> table{};
  for (std::size_t i = 0; i < N; ++i) table[i] = {static_cast<E>(i), codes[i]};
  return table;
}

// text::SameText, with plain ASCII compared in place: a byte above 0x7F
// before the first difference leaves the answer to text::SameText.
inline bool SameCode(std::string_view text, std::string_view code) {
  if (text.size() != code.size()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char x = text[i];
    const char y = code[i];
    if (((x | y) & 0x80) != 0) return text::SameText(text, code);
    if (x != y && upper(x) != upper(y)) return false;
  }
  return true;
}

// The last equal row wins: the rows are searched from the end.
template <typename Row, std::size_t N>
auto StrToEnumValue(bool& ok, std::string_view text, const std::array<Row, N>& table,
                    std::string_view Row::*column = &Row::code) {
  static_assert(N > 0, "a code table needs at least one row");
  for (std::size_t i = N; i-- > 0;) {
    if (SameCode(text, table[i].*column)) {
      ok = true;
      return table[i].value;
    }
  }
  ok = false;
  return table.front().value;
}

template <typename Row, std::size_t N>
std::string EnumValueToStr(decltype(Row::value) value, const std::array<Row, N>& table,
                           std::string_view Row::*column = &Row::code) {
  std::string_view text;
  for (const Row& row : table) {
    if (row.value == value) text = row.*column;
  }
  return std::string(text);
}

// True when row i holds the value of ordinal i: guards tables that must follow
// the declaration order of their enumeration.
template <typename Row, std::size_t N>
constexpr bool RowsFollowDeclarationOrder(const std::array<Row, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].value) != i) return false;
  }
  return true;
}

}  // namespace velnor
