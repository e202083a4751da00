/*
 * Packs a table value into a row's bytes, unpacks it again and orders two values by those bytes.
 * PackInto and StoredField::Value mirror each other, so a kind added to one needs its case in the
 * other. CompareStored works on ComparedValue, which keeps a number as raw bits, and gives the
 * bits their type back before ordering them.
 */
#include "platform/tables/stored_field.h"

namespace velnor {
namespace packed {

unsigned char* PackInto(const TableValue& value, unsigned char* out) {
  if (const auto* text = std::get_if<std::string>(&value)) return PackTextInto(*text, out);
  *out++ = static_cast<unsigned char>(value.index());
  const auto put = [&out](const auto& v) {
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  };
  switch (value.index()) {
    case kInteger: put(std::get<std::int32_t>(value)); break;
    case kFloat: put(std::get<double>(value)); break;
    case kMoney: put(std::get<Currency>(value).Raw()); break;
    case kDate: put(std::get<DateValue>(value).days); break;
    case kBoolean: *out++ = std::get<bool>(value) ? 1 : 0; break;
    default: break;
  }
  return out;
}

}  // namespace packed

namespace {

using namespace packed;

template <typename T>
T FromBits(std::uint64_t bits) {
  // Takes the first bytes of `bits`, where ComparedValue::Of copied the number, so the round trip
  // holds in either byte order.
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <typename T>
int Order(T a, T b) {
  // 0.0 and -0.0 give 0 here, though SameStored tells them apart.
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

TableValue StoredField::Value() const {
  if (at_ == nullptr) return std::monostate{};
  const unsigned char* bytes = at_ + 1;
  switch (*at_) {
    // Text() is a view into the row; the string built here copies it, so the result does not
    // depend on the row's bytes.
    case kText: return TableValue(std::in_place_type<std::string>, *Text());
    case kInteger: return Load<std::int32_t>(bytes);
    case kFloat: return Load<double>(bytes);
    case kMoney: return Currency::FromRaw(Load<std::int64_t>(bytes));
    case kDate: return DateValue{Load<TDateTime>(bytes)};
    case kBoolean: return *bytes != 0;
    default: return std::monostate{};
  }
}

int CompareStored(const ComparedValue& a, const ComparedValue& b) {
  // Numbers are not converted across kinds: an integer 9 comes before a float 1.5.
  if (a.kind_ != b.kind_) return a.kind_ < b.kind_ ? -1 : 1;
  switch (a.kind_) {
    case kText: {
      const int c = a.text_.compare(b.text_);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case kInteger: return Order(FromBits<std::int32_t>(a.bits_), FromBits<std::int32_t>(b.bits_));
    case kFloat: return Order(FromBits<double>(a.bits_), FromBits<double>(b.bits_));
    case kMoney: return Order(FromBits<std::int64_t>(a.bits_), FromBits<std::int64_t>(b.bits_));
    case kDate: return Order(FromBits<TDateTime>(a.bits_), FromBits<TDateTime>(b.bits_));
    // The one byte lies at the same place in both zeroed words, so the words compare without
    // conversion.
    case kBoolean: return Order(a.bits_, b.bits_);
    default: return 0;
  }
}

}  // namespace velnor
