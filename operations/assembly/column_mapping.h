#pragma once

// Mapping tables of the assembly: each row names a staging column, how it is
// converted, whether an empty column is skipped, and the model field it fills.
// Code columns map through tables of exact texts; position columns take their
// whole number as the ordinal of an enumeration.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "fiscal/codes/code_table.h"
#include "operations/assembly/staged_row.h"
#include "platform/base/errors.h"

namespace velnor::assembly {

enum class When { Always, NotEmpty };
enum class Conversion { Text, Whole, Number, Float, Date, DateAndTime };

template <typename M>
struct ColumnMapping {
  std::string_view column;
  Conversion conversion;
  When when;
  std::variant<std::string& (*)(M&), std::int32_t& (*)(M&), Currency& (*)(M&), double& (*)(M&),
               std::int64_t& (*)(M&)>
      target;
};

// Row builders, one per conversion, so that a row's conversion and target type agree.
template <typename M>
struct MappingsOf {
  using Row = ColumnMapping<M>;
  static Row Text(std::string_view c, std::string& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Text, w, t};
  }
  static Row Whole(std::string_view c, std::int32_t& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Whole, w, t};
  }
  static Row Whole(std::string_view c, std::int64_t& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Whole, w, t};
  }
  static Row Number(std::string_view c, Currency& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Number, w, t};
  }
  static Row Float(std::string_view c, double& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Float, w, t};
  }
  static Row Date(std::string_view c, double& (*t)(M&), When w = When::Always) {
    return {c, Conversion::Date, w, t};
  }
  static Row DateAndTime(std::string_view c, double& (*t)(M&), When w = When::Always) {
    return {c, Conversion::DateAndTime, w, t};
  }
};

// Fills `model` from the row, table row by table row.
template <typename M>
void ApplyMappings(const StagedRow& row, M& model, std::span<const ColumnMapping<M>> table) {
  for (const ColumnMapping<M>& m : table) {
    const StagedRow::Column column = row.At(m.column);
    if (m.when == When::NotEmpty && row.Empty(column)) continue;
    switch (m.conversion) {
      case Conversion::Text:
        std::get<0>(m.target)(model) = row.Text(column);
        break;
      case Conversion::Whole:
        if (const auto* wide = std::get_if<4>(&m.target))
          (*wide)(model) = row.LongWhole(column);
        else
          std::get<1>(m.target)(model) = row.Whole(column);
        break;
      case Conversion::Number:
        std::get<2>(m.target)(model) = row.Number(column);
        break;
      case Conversion::Float:
        std::get<3>(m.target)(model) = row.Float(column);
        break;
      case Conversion::Date:
        std::get<3>(m.target)(model) = row.Date(column);
        break;
      case Conversion::DateAndTime:
        std::get<3>(m.target)(model) = row.DateAndTime(column);
        break;
    }
  }
}

template <typename M, std::size_t N>
void ApplyMappings(const StagedRow& row, M& model, const std::array<ColumnMapping<M>, N>& table) {
  ApplyMappings(row, model, std::span<const ColumnMapping<M>>(table));
}

// The first N rows of a code table, for a column that takes only the codes
// that open it.
template <std::size_t N, typename E, std::size_t M>
constexpr std::array<CodeEntry<E>, N> FirstRows(const std::array<CodeEntry<E>, M>& table) {
  static_assert(N <= M, "more rows than the table has");
  std::array<CodeEntry<E>, N> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = table[i];
  return rows;
}

// The value a code table lists for `code`, compared as exact text; null when
// the table does not list it.
template <typename E, std::size_t N>
const E* FindCode(std::string_view code, const std::array<CodeEntry<E>, N>& table) {
  for (const CodeEntry<E>& entry : table)
    if (entry.code == code) return &entry.value;
  return nullptr;
}

// The listed value of the column's text; an unlisted text leaves the target.
template <typename E, std::size_t N>
void MapCode(const StagedRow& row, std::string_view column,
             const std::array<CodeEntry<E>, N>& table, E& target) {
  if (const E* value = FindCode(row.Text(column), table)) target = *value;
}

// The listed value of the column's text, `otherwise` for any other text.
template <typename E, std::size_t N>
void MapCode(const StagedRow& row, std::string_view column,
             const std::array<CodeEntry<E>, N>& table, E& target, E otherwise) {
  const E* value = FindCode(row.Text(column), table);
  target = value != nullptr ? *value : otherwise;
}

// The error of a code that has no place in its enumeration.
[[noreturn]] inline void RaiseCodeOutOfRange(const StagedRow& row, std::string_view column,
                                             const std::string& text, int first, int last) {
  throw EConvertError("Valor '" + text + "' inválido no campo " + row.Table().TableName() + "." +
                      std::string(column) + ": são aceitos os valores de " +
                      std::to_string(first) + " a " + std::to_string(last) + ".");
}

// The column's whole number minus `offset` taken as an ordinal of E, which has
// `count` values.
template <typename E>
E PositionOf(const StagedRow& row, std::string_view column, int count, int offset = 0) {
  const std::int32_t number = row.Whole(column);
  if (number < offset || number - offset >= count)
    RaiseCodeOutOfRange(row, column, row.Text(column), offset, offset + count - 1);
  return static_cast<E>(number - offset);
}

}  // namespace velnor::assembly
