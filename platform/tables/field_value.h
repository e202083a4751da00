#pragma once

// Field types and values of the in-memory tables. A value is null, text, an
// integer, a float, money, a date or a boolean; null is distinct from 0 and from "".

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/format_settings.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

enum class FieldType { String, Memo, Integer, Float, Currency, Date, Boolean };

// A date (days since 1899-12-30), kept apart from a plain float.
struct DateValue {
  TDateTime days = 0;
  auto operator<=>(const DateValue&) const = default;
};

using TableValue =
    std::variant<std::monostate, std::string, std::int32_t, double, Currency, DateValue, bool>;

inline bool IsNull(const TableValue& v) { return std::holds_alternative<std::monostate>(v); }

// The size of a String field declared without one.
inline constexpr int kDefaultStringSize = 20;

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;  // characters of a String field

  // Fields the tables carry beyond their published structure (links kept for the
  // program's own use) have names that begin with "_".
  bool Hidden() const { return !name.empty() && name[0] == '_'; }
};

// Field definitions by type; a String without a size has the default size.
inline FieldDef StringField(std::string name, int size = kDefaultStringSize) {
  return {std::move(name), FieldType::String, size};
}
inline FieldDef MemoField(std::string name) { return {std::move(name), FieldType::Memo, 0}; }
inline FieldDef IntegerField(std::string name) { return {std::move(name), FieldType::Integer, 0}; }
inline FieldDef FloatField(std::string name) { return {std::move(name), FieldType::Float, 0}; }
inline FieldDef CurrencyField(std::string name) {
  return {std::move(name), FieldType::Currency, 0};
}
inline FieldDef DateField(std::string name) { return {std::move(name), FieldType::Date, 0}; }
inline FieldDef BooleanField(std::string name) { return {std::move(name), FieldType::Boolean, 0}; }

// `value` as the field stores it: texts cut to a String field's size in
// characters, numbers and dates converted, from and to text in the format `fs`.
// Empty text makes a non-text field null. A text that does not convert raises
// the platform's conversion error ("'x' não é um valor numérico válido para o
// campo 'F'", ...).
TableValue ConvertForField(const FieldDef& field, TableValue value, const TFormatSettings& fs);

// A text as a String or Memo field stores it: cut to a String field's size in
// characters (ConvertForField's rule for texts).
std::string TextForField(const FieldDef& field, std::string_view text);

// The stored value read as each type; null reads as "", 0, false. Texts are
// read and written in the format `fs`. A conversion that cannot be made raises
// EDatabaseError (EConvertError for a bad date text).
std::string ValueAsString(const FieldDef& field, const TableValue& value, const TFormatSettings& fs);
std::int32_t ValueAsInteger(const FieldDef& field, const TableValue& value,
                            const TFormatSettings& fs);
double ValueAsFloat(const FieldDef& field, const TableValue& value, const TFormatSettings& fs);
Currency ValueAsCurrency(const FieldDef& field, const TableValue& value, const TFormatSettings& fs);
TDateTime ValueAsDateTime(const FieldDef& field, const TableValue& value,
                          const TFormatSettings& fs);
bool ValueAsBoolean(const FieldDef& field, const TableValue& value);

// Order of two values of one field: null first, texts by code point, numbers by
// value, false before true. Negative, zero or positive.
int CompareFieldValues(const TableValue& a, const TableValue& b);

// Money as the platform prints it: the shortest decimal form, no trailing zeros.
std::string CurrencyToText(Currency value, char decimalSeparator);

}  // namespace velnor
