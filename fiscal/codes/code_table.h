#pragma once

// Code tables: each row pairs a value of an enumeration with the code the
// layouts carry for it. Both directions scan the whole table and the last equal
// row wins. Text to value ignores letter case but nothing else (blanks count);
// a text no row has gives ok false and the value of the table's first row. A
// value no row has gives the empty text. Neither direction raises.
//
// A table is a std::array of rows with a `value` member and its `code`; a
// table whose two directions differ has a `written` and a `read` column
// instead. Other columns (a description ...) are read by naming them.
//
// Each header of code tables writes its values once, one row each, in a .def
// file of its own:
//   CODE_TABLE(Enum, table, directions[, first])       rows of a value and its code
//   DESCRIBED_CODE_TABLE(Enum, table, directions[, first])
//                                  the same with a description: Enum##ToDescription
//   CODE_TABLE_OF(Enum, table, Row, directions[, first])
//                                  rows of the header's struct Row, its columns in order
//     CODE_VALUE(Enum, name, code[, columns...])  declares `name`, the next ordinal, and its row
//     CODE_NAMED(Enum, name)                      the same with the identifier `name` as its code
//     CODE_ALIAS(Enum, name, code[, columns...])  one more row of a value declared by its CODE_VALUE
//     CODE_ABSENT(Enum[, columns...])             the absent ordinal 255 and the empty code
//   CODE_TABLE_END(Enum)
// `directions` is ReadWrite, ReadOnly, WriteOnly or None: the conversions
// <Enum>ToStr and StrTo<Enum> made. The rows make the table in their order;
// `first` names the value whose row heads it (a text no row has reads as it).
// The header includes code_enums.inc for the enumerations, then
// code_tables.inc for the tables and conversions, with VELNOR_CODE_ROWS naming
// its .def file; the tests check every conversion from the same rows.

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

// The code a row is written with, and the code it is read from.
template <typename Row>
constexpr std::string_view WrittenCode(const Row& row) {
  if constexpr (requires { row.written; }) {
    return row.written;
  } else {
    return row.code;
  }
}
template <typename Row>
constexpr std::string_view ReadCode(const Row& row) {
  if constexpr (requires { row.read; }) {
    return row.read;
  } else {
    return row.code;
  }
}

// The last equal row wins: the rows are searched from the end. `code` gives
// the text of a row.
template <typename Row, std::size_t N, typename Code>
auto StrToEnumValueBy(bool& ok, std::string_view text, const std::array<Row, N>& table, Code code) {
  static_assert(N > 0, "a code table needs at least one row");
  for (std::size_t i = N; i-- > 0;) {
    if (SameCode(text, code(table[i]))) {
      ok = true;
      return table[i].value;
    }
  }
  ok = false;
  return table.front().value;
}

template <typename Row, std::size_t N, typename Code>
std::string EnumValueToStrBy(decltype(Row::value) value, const std::array<Row, N>& table, Code code) {
  std::string_view text;
  for (const Row& row : table) {
    if (row.value == value) text = code(row);
  }
  return std::string(text);
}

// The conversions of a table: its read code, its written code.
template <typename Row, std::size_t N>
auto StrToEnumValue(bool& ok, std::string_view text, const std::array<Row, N>& table) {
  return StrToEnumValueBy(ok, text, table, [](const Row& row) { return ReadCode(row); });
}
template <typename Row, std::size_t N>
std::string EnumValueToStr(decltype(Row::value) value, const std::array<Row, N>& table) {
  return EnumValueToStrBy(value, table, [](const Row& row) { return WrittenCode(row); });
}

// The same by a column named (a description, a group ...).
template <typename Row, std::size_t N>
auto StrToEnumValue(bool& ok, std::string_view text, const std::array<Row, N>& table,
                    std::string_view Row::*column) {
  return StrToEnumValueBy(ok, text, table, [column](const Row& row) { return row.*column; });
}
template <typename Row, std::size_t N>
std::string EnumValueToStr(decltype(Row::value) value, const std::array<Row, N>& table,
                           std::string_view Row::*column) {
  return EnumValueToStrBy(value, table, [column](const Row& row) { return row.*column; });
}

// Some values with the codes `table` writes for them: the table of the values
// one field or one kind of document accepts, its codes the general table's.
// A value the table lacks stops the compilation.
template <typename Row, std::size_t N, std::size_t M>
constexpr auto CodesOf(const std::array<Row, N>& table, const std::array<decltype(Row::value), M>& values) {
  std::array<CodeEntry<decltype(Row::value)>, M> rows{};
  for (std::size_t i = 0; i < M; ++i) {
    bool found = false;
    for (const Row& row : table) {
      if (row.value != values[i]) continue;
      rows[i] = {values[i], WrittenCode(row)};
      found = true;
    }
    if (!found) throw "a value without a row in its table";
  }
  return rows;
}

// The code `table` reads as `value`, its last row's; a value without a row
// stops a compilation that asks for it as a constant.
template <typename Row, std::size_t N>
constexpr std::string_view ReadCodeOf(const std::array<Row, N>& table, decltype(Row::value) value) {
  for (std::size_t i = N; i-- > 0;)
    if (table[i].value == value) return ReadCode(table[i]);
  throw "a value without a row in its table";
}

// The rows of a .def file as its table: unchanged, or with the first row of
// `first` moved to the head and the others in their order.
template <typename E>
struct HeadRowOf {
  bool moves;
  E first;
  template <typename Row, std::size_t N>
  constexpr std::array<Row, N> operator()(std::array<Row, N> rows) const {
    for (std::size_t i = 0; moves && i < N; ++i) {
      if (rows[i].value != first) continue;
      const Row head = rows[i];
      for (std::size_t j = i; j > 0; --j) rows[j] = rows[j - 1];
      rows[0] = head;
      break;
    }
    return rows;
  }
};
template <typename E>
constexpr HeadRowOf<E> HeadRow() {
  return {false, E{}};
}
template <typename E>
constexpr HeadRowOf<E> HeadRow(E first) {
  return {true, first};
}

// The order checks of tables written by hand.
// True when row i holds the value of ordinal i, a last row of the absent value
// aside: the table follows the declaration order of its enumeration.
template <typename Row, std::size_t N>
constexpr bool RowsFollowDeclarationOrder(const std::array<Row, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    const auto ordinal = static_cast<std::size_t>(table[i].value);
    if (ordinal != i && !(ordinal == kAbsentOrdinal && i + 1 == N)) return false;
  }
  return true;
}
// True when row i holds the value of ordinal ordinals[i]: the order of a
// table whose rows do not follow the declaration order of their enumeration.
template <typename Row, std::size_t N>
constexpr bool RowsHoldOrdinals(const std::array<Row, N>& table, const std::array<int, N>& ordinals) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<int>(table[i].value) != ordinals[i]) return false;
  }
  return true;
}

// True when every ordinal below `declared` has a row and no row holds another
// value but the absent one.
template <typename Row, std::size_t N>
constexpr bool RowsCoverDeclaredValues(const std::array<Row, N>& table, std::size_t declared) {
  for (std::size_t ordinal = 0; ordinal < declared; ++ordinal) {
    bool found = false;
    for (const Row& row : table) found = found || static_cast<std::size_t>(row.value) == ordinal;
    if (!found) return false;
  }
  for (const Row& row : table) {
    const auto ordinal = static_cast<std::size_t>(row.value);
    if (ordinal >= declared && ordinal != kAbsentOrdinal) return false;
  }
  return true;
}

}  // namespace velnor

// The conversions of a table of a .def file.
#define VELNOR_CODE_TO_STR(Enum, table) \
  inline std::string Enum##ToStr(Enum value) { return ::velnor::EnumValueToStr(value, table); }
#define VELNOR_STR_TO_CODE(Enum, table)                               \
  inline Enum StrTo##Enum(bool& ok, std::string_view s) {             \
    return ::velnor::StrToEnumValue(ok, s, table);                    \
  }
#define VELNOR_CODE_CONVERSIONS_ReadWrite(Enum, table) \
  VELNOR_CODE_TO_STR(Enum, table)                     \
  VELNOR_STR_TO_CODE(Enum, table)
#define VELNOR_CODE_CONVERSIONS_ReadOnly(Enum, table) VELNOR_STR_TO_CODE(Enum, table)
#define VELNOR_CODE_CONVERSIONS_WriteOnly(Enum, table) VELNOR_CODE_TO_STR(Enum, table)
#define VELNOR_CODE_CONVERSIONS_None(Enum, table)
#define VELNOR_CODE_DESCRIPTION(Enum, table)                                              \
  inline std::string Enum##ToDescription(Enum value) {                                    \
    return ::velnor::EnumValueToStr(value, table, &::velnor::LabelledCodeEntry<Enum>::label); \
  }
