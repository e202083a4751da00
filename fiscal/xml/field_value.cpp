/*
 * Converts a tagged field value to text, whole number, double, money, date-time or Boolean. Each
 * conversion switches on kind(), which is the index of the variant's active alternative. The Try
 * methods report failure by returning false, and AsInt64, AsDouble and AsCurrency wrap them and
 * raise EConvertError instead. TryAsDouble is the shared path: money, date-time and Boolean
 * conversions fall back on it for the kinds they don't treat themselves.
 */
#include "fiscal/xml/field_value.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "fiscal/codes/number_utils.h"
#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/time/date_time_reading.h"

namespace velnor {
namespace {

// Quotes the value through AsText, which handles each kind, so the message can be built for
// whatever failed to convert.
[[noreturn]] void RaiseNotConvertible(const FieldValue& value, std::string_view target) {
  throw EConvertError("Não foi possível converter o valor \"" + value.AsText() + "\" em " +
                      std::string(target) + ".");
}

// from_chars takes no leading "+", so one is removed by hand, and "+-5" is refused explicitly.
// Requiring the parse to reach the end rejects "12a" and "1.0", though out may already hold 12 or
// 1 by then, so callers must ignore it on false.
bool ParseWholeNumber(std::string_view text, std::int64_t& out) {
  std::string_view t = text::TrimView(text);
  const bool plus = !t.empty() && t.front() == '+';
  if (plus) t.remove_prefix(1);
  if (t.empty() || (plus && t.front() == '-')) return false;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), out);
  return result.ec == std::errc() && result.ptr == t.data() + t.size();
}

// Doubles up to 2^63 (exclusive) convert; 2^63 itself does not fit.
bool WholeDoubleToInt64(double value, std::int64_t& out) {
  // The lower bound is inclusive, as -2^63 fits. The range is tested before the cast because
  // casting an out-of-range double is undefined behaviour.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(value) || value != std::trunc(value) || value >= kLimit || value < -kLimit)
    return false;
  out = static_cast<std::int64_t>(value);
  return true;
}

std::string MoneyText(Currency value) {
  std::string out = value.ToString(4, '.');
  while (out.back() == '0') out.pop_back();
  // The point stops the removal of zeros, so "100.0000" shrinks to "100." and then to "100", never
  // to "1".
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

FieldValue FieldValue::FromDateTime(TDateTime value) {
  FieldValue result;
  // The box selects the DateTime alternative; a bare TDateTime would be stored as a plain double
  // and lose its kind.
  result.value_ = DateTimeBox{value};
  return result;
}

std::string FieldValue::AsText() && {
  // After the move the value is still of kind Text, but its string content is unspecified.
  if (std::string* text = std::get_if<std::string>(&value_)) return std::move(*text);
  return std::as_const(*this).AsText();
}

std::string FieldValue::AsText() const& {
  switch (kind()) {
    case Kind::Empty:
      return {};
    case Kind::Text:
      return std::get<std::string>(value_);
    case Kind::Integer:
      return std::to_string(std::get<std::int64_t>(value_));
    case Kind::Double:
      return FloatToStrGeneral(std::get<double>(value_), 15, TFormatSettings::Invariant());
    case Kind::Money:
      return MoneyText(std::get<Currency>(value_));
    case Kind::DateTime: {
      const TDateTime dt = std::get<DateTimeBox>(value_).value;
      const TFormatSettings fs = TFormatSettings::Invariant();
      if (TimeOf(dt) == 0) return FormatDateTime("yyyy-mm-dd", dt, fs);
      return FormatDateTime("yyyy-mm-dd hh:nn:ss", dt, fs);
    }
    case Kind::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
  }
  return {};
}

bool FieldValue::TryAsInt64(std::int64_t& out) const {
  switch (kind()) {
    case Kind::Empty:
      out = 0;
      return true;
    case Kind::Text:
      return ParseWholeNumber(std::get<std::string>(value_), out);
    case Kind::Integer:
      out = std::get<std::int64_t>(value_);
      return true;
    case Kind::Double:
      return WholeDoubleToInt64(std::get<double>(value_), out);
    case Kind::Money: {
      const std::int64_t raw = std::get<Currency>(value_).Raw();
      // A remainder means the amount has a fraction, which is refused rather than rounded.
      if (raw % Currency::kScale != 0) return false;
      out = raw / Currency::kScale;
      return true;
    }
    case Kind::DateTime:
    case Kind::Boolean:
      return false;
  }
  return false;
}

bool FieldValue::TryAsDouble(double& out) const {
  double value = 0;
  switch (kind()) {
    case Kind::Empty:
      break;
    case Kind::Text: {
      const std::string& t = std::get<std::string>(value_);
      // Blank text is not a number, unlike an Empty value, which gives 0.
      if (text::TrimView(t).empty()) return false;
      try {
        value = ParseFloatAnySeparator(t, TFormatSettings::Invariant());
      } catch (const EConvertError&) {
        return false;
      }
      break;
    }
    case Kind::Integer:
      value = static_cast<double>(std::get<std::int64_t>(value_));
      break;
    case Kind::Double:
      value = std::get<double>(value_);
      break;
    case Kind::Money:
      value = std::get<Currency>(value_).ToDouble();
      break;
    case Kind::DateTime:
      value = std::get<DateTimeBox>(value_).value;
      break;
    case Kind::Boolean:
      return false;
  }
  // Applies to every kind that gets this far, so infinities and NaN are refused; out is written
  // only on success.
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

bool FieldValue::TryAsCurrency(Currency& out) const {
  switch (kind()) {
    case Kind::Money:
      out = std::get<Currency>(value_);
      return true;
    case Kind::Text:
      return Currency::TryParseAnySeparator(std::get<std::string>(value_), out);
    case Kind::Integer: {
      const std::int64_t units = std::get<std::int64_t>(value_);
      // Bounds the units so that multiplying them by kScale stays within 64 bits.
      constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / Currency::kScale;
      if (units > kMax || units < -kMax) return false;
      out = Currency::FromInteger(units);
      return true;
    }
    // Takes Empty as 0, a Double, and a DateTime as its day count; a Boolean fails inside
    // TryAsDouble.
    default: {
      double value = 0;
      constexpr double kMax = 9.2e14;
      if (!TryAsDouble(value) || !(std::fabs(value) < kMax)) return false;  // NaN too
      out = Currency::FromDouble(value);
      return true;
    }
  }
}

std::int64_t FieldValue::AsInt64() const {
  std::int64_t out = 0;
  if (!TryAsInt64(out)) RaiseNotConvertible(*this, "número inteiro");
  return out;
}

double FieldValue::AsDouble() const {
  double out = 0;
  if (!TryAsDouble(out)) RaiseNotConvertible(*this, "número");
  return out;
}

Currency FieldValue::AsCurrency() const {
  Currency out;
  if (!TryAsCurrency(out)) RaiseNotConvertible(*this, "valor monetário");
  return out;
}

// Text goes only through the date parser, so a day count written as text is not taken as a number.
// The other kinds except Boolean pass through TryAsDouble: 1.5 is noon of day 1, and Empty is 0.
TDateTime FieldValue::AsDateTime() const {
  switch (kind()) {
    case Kind::Text: {
      TDateTime out = 0;
      if (!TryStrToDateTime(std::get<std::string>(value_), out))
        RaiseNotConvertible(*this, "data e hora");
      return out;
    }
    case Kind::Boolean:
      RaiseNotConvertible(*this, "data e hora");
    default: {
      double out = 0;
      if (!TryAsDouble(out)) RaiseNotConvertible(*this, "data e hora");
      return out;
    }
  }
}

bool FieldValue::AsBool() const {
  switch (kind()) {
    case Kind::Boolean:
      return std::get<bool>(value_);
    case Kind::Text: {
      const std::string& t = std::get<std::string>(value_);
      if (text::SameText(text::TrimView(t), "true")) return true;
      if (text::SameText(text::TrimView(t), "false")) return false;
      // Text other than the two words must be numeric: "0,00" is false and "2" is true, while
      // blank text raises, although an Empty value is simply false.
      double number = 0;
      if (!TryAsDouble(number)) RaiseNotConvertible(*this, "valor lógico");
      return number != 0;
    }
    case Kind::DateTime:
      RaiseNotConvertible(*this, "valor lógico");
    default:
      // Serves Empty, Integer, Double and Money. A NaN or infinite Double raises from AsDouble
      // instead of counting as true.
      return AsDouble() != 0;
  }
}

}  // namespace velnor
