#pragma once

// A table's row kept in one block near the size of its values. The block holds
// a header (field count, size of the values, bytes left unused by changes),
// then each field's place among the values (0 for a null, so that a null stays
// apart from 0 and from an empty text), then the values: each a byte telling
// its kind followed by the value itself (a text's length and bytes, a number's
// bytes). Places take 16 bits while the values fit in 64 KiB, 32 bits past
// that. A change writes a value over the old one of its size, or else appends
// it and points the field at it; the values left behind are dropped when they
// grow past a quarter of the values.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/tables/field_value.h"

namespace velnor {

namespace packed {

// A value's kind is its place in TableValue, so that kinds order as
// CompareFieldValues orders the values (a null, kind 0, before all).
template <typename T, typename Variant>
struct PlaceIn;
template <typename T, typename... Ts>
struct PlaceIn<T, std::variant<Ts...>> {
  static constexpr unsigned char value = [] {
    unsigned char place = 0;
    (void)((std::is_same_v<T, Ts> || (++place, false)) || ...);
    return place;
  }();
};
template <typename T>
inline constexpr unsigned char kKindOf = PlaceIn<T, TableValue>::value;

inline constexpr unsigned char kNull = kKindOf<std::monostate>;
inline constexpr unsigned char kText = kKindOf<std::string>;
inline constexpr unsigned char kInteger = kKindOf<std::int32_t>;
inline constexpr unsigned char kFloat = kKindOf<double>;
inline constexpr unsigned char kMoney = kKindOf<Currency>;
inline constexpr unsigned char kDate = kKindOf<DateValue>;
inline constexpr unsigned char kBoolean = kKindOf<bool>;
static_assert(kNull == 0, "a null orders before every kind");

// Bytes after the kind byte of a value of each kind but text.
inline constexpr unsigned char kFixedSize[] = {0, 0, sizeof(std::int32_t), sizeof(double),
                                               sizeof(std::int64_t), sizeof(TDateTime), 1};
static_assert(std::size(kFixedSize) == std::variant_size_v<TableValue>);

// A text's length takes one byte below kLongText, else that byte and 4 more.
inline constexpr unsigned char kLongText = 0xFF;

template <typename T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace packed

// One field's value where a packed row holds it: read in place.
class StoredField {
 public:
  StoredField() = default;
  // The value that starts at `at`; null without one.
  explicit StoredField(const unsigned char* at) : at_(at) {}

  bool IsNull() const { return at_ == nullptr; }
  // The text itself when the value is a text.
  std::optional<std::string_view> Text() const {
    if (at_ == nullptr || *at_ != packed::kText) return std::nullopt;
    std::size_t length = at_[1];
    const unsigned char* text = at_ + 2;
    if (length == packed::kLongText) {
      length = packed::Load<std::uint32_t>(text);
      text += 4;
    }
    return std::string_view(reinterpret_cast<const char*>(text), length);
  }
  // The value as the tables hand it out.
  TableValue Value() const;

 private:
  friend class ComparedValue;
  const unsigned char* at_ = nullptr;
};

// A value as values are compared: its kind and its text or its number's bytes,
// from a stored field or from a value (whose text it sees where it is).
class ComparedValue {
 public:
  static ComparedValue Of(const TableValue& value) {
    ComparedValue compared;
    compared.kind_ = static_cast<unsigned char>(value.index());
    if (const auto* text = std::get_if<std::string>(&value)) {
      compared.text_ = *text;
    } else {
      std::visit(
          [&compared](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Currency>) {
              const std::int64_t raw = v.Raw();
              std::memcpy(&compared.bits_, &raw, sizeof raw);
            } else if constexpr (std::is_same_v<V, DateValue>) {
              std::memcpy(&compared.bits_, &v.days, sizeof v.days);
            } else if constexpr (std::is_arithmetic_v<V>) {
              std::memcpy(&compared.bits_, &v, sizeof v);
            }
          },
          value);
    }
    return compared;
  }
  static ComparedValue Of(StoredField stored) {
    ComparedValue compared;
    const unsigned char* at = stored.at_;
    if (at == nullptr) return compared;
    compared.kind_ = *at;
    if (*at == packed::kText) compared.text_ = *stored.Text();
    else std::memcpy(&compared.bits_, at + 1, packed::kFixedSize[*at]);
    return compared;
  }

  // The same value, byte for byte (0.0 and -0.0 differ).
  friend bool SameStored(const ComparedValue& a, const ComparedValue& b) {
    return a.kind_ == b.kind_ && (a.kind_ == packed::kText ? a.text_ == b.text_ : a.bits_ == b.bits_);
  }
  // Order of two values, as CompareFieldValues orders them.
  friend int CompareStored(const ComparedValue& a, const ComparedValue& b);

 private:
  unsigned char kind_ = packed::kNull;  // a TableValue alternative's place
  std::string_view text_;               // of a text
  std::uint64_t bits_ = 0;              // of a number, a date or a boolean, as stored
};

// The stored value is `value`, byte for byte.
inline bool SameStored(StoredField stored, const TableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    const auto storedText = stored.Text();
    return storedText && *storedText == *text;
  }
  return SameStored(ComparedValue::Of(stored), ComparedValue::Of(value));
}

class PackedRow {
 public:
  PackedRow() = default;
  // The values in their order.
  explicit PackedRow(std::span<const TableValue> values);
  // Of the values, those of `fields` (the others null; a field listed twice
  // counts once).
  PackedRow(std::span<const TableValue> values, std::span<const int> fields);
  PackedRow(const PackedRow& other);
  PackedRow& operator=(const PackedRow& other);
  PackedRow(PackedRow&&) noexcept = default;
  PackedRow& operator=(PackedRow&&) noexcept = default;

  std::size_t FieldCount() const { return block_ ? Word(kCountWord) & kCountMask : 0; }
  StoredField Field(std::size_t field) const {
    const unsigned char* places = block_.get() + kHeaderSize;
    const std::uint32_t header = Word(kCountWord);
    const std::size_t count = header & kCountMask;
    std::size_t place;
    const unsigned char* values;
    if ((header & kWide) != 0) {
      place = packed::Load<std::uint32_t>(places + field * 4);
      values = places + count * 4;
    } else {
      place = packed::Load<std::uint16_t>(places + field * 2);
      values = places + count * 2;
    }
    return StoredField(place == 0 ? nullptr : values + place - 1);
  }
  TableValue Value(std::size_t field) const { return Field(field).Value(); }
  // Every value, in the fields' order.
  std::vector<TableValue> AllValues() const;

  // Makes `changes` (field, new value), each field at most once.
  void Change(std::span<const std::pair<int, TableValue>> changes);

 private:
  static constexpr std::size_t kCountWord = 0, kSizeWord = 1, kUnusedWord = 2, kHeaderWords = 3;
  static constexpr std::size_t kHeaderSize = kHeaderWords * sizeof(std::uint32_t);
  static constexpr std::uint32_t kWide = 0x80000000u;
  static constexpr std::uint32_t kCountMask = ~kWide;

  // A block for `count` fields and `size` bytes of values, every field null
  // unless told that the places will be written.
  static PackedRow Allocated(std::size_t count, std::size_t size, bool nullPlaces = true);
  std::uint32_t Word(std::size_t word) const { return packed::Load<std::uint32_t>(block_.get() + word * 4); }
  void SetWord(std::size_t word, std::uint32_t value) { std::memcpy(block_.get() + word * 4, &value, 4); }
  bool Wide() const { return (Word(kCountWord) & kWide) != 0; }
  std::size_t PlaceWidth() const { return Wide() ? 4 : 2; }
  unsigned char* Places() const { return block_.get() + kHeaderSize; }
  // Where the field's value starts among the values, plus 1; 0 for a null.
  std::size_t Place(std::size_t field) const {
    return Wide() ? packed::Load<std::uint32_t>(Places() + field * 4)
                  : packed::Load<std::uint16_t>(Places() + field * 2);
  }
  void SetPlace(std::size_t field, std::size_t place);
  unsigned char* Values() const { return Places() + FieldCount() * PlaceWidth(); }
  std::size_t ValuesSize() const { return block_ ? Word(kSizeWord) : 0; }
  std::size_t BlockSize() const { return block_ ? kHeaderSize + FieldCount() * PlaceWidth() + ValuesSize() : 0; }
  // Writes a value that is not null after the `used` bytes of values and points
  // the field at it; returns the bytes used then.
  std::size_t Append(std::size_t field, const TableValue& value, std::size_t used);
  // This row with the changes, every value written anew in the fields' order.
  PackedRow Repacked(std::span<const std::pair<int, TableValue>> changes) const;

  std::unique_ptr<unsigned char[]> block_;
};

}  // namespace velnor
