/*
 * Converts table values between types: a value entering a field is turned into the field's type,
 * and a held value is read back as text, number, money, date or boolean. ConvertForField picks a
 * From function by the type the value has, and that function then switches on the field's type;
 * numbers, and some money and dates, end in FromNumber, which checks ranges. The readers go by the
 * type the value holds and use the field only for its name in messages. Null is stored as null and
 * reads as empty text, zero or false. No state is kept between calls, and what cannot be converted
 * throws.
 */
#include "platform/tables/field_value.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/time/date_time_reading.h"

namespace velnor {
namespace {

// Serves both Float and Currency fields when text is stored. The ValueAs readers of numbers throw
// EConvertError with the same words instead, so storing and reading differ in exception type.
[[noreturn]] void RaiseInvalidFloat(std::string_view text, const FieldDef& field) {
  throw EDatabaseError("'" + std::string(text) + "' não é um valor numérico válido para o campo '" +
                       field.name + "'");
}

[[noreturn]] void RaiseInvalidInteger(std::string_view text, const FieldDef& field) {
  throw EDatabaseError("'" + std::string(text) + "' não é um valor numérico válido para o campo '" +
                       field.name + "'");
}

[[noreturn]] void RaiseInvalidBoolean(std::string_view text, const FieldDef& field) {
  throw EDatabaseError("'" + std::string(text) + "' não é um valor lógico válido para o campo '" +
                       field.name + "'");
}

// Names no field and is an EConvertError both when text is stored and when it is read, unlike the
// number and boolean messages for storing, which are EDatabaseError.
[[noreturn]] void RaiseInvalidDate(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' não é uma data válida");
}

// Has no default case, so a compiler that checks switches can point out a field type added without
// a name here.
const char* TypeName(FieldType type) {
  switch (type) {
    case FieldType::String: return "texto";
    case FieldType::Memo: return "memo";
    case FieldType::Integer: return "inteiro";
    case FieldType::Float: return "número";
    case FieldType::Currency: return "valor monetário";
    case FieldType::Date: return "data";
    case FieldType::Boolean: return "lógico";
  }
  return "";
}

[[noreturn]] void RaiseCannotStore(const FieldDef& field, const char* what) {
  throw EDatabaseError("O campo '" + field.name + "' (" + TypeName(field.type) +
                       ") não aceita " + what);
}

[[noreturn]] void RaiseCannotRead(const FieldDef& field, const char* as) {
  throw EDatabaseError("O campo '" + field.name + "' não pode ser lido como " + as);
}

// A text of no more bytes than the field's size has no more characters either.
bool LongerThanField(const FieldDef& field, std::string_view text) {
  // A negative size turns into a huge number here, but it is not used: the test of field.size > 0
  // comes first. Characters are counted only when the bytes exceed the size: with size 5, "ação"
  // has 6 bytes but 4 characters, so it is not too long.
  const auto size = static_cast<std::size_t>(field.size);
  return field.type == FieldType::String && field.size > 0 && text.size() > size &&
         text::CharCount(text) > size;
}

// The cut is silent, with no error to the caller. Memo fields and String fields with a size of
// zero or less keep the whole text.
std::string CutToSize(const FieldDef& field, std::string text) {
  if (LongerThanField(field, text))
    text = std::string(text::LeftChars(text, static_cast<std::size_t>(field.size)));
  return text;
}

// The limit itself is refused, and so are infinities and NaN. Callers test this before
// Currency::FromDouble.
bool InCurrencyRange(double value) {
  return std::isfinite(value) && std::fabs(value) < Currency::kMaxMagnitude;
}

// What rounds (halves away from zero) into a 32-bit integer.
bool InIntegerRange(double value) {
  // The halves match llround: 2147483647.4 passes and rounds to 2147483647, while 2147483647.5
  // would round to 2147483648 and is refused. Likewise -2147483648.5 is refused. A double holds
  // these halves exactly.
  return std::isfinite(value) && value > std::numeric_limits<std::int32_t>::min() - 0.5 &&
         value < std::numeric_limits<std::int32_t>::max() + 0.5;
}

// Money from text with the table's decimal separator.
bool TextToCurrency(std::string_view text, Currency& out, const TFormatSettings& fs) {
  return TryTextToCurrency(text, fs.DecimalSeparator, out);
}

// A whole number of days is written as a date alone; a fraction, as in 45000.5, brings the time of
// day in too.
std::string DateText(TDateTime days, const TFormatSettings& fs) {
  if (days != std::trunc(days)) return DateTimeToStr(days, fs);
  return FormatDateTime(fs.ShortDateFormat, days);
}

TableValue FromText(const FieldDef& field, std::string text, const TFormatSettings& fs) {
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return CutToSize(field, std::move(text));
    default:
      break;
  }
  // Empty text clears a number, date or boolean field to null. String and Memo fields have
  // returned above, so they keep an empty text as a value distinct from null.
  if (text.empty()) return std::monostate{};
  switch (field.type) {
    case FieldType::Integer: {
      int value = 0;
      if (!TryStrToInt(text, value)) RaiseInvalidInteger(text, field);
      return std::int32_t{value};
    }
    case FieldType::Float: {
      double value = 0;
      if (!TryTextToFloat(text, value, fs)) RaiseInvalidFloat(text, field);
      return value;
    }
    case FieldType::Currency: {
      Currency value;
      if (!TextToCurrency(text, value, fs)) RaiseInvalidFloat(text, field);
      return value;
    }
    case FieldType::Date: {
      TDateTime value = 0;
      if (!TryStrToDate(text, value, fs)) RaiseInvalidDate(text);
      return DateValue{value};
    }
    case FieldType::Boolean:
      // Text such as "1" or "0" is refused here, although the integer 1 is stored as true by
      // FromNumber.
      if (text::SameText(text, "True")) return true;
      if (text::SameText(text, "False")) return false;
      RaiseInvalidBoolean(text, field);
    default:
      break;
  }
  return std::monostate{};
}

// `integral` tells whole values, from integers and truncated dates, from doubles and money. It
// picks the text form, and it decides whether a Boolean field accepts the value: the integer 3
// becomes true, the double 3.0 is refused.
TableValue FromNumber(const FieldDef& field, double value, bool integral,
                      const TFormatSettings& fs) {
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return CutToSize(field, integral ? std::to_string(static_cast<std::int64_t>(value))
                                       : FloatToStrGeneral(value, 15, fs));
    case FieldType::Integer:
      // Must come before the rounding, since a result outside 32 bits would not survive the cast.
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (!InIntegerRange(value)) RaiseCannotStore(field, "um número fora da faixa dos inteiros");
      return static_cast<std::int32_t>(std::llround(value));
    case FieldType::Float:
      // Stored untouched, infinities and NaN included, which Integer and Currency fields refuse.
      return value;
    case FieldType::Currency:
      if (!InCurrencyRange(value)) RaiseCannotStore(field, "um número fora da faixa monetária");
      return Currency::FromDouble(value);
    case FieldType::Date:
      return DateValue{DateOf(value)};
    case FieldType::Boolean:
      if (integral) return value != 0;
      RaiseCannotStore(field, "um número");
  }
  return std::monostate{};
}

// Money going to money or text never passes through a double, so no digits are lost on the way;
// Integer, Float and Date fields do take it as a double.
TableValue FromCurrency(const FieldDef& field, Currency value, const TFormatSettings& fs) {
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return CutToSize(field, CurrencyToText(value, fs.DecimalSeparator));
    case FieldType::Currency:
      return value;
    case FieldType::Boolean:
      // Handled before the default so that the message speaks of money; FromNumber would refuse it
      // too, but as a plain number.
      RaiseCannotStore(field, "um valor monetário");
    default:
      return FromNumber(field, value.ToDouble(), false, fs);
  }
}

TableValue FromDate(const FieldDef& field, DateValue value, const TFormatSettings& fs) {
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return CutToSize(field, DateText(value.days, fs));
    case FieldType::Date:
      return DateValue{DateOf(value.days)};
    case FieldType::Float:
      return value.days;
    case FieldType::Integer:
      // Truncated first because FromNumber rounds: 45000.75 is stored as 45000, not as 45001. A
      // Float field above keeps the fraction.
      return FromNumber(field, std::trunc(value.days), true, fs);
    default:
      RaiseCannotStore(field, "uma data");
  }
}

// Only text, Integer and Boolean fields take a boolean. The words written are the ones FromText
// and ValueAsBoolean read.
TableValue FromBoolean(const FieldDef& field, bool value) {
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return CutToSize(field, value ? "True" : "False");
    case FieldType::Integer:
      return std::int32_t{value ? 1 : 0};
    case FieldType::Boolean:
      return value;
    default:
      RaiseCannotStore(field, "um valor lógico");
  }
}

}  // namespace

// The same cut as CutToSize for a text the caller only views: the result is always a copy of its
// own.
std::string TextForField(const FieldDef& field, std::string_view text) {
  if (LongerThanField(field, text))
    return std::string(text::LeftChars(text, static_cast<std::size_t>(field.size)));
  return std::string(text);
}

std::string CurrencyToText(Currency value, char decimalSeparator) {
  // Four decimals are asked for so that a separator stands before the zeros and stops the loop:
  // "12.5000" becomes "12.5", and "100.0000" becomes "100." and then "100", keeping the zeros of
  // the whole part.
  std::string text = value.ToString(4, decimalSeparator);
  while (text.back() == '0') text.pop_back();
  if (text.back() == decimalSeparator) text.pop_back();
  return text;
}

// Takes the value as its own copy so that a string in it can be moved on to FromText; that is why
// the visitor's string overload takes a non-const reference.
TableValue ConvertForField(const FieldDef& field, TableValue value, const TFormatSettings& fs) {
  struct Visitor {
    const FieldDef& field;
    const TFormatSettings& fs;
    TableValue operator()(std::monostate) const { return std::monostate{}; }
    TableValue operator()(std::string& s) const { return FromText(field, std::move(s), fs); }
    TableValue operator()(std::int32_t i) const { return FromNumber(field, i, true, fs); }
    TableValue operator()(double d) const { return FromNumber(field, d, false, fs); }
    TableValue operator()(Currency c) const { return FromCurrency(field, c, fs); }
    TableValue operator()(DateValue d) const { return FromDate(field, d, fs); }
    TableValue operator()(bool b) const { return FromBoolean(field, b); }
  };
  return std::visit(Visitor{field, fs}, value);
}

// The text follows the type held, not the field, and is not cut to the field's size. Doubles are
// written with 15 digits.
std::string ValueAsString(const FieldDef&, const TableValue& value, const TFormatSettings& fs) {
  struct Visitor {
    const TFormatSettings& fs;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return FloatToStrGeneral(d, 15, fs); }
    std::string operator()(Currency c) const { return CurrencyToText(c, fs.DecimalSeparator); }
    std::string operator()(DateValue d) const { return DateText(d.days, fs); }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
  };
  return std::visit(Visitor{fs}, value);
}

std::int32_t ValueAsInteger(const FieldDef& field, const TableValue& value,
                            const TFormatSettings& fs) {
  if (IsNull(value)) return 0;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* s = std::get_if<std::string>(&value)) {
    int result = 0;
    if (!TryStrToInt(*s, result))
      throw EConvertError("'" + *s + "' não é um valor numérico válido para o campo '" + field.name + "'");
    return result;
  }
  // Integers, booleans, text and null have returned by now, so only doubles, money and dates get
  // here, and they are rounded, not truncated.
  const double d = ValueAsFloat(field, value, fs);
  if (!InIntegerRange(d)) RaiseCannotRead(field, "inteiro");
  return static_cast<std::int32_t>(std::llround(d));
}

double ValueAsFloat(const FieldDef& field, const TableValue& value, const TFormatSettings& fs) {
  if (IsNull(value)) return 0;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* c = std::get_if<Currency>(&value)) return c->ToDouble();
  if (const auto* dt = std::get_if<DateValue>(&value)) return dt->days;
  if (const auto* s = std::get_if<std::string>(&value)) {
    double result = 0;
    if (!TryTextToFloat(*s, result, fs))
      throw EConvertError("'" + *s + "' não é um valor numérico válido para o campo '" + field.name + "'");
    return result;
  }
  // Only a boolean reaches this point: it reads as an integer but not as a float.
  RaiseCannotRead(field, "número");
}

// Money and text are read without going through a double. Everything else goes through
// ValueAsFloat, which gives zero for null and refuses a boolean.
Currency ValueAsCurrency(const FieldDef& field, const TableValue& value,
                         const TFormatSettings& fs) {
  if (const auto* c = std::get_if<Currency>(&value)) return *c;
  if (const auto* s = std::get_if<std::string>(&value)) {
    Currency result;
    if (!TextToCurrency(*s, result, fs))
      throw EConvertError("'" + *s + "' não é um valor numérico válido para o campo '" + field.name + "'");
    return result;
  }
  const double d = ValueAsFloat(field, value, fs);
  if (!InCurrencyRange(d)) RaiseCannotRead(field, "valor monetário");
  return Currency::FromDouble(d);
}

TDateTime ValueAsDateTime(const FieldDef& field, const TableValue& value,
                          const TFormatSettings& fs) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    TDateTime result = 0;
    if (!TryStrToDateTime(*s, result, fs)) RaiseInvalidDate(*s);
    return result;
  }
  // Tested before ValueAsFloat so that the message says date rather than number. Other values are
  // read as a count of days, and null gives day 0.
  if (std::holds_alternative<bool>(value)) RaiseCannotRead(field, "data");
  return ValueAsFloat(field, value, fs);
}

// Doubles, money and dates are refused, even when zero. Text other than the two words throws
// EDatabaseError, as when storing.
bool ValueAsBoolean(const FieldDef& field, const TableValue& value) {
  if (IsNull(value)) return false;
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i != 0;
  if (const auto* s = std::get_if<std::string>(&value)) {
    if (text::SameText(*s, "True")) return true;
    if (text::SameText(*s, "False")) return false;
    RaiseInvalidBoolean(*s, field);
  }
  RaiseCannotRead(field, "valor lógico");
}

// Values of different types are ordered by their place in TableValue, not by amount, so the
// integer 5 and the double 5.0 are not equal. Two nulls are equal.
int CompareFieldValues(const TableValue& a, const TableValue& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  return std::visit(
      [](const auto& x, const auto& y) -> int {
        using X = std::decay_t<decltype(x)>;
        // std::visit needs the lambda to compile for every pair of types, so mixed pairs get a
        // branch that the index test above keeps from ever running.
        if constexpr (!std::is_same_v<X, std::decay_t<decltype(y)>> ||
                      std::is_same_v<X, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<X, std::string>) {
          // Compared byte by byte, with no regard to language or case: "Z" comes before "a". The
          // sign is brought to -1, 0 or 1 because compare may return other numbers.
          const int c = x.compare(y);
          return c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
          return x < y ? -1 : y < x ? 1 : 0;
        }
      },
      a, b);
}

}  // namespace velnor
