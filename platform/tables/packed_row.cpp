/*
 * Packs a row's values into one heap block, copies such blocks and applies changes to them.
 * Allocated sets the width of the places from the size of the values, and SetPlace and Append then
 * write into that block without checking bounds, so their callers measure the values first. Change
 * writes in place when every value that differs keeps its size; otherwise it fills a larger copy,
 * or has Repacked build a compact block, and moves the result in at the end. Places are offsets
 * and not addresses, which lets a block be copied byte for byte.
 */
#include "platform/tables/packed_row.h"

#include <array>

#include "platform/base/errors.h"

namespace velnor {
namespace {

using namespace packed;

// Rows larger than this cannot be kept.
constexpr std::size_t kMaxValuesSize = 0x7FFFFFFF;

}  // namespace

// ---- PackedRow --------------------------------------------------------------

PackedRow PackedRow::Allocated(std::size_t count, std::size_t size, bool nullPlaces) {
  // The top bit of the count word is the wide flag, so a count reaching into it cannot be stored.
  if (count > kCountMask || size > kMaxValuesSize) throw EDatabaseError("linha grande demais para a tabela");
  // A place is 1 more than an offset among the values.
  const bool wide = size >= UINT16_MAX;
  // For example, 10 fields with 100 bytes of values take 12 + 20 + 100 = 132 bytes.
  const std::size_t placesSize = count * (wide ? 4 : 2);
  PackedRow row;
  row.block_ = std::make_unique_for_overwrite<unsigned char[]>(kHeaderSize + placesSize + size);
  row.SetWord(kCountWord, static_cast<std::uint32_t>(count) | (wide ? kWide : 0));
  row.SetWord(kSizeWord, static_cast<std::uint32_t>(size));
  row.SetWord(kUnusedWord, 0);
  // The block starts uninitialized: a caller passing false must write the place of every field
  // itself.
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

// The block must already have room for the value. With 20 bytes used, a value of 9 bytes gets
// place 21 and the result is 29; the 1 added keeps a value at offset 0 distinct from a null.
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
  // Clears what the previous row left in the thread's buffer. A place still 0 below means a null,
  // an unlisted field or one not packed yet.
  places.assign(values.size(), 0);
  std::size_t used = 0;
  bool narrow = true;
  for (const int listed : fields) {
    const auto field = static_cast<std::size_t>(listed);
    const TableValue& value = values[field];
    if (places[field] != 0) continue;
    if (const auto* text = std::get_if<std::string>(&value)) {
      // Checked before the bytes are written, so the buffer cannot be overrun. The strict bound
      // also keeps `used` below the size at which Allocated turns to 32-bit places, and the 16-bit
      // places copied below depend on that.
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
  // What was packed so far is discarded. Here the values go in the fields' order, not the list's;
  // readers find them by place, so either order serves.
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
  // The copy is made in full before it is moved in, so a failed allocation leaves this row as it
  // was.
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
  // What each change does: nothing (the field holds its value already), write
  // the value over the old one of its size, or append it. The first steps are
  // noted; past them they are told again the same way.
  struct Step {
    std::size_t change;
    bool over;
  };
  std::array<Step, 64> noted;
  std::size_t steps = 0;
  std::size_t added = 0;
  // Counts the bytes no place points at: those left by earlier changes plus, below, the old value
  // of each field whose size changes.
  std::size_t unused = block_ ? Word(kUnusedWord) : 0;
  bool appends = false;
  // Tells whether the change alters the stored value, and if so gives the new and old sizes.
  const auto stepOf = [this](const std::pair<int, TableValue>& change, std::size_t& size, std::size_t& oldSize) {
    const StoredField old = Field(static_cast<std::size_t>(change.first));
    if (SameStored(old, change.second)) return false;
    size = PackedSize(change.second);
    oldSize = old.Size();
    return true;
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto field = static_cast<std::size_t>(changes[i].first);
    if (changes[i].first < 0 || field >= count) throw EDatabaseError("campo fora da linha");
    std::size_t size = 0;
    std::size_t oldSize = 0;
    if (!stepOf(changes[i], size, oldSize)) continue;
    const bool over = size == oldSize;
    if (!over) {
      appends = true;
      added += size;
      unused += oldSize;
    }
    if (steps < noted.size()) noted[steps] = {i, over};
    ++steps;
  }
  if (steps == 0) return;
  // Nothing is written before the new row is made: a failure leaves this one whole.
  const std::size_t size = ValuesSize() + added;
  // With 100 bytes of values, replacing 30 bytes by 40 gives size 140 and unused 30: 120 is not
  // above 140, so the value is appended. Replacing those 40 by 50 gives 190 and 70: 280 is above
  // 190, so the row is repacked.
  if (appends && unused * 4 > size) {
    *this = Repacked(changes);
    return;
  }
  PackedRow changed;
  PackedRow& row = appends ? changed : *this;
  if (appends) {
    changed = Allocated(count, size, false);
    if (changed.Wide() == Wide()) {
      std::memcpy(changed.Places(), Places(), count * PlaceWidth());
    } else {
      // The larger size has crossed into 32-bit places, so each place is rewritten at the new
      // width; the offsets themselves stay valid.
      for (std::size_t field = 0; field < count; ++field) changed.SetPlace(field, Place(field));
    }
    std::memcpy(changed.Values(), Values(), ValuesSize());
    changed.SetWord(kUnusedWord, static_cast<std::uint32_t>(unused));
  }
  std::size_t used = ValuesSize();
  const auto make = [&](const std::pair<int, TableValue>& change, bool over) {
    const auto field = static_cast<std::size_t>(change.first);
    // The place is read from this row but holds for the copy too, whose values start with the same
    // bytes.
    if (over) PackInto(change.second, row.Values() + Place(field) - 1);
    else if (IsNull(change.second)) row.SetPlace(field, 0);
    else used = row.Append(field, change.second, used);
  };
  if (steps <= noted.size()) {
    for (std::size_t i = 0; i < steps; ++i) make(changes[noted[i].change], noted[i].over);
  } else {
    // Telling the steps again gives the same answers because each field is changed at most once,
    // so no earlier write touches a field still to be compared.
    for (const auto& change : changes) {
      std::size_t size = 0;
      std::size_t oldSize = 0;
      if (stepOf(change, size, oldSize)) make(change, size == oldSize);
    }
  }
  if (appends) *this = std::move(changed);
}

PackedRow PackedRow::Repacked(std::span<const std::pair<int, TableValue>> changes) const {
  const std::size_t count = FieldCount();
  // Each field's change, if any.
  std::vector<const TableValue*> changed(count, nullptr);
  for (const auto& [field, value] : changes) changed[static_cast<std::size_t>(field)] = &value;
  std::size_t size = 0;
  for (std::size_t field = 0; field < count; ++field) {
    // Only values a place still points at are counted, which is how the unused bytes fall away.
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
      // An unchanged value is copied in its stored form, without being unpacked.
      std::memcpy(row.Values() + used, value, bytes);
      row.SetPlace(field, used + 1);
      used += bytes;
    }
  }
  return row;
}

}  // namespace velnor
