#include "platform/tables/packed_row.h"

#include <algorithm>
#include <array>

#include "platform/errors.h"

namespace velnor {
namespace {

using namespace packed;

std::size_t LengthSize(std::size_t length) { return length < kLongText ? 1 : 5; }

// The bytes a value takes among a row's values; none for a null.
std::size_t PackedSize(const TableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return 1 + LengthSize(text->size()) + text->size();
  return IsNull(value) ? 0 : 1 + kFixedSize[value.index()];
}

// Copies `n` bytes; short texts, the most, without a call.
void CopyBytes(unsigned char* to, const char* from, std::size_t n) {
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

// Writes a text at `out`; returns where it ends.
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

// Writes a value that is not null at `out`; returns where it ends.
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

// The bytes of the stored value that starts at `at`.
std::size_t StoredSize(const unsigned char* at) {
  if (*at != kText) return 1 + kFixedSize[*at];
  if (at[1] < kLongText) return 2 + std::size_t{at[1]};
  return 6 + std::size_t{Load<std::uint32_t>(at + 2)};
}

template <typename T>
T FromBits(std::uint64_t bits) {
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Rows larger than this cannot be kept.
constexpr std::size_t kMaxValuesSize = 0x7FFFFFFF;

}  // namespace

// ---- StoredField ------------------------------------------------------------

TableValue StoredField::Value() const {
  if (at_ == nullptr) return std::monostate{};
  const unsigned char* bytes = at_ + 1;
  switch (*at_) {
    case kText: return TableValue(std::in_place_type<std::string>, *Text());
    case kInteger: return Load<std::int32_t>(bytes);
    case kFloat: return Load<double>(bytes);
    case kMoney: return Currency::FromRaw(Load<std::int64_t>(bytes));
    case kDate: return DateValue{Load<TDateTime>(bytes)};
    case kBoolean: return *bytes != 0;
    default: return std::monostate{};
  }
}

// ---- ComparedValue ----------------------------------------------------------

int CompareStored(const ComparedValue& a, const ComparedValue& b) {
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
    case kBoolean: return Order(a.bits_, b.bits_);
    default: return 0;
  }
}

// ---- PackedRow --------------------------------------------------------------

PackedRow PackedRow::Allocated(std::size_t count, std::size_t size, bool nullPlaces) {
  if (count > kCountMask || size > kMaxValuesSize) throw EDatabaseError("linha grande demais para a tabela");
  // A place is 1 more than an offset among the values.
  const bool wide = size >= UINT16_MAX;
  const std::size_t placesSize = count * (wide ? 4 : 2);
  PackedRow row;
  row.block_ = std::make_unique_for_overwrite<unsigned char[]>(kHeaderSize + placesSize + size);
  row.SetWord(kCountWord, static_cast<std::uint32_t>(count) | (wide ? kWide : 0));
  row.SetWord(kSizeWord, static_cast<std::uint32_t>(size));
  row.SetWord(kUnusedWord, 0);
  if (nullPlaces) std::memset(row.Places(), 0, placesSize);
  return row;
}

void PackedRow::SetPlace(std::size_t field, std::size_t place) {
  if (Wide()) {
    const auto p = static_cast<std::uint32_t>(place);
    std::memcpy(Places() + field * 4, &p, sizeof p);
  } else {
    const auto p = static_cast<std::uint16_t>(place);
    std::memcpy(Places() + field * 2, &p, sizeof p);
  }
}

std::size_t PackedRow::Append(std::size_t field, const TableValue& value, std::size_t used) {
  unsigned char* const values = Values();
  SetPlace(field, used + 1);
  return static_cast<std::size_t>(PackInto(value, values + used) - values);
}

PackedRow::PackedRow(std::span<const TableValue> values) {
  std::vector<int> fields(values.size());
  for (std::size_t field = 0; field < fields.size(); ++field) fields[field] = static_cast<int>(field);
  *this = PackedRow(values, fields);
}

PackedRow::PackedRow(std::span<const TableValue> values, std::span<const int> fields) {
  // Rows mostly fit 16-bit places: packed so in one walk into buffers kept for
  // the thread (the values of any such row fit this one), then copied into a
  // block of their size. Larger rows are measured first and packed in place.
  thread_local std::vector<std::uint16_t> places;
  thread_local const std::unique_ptr<unsigned char[]> packed = std::make_unique<unsigned char[]>(UINT16_MAX);
  places.assign(values.size(), 0);
  std::size_t used = 0;
  bool narrow = true;
  for (const int listed : fields) {
    const auto field = static_cast<std::size_t>(listed);
    const TableValue& value = values[field];
    if (places[field] != 0) continue;
    if (const auto* text = std::get_if<std::string>(&value)) {
      narrow = used + 6 + text->size() < UINT16_MAX;
      if (!narrow) break;
      places[field] = static_cast<std::uint16_t>(used + 1);
      used = static_cast<std::size_t>(PackTextInto(*text, packed.get() + used) - packed.get());
    } else if (!IsNull(value)) {
      narrow = used + 1 + kFixedSize[value.index()] < UINT16_MAX;
      if (!narrow) break;
      places[field] = static_cast<std::uint16_t>(used + 1);
      used = static_cast<std::size_t>(PackInto(value, packed.get() + used) - packed.get());
    }
  }
  if (narrow) {
    *this = Allocated(values.size(), used, false);
    std::memcpy(Places(), places.data(), values.size() * 2);
    std::memcpy(Values(), packed.get(), used);
    return;
  }
  std::vector<bool> listed(values.size());
  std::size_t size = 0;
  for (const int field : fields) {
    if (listed[static_cast<std::size_t>(field)]) continue;
    listed[static_cast<std::size_t>(field)] = true;
    size += PackedSize(values[static_cast<std::size_t>(field)]);
  }
  *this = Allocated(values.size(), size);
  used = 0;
  for (std::size_t field = 0; field < values.size(); ++field)
    if (listed[field] && !IsNull(values[field])) used = Append(field, values[field], used);
}

PackedRow::PackedRow(const PackedRow& other) {
  if (!other.block_) return;
  const std::size_t size = other.BlockSize();
  block_ = std::make_unique_for_overwrite<unsigned char[]>(size);
  std::memcpy(block_.get(), other.block_.get(), size);
}

PackedRow& PackedRow::operator=(const PackedRow& other) {
  if (this != &other) *this = PackedRow(other);
  return *this;
}

std::vector<TableValue> PackedRow::AllValues() const {
  std::vector<TableValue> values;
  values.reserve(FieldCount());
  for (std::size_t field = 0; field < FieldCount(); ++field) values.push_back(Value(field));
  return values;
}

void PackedRow::Change(std::span<const std::pair<int, TableValue>> changes) {
  const std::size_t count = FieldCount();
  // A value of the size of the one it replaces is written over it; the others
  // are appended after the values (those of the first changes marked here,
  // those past them told again after).
  std::array<std::size_t, 128> appendedAt;  // the first of the changes appended
  std::size_t appendedCount = 0;
  std::size_t added = 0;
  std::size_t unused = block_ ? Word(kUnusedWord) : 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& [field, value] = changes[i];
    const auto f = static_cast<std::size_t>(field);
    if (field < 0 || f >= count) throw EDatabaseError("campo fora da linha");
    const std::size_t place = Place(f);
    const StoredField old(place == 0 ? nullptr : Values() + place - 1);
    if (SameStored(old, value)) continue;
    const std::size_t size = PackedSize(value);
    const std::size_t oldSize = place == 0 ? 0 : StoredSize(Values() + place - 1);
    if (size == oldSize) {
      PackInto(value, Values() + place - 1);
      continue;
    }
    if (appendedCount < appendedAt.size()) appendedAt[appendedCount] = i;
    ++appendedCount;
    added += size;
    unused += oldSize;
  }
  if (appendedCount == 0) return;
  const std::size_t size = ValuesSize() + added;
  if (unused * 4 > size) {
    *this = Repacked(changes);
    return;
  }
  PackedRow row = Allocated(count, size, false);
  if (row.Wide() == Wide()) {
    std::memcpy(row.Places(), Places(), count * PlaceWidth());
  } else {
    for (std::size_t field = 0; field < count; ++field) row.SetPlace(field, Place(field));
  }
  std::memcpy(row.Values(), Values(), ValuesSize());
  row.SetWord(kUnusedWord, static_cast<std::uint32_t>(unused));
  std::size_t used = ValuesSize();
  const auto append = [&](const std::pair<int, TableValue>& change) {
    const auto f = static_cast<std::size_t>(change.first);
    if (IsNull(change.second)) row.SetPlace(f, 0);
    else used = row.Append(f, change.second, used);
  };
  if (appendedCount <= appendedAt.size()) {
    for (std::size_t i = 0; i < appendedCount; ++i) append(changes[appendedAt[i]]);
  } else {
    // Too many to list: a value written over its old one reads the same already.
    for (const auto& change : changes)
      if (!SameStored(Field(static_cast<std::size_t>(change.first)), change.second)) append(change);
  }
  *this = std::move(row);
}

PackedRow PackedRow::Repacked(std::span<const std::pair<int, TableValue>> changes) const {
  const std::size_t count = FieldCount();
  // Each field's change, if any.
  std::vector<const TableValue*> changed(count, nullptr);
  for (const auto& [field, value] : changes) changed[static_cast<std::size_t>(field)] = &value;
  std::size_t size = 0;
  for (std::size_t field = 0; field < count; ++field) {
    if (changed[field] != nullptr) size += PackedSize(*changed[field]);
    else if (const std::size_t place = Place(field); place != 0) size += StoredSize(Values() + place - 1);
  }
  PackedRow row = Allocated(count, size);
  std::size_t used = 0;
  for (std::size_t field = 0; field < count; ++field) {
    if (changed[field] != nullptr) {
      if (!IsNull(*changed[field])) used = row.Append(field, *changed[field], used);
    } else if (const std::size_t place = Place(field); place != 0) {
      const unsigned char* value = Values() + place - 1;
      const std::size_t bytes = StoredSize(value);
      std::memcpy(row.Values() + used, value, bytes);
      row.SetPlace(field, used + 1);
      used += bytes;
    }
  }
  return row;
}

}  // namespace velnor
