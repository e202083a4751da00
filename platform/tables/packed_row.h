#pragma once

// A staging table's row kept in one block near the size of its values. The
// block holds a header (field count, size of the values, bytes left unused by
// changes), each field's place among the values (0 for a null), then the
// values as stored_field.h stores them. Places take 16 bits while the values
// fit in 64 KiB, 32 bits past that. A change writes a value over the old one of
// its size, or else appends it and points the field at it; the values left
// behind are dropped when they grow past a quarter of the values.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/tables/field_value.h"
#include "platform/tables/stored_field.h"

namespace velnor {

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
