#pragma once

// How a staging table's row stores one value: a byte telling its kind, then the
// value itself (a text's length and bytes, a number's bytes). A null has no
// bytes at all, so that it stays apart from 0 and from an empty text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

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

// The bytes a value takes stored; none for a null.
inline std::size_t PackedTextSize(std::string_view text) {
  return 2 + (text.size() < kLongText ? 0 : 4) + text.size();
}
inline std::size_t PackedSize(const TableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return PackedTextSize(*text);
  return IsNull(value) ? 0 : 1 + kFixedSize[value.index()];
}

// The bytes of the stored value that starts at `at`.
inline std::size_t StoredSize(const unsigned char* at) {
  if (*at != kText) return 1 + kFixedSize[*at];
  if (at[1] < kLongText) return 2 + std::size_t{at[1]};
  return 6 + std::size_t{Load<std::uint32_t>(at + 2)};
}

// Copies `n` bytes; short texts, the most, without a call.
inline void CopyBytes(unsigned char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(from[i]);
  }
}

// Writes a text at `out`, where PackedTextSize(text) bytes are free; returns
// where it ends.
inline unsigned char* PackTextInto(std::string_view text, unsigned char* out) {
  *out++ = kText;
  const std::size_t length = text.size();
  if (length < kLongText) {
    *out++ = static_cast<unsigned char>(length);
  } else {
    *out++ = kLongText;
    const auto longLength = static_cast<std::uint32_t>(length);
    std::memcpy(out, &longLength, sizeof longLength);
    out += sizeof longLength;
  }
  CopyBytes(out, text.data(), length);
  return out + length;
}
// Writes a value that is not null at `out`, where PackedSize(value) bytes are
// free; returns where it ends.
unsigned char* PackInto(const TableValue& value, unsigned char* out);

}  // namespace packed

// One field's value where a row holds it, read in place.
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
  // Its bytes, none for a null.
  std::size_t Size() const { return at_ == nullptr ? 0 : packed::StoredSize(at_); }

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

}  // namespace velnor
