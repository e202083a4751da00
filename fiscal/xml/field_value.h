#pragma once

// A tagged value that carries one field into the XML element writer and out of
// the XML reader: text, whole number, floating-point number, money, date-time or
// Boolean. An empty value converts to the empty text, 0, the zero date-time and
// false.

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

class FieldValue {
 public:
  enum class Kind : std::uint8_t { Empty, Text, Integer, Double, Money, DateTime, Boolean };

  FieldValue() = default;
  FieldValue(const char* text) : value_(std::string(text)) {}
  FieldValue(std::string text) : value_(std::move(text)) {}
  FieldValue(std::string_view text) : value_(std::string(text)) {}
  FieldValue(bool value) : value_(value) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  FieldValue(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        value_ = static_cast<double>(value);
        return;
      }
    }
    value_ = static_cast<std::int64_t>(value);
  }
  template <std::floating_point T>
  FieldValue(T value) : value_(static_cast<double>(value)) {}
  FieldValue(Currency value) : value_(value) {}
  // TDateTime is a double: a date-time is tagged as such explicitly.
  static FieldValue FromDateTime(TDateTime value);

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsEmpty() const { return kind() == Kind::Empty; }
  // The text of a Text value, without a copy; null for the other kinds.
  const std::string* StoredText() const { return std::get_if<std::string>(&value_); }

  // Numbers with "." and no grouping, money without trailing decimal zeros,
  // date-times as "yyyy-mm-dd" and " hh:nn:ss" when the time is not midnight,
  // Booleans as "True" / "False".
  std::string AsText() const&;
  // The same, a Text value's string moved out.
  std::string AsText() &&;

  // False when the value is not a whole number in range (text: sign and digits,
  // blanks around them allowed).
  bool TryAsInt64(std::int64_t& out) const;
  // False when the value is not a finite number (text: either "," or "." as the
  // decimal separator, the last one counting).
  bool TryAsDouble(double& out) const;
  bool TryAsCurrency(Currency& out) const;

  // These raise EConvertError when the value does not convert.
  std::int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  // Numbers are taken as day counts; text is read with the process's date format.
  TDateTime AsDateTime() const;
  // Numbers are true when not 0; text is "true" / "false" in any case, or a number.
  bool AsBool() const;

 private:
  struct DateTimeBox {
    TDateTime value;
  };
  // The order follows Kind.
  std::variant<std::monostate, std::string, std::int64_t, double, Currency, DateTimeBox, bool>
      value_;
};

}  // namespace velnor
