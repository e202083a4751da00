/*
 * Keeps a table's rows in memory behind a cursor, with one active index and a lookup of rows by
 * integer value. Rows sit packed in `rows_`, except that the row inserted last stays unpacked in
 * `open_` until another insert, a delete or a take packs it. Writes through `TableField` go to
 * pending storage, and `Post` moves them into the row and then updates the order and the groups.
 * `order_` holds row numbers in index order, `positionOf_` is its inverse and `groups_` maps
 * integers to row numbers; the last two are rebuilt when next needed. Moving the cursor posts
 * pending writes first, while `Cancel`, `Close` and `EmptyTable` drop them.
 */
#include "platform/tables/mem_table.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// std::lower_bound over a sorted range, looked for from its end (FromEnd) or
// its start (FromStart) in doubling steps: a row placed or moved in the index
// order mostly lands near where the search starts, and the rows it compares
// with are then few and close together.
template <typename It, typename T, typename Less>
It LowerBoundFromEnd(It first, It last, const T& value, Less less) {
  // With 10 sorted rows the probes fall on 9, 7, 3 and 0. A value that belongs at the end is
  // settled by the first probe, since the range left to halve is then empty.
  for (std::ptrdiff_t step = 1; last != first; step *= 2) {
    // Clamped to `first`, so a step longer than what is left never probes before the range.
    const It probe = last - first > step ? last - step : first;
    if (less(*probe, value)) return std::lower_bound(probe + 1, last, value, less);
    // The probed row is not less than the value, so it may itself be the answer. It stays
    // reachable because `std::lower_bound` returns `last` when all before it is less.
    last = probe;
  }
  return first;
}

// The mirror search tests the last row of blocks of 1, 2, 4 and so on, that is rows 0, 2 and 6. A
// block whose last row is less than the value is less as a whole and is skipped.
template <typename It, typename T, typename Less>
It LowerBoundFromStart(It first, It last, const T& value, Less less) {
  for (std::ptrdiff_t step = 1; first != last; step *= 2) {
    const It end = last - first > step ? first + step : last;
    if (!less(*(end - 1), value)) return std::lower_bound(first, end, value, less);
    first = end;
  }
  return last;
}

// The unsigned subtraction wraps, so one comparison covers both ends of A to Z: '@' gives 255 and
// '[' gives 26, and both stay as they are. Bytes above 127 are unchanged too, so accented capitals
// are not matched with their small letters.
unsigned char FoldedLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return static_cast<unsigned char>(u - 'A') < 26 ? static_cast<unsigned char>(u | 0x20) : u;
}

// Field names are told apart by their length and a few letters; a letter and
// its capital hash alike (as do a few other pairs, which the comparison that
// follows tells apart).
inline std::size_t FoldedNameHash(std::string_view name) {
  const std::size_t size = name.size();
  // An empty name has no letters to sample; `size - 1` below would wrap around.
  if (size == 0) return 0;
  const auto at = [&](std::size_t i) -> std::uint64_t { return static_cast<unsigned char>(name[i]); };
  // Samples the first, second, middle and last byte; a one-letter name uses its only byte for all
  // four. Setting bit 0x20 in each joins 'A' with 'a', but also '[' with '{'.
  const std::uint64_t letters =
      (at(0) | at(size > 1 ? 1 : 0) << 8 | at(size / 2) << 16 | at(size - 1) << 24) | 0x20202020u;
  // The high half of the product is kept because the multiplication mixes the input best into the
  // upper bits; callers then mask the low bits of that half.
  return static_cast<std::size_t>(((letters << 8 | size) * 0x9E3779B97F4A7C15ull) >> 32);
}

// Copying through `memcpy` allows any alignment. Byte order does not matter, as the words are only
// tested for equality.
std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
std::uint32_t Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The same bytes, `size` of each; names are short, so a word at a time.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  if (size >= 8) {
    // The final word is read from the end and may overlap the one before: for 11 bytes the loop
    // compares bytes 0 to 7 and the last load bytes 3 to 10. No byte past `size` is read.
    const std::size_t last = size - 8;
    for (std::size_t i = 0; i < last; i += 8)
      if (Load8(a + i) != Load8(b + i)) return false;
    return Load8(a + last) == Load8(b + last);
  }
  // Two words that may overlap cover 4 to 7 bytes; for 6 they are bytes 0 to 3 and 2 to 5.
  if (size >= 4) return Load4(a) == Load4(b) && Load4(a + size - 4) == Load4(b + size - 4);
  for (std::size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Equal lengths are checked first because `SameBytes` reads the same count from both. The
// letter-by-letter pass runs just for names whose bytes differ, mostly in case.
inline bool SameFoldedName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (SameBytes(a.data(), b.data(), a.size())) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldedLetter(a[i]) != FoldedLetter(b[i])) return false;
  return true;
}

// Empty parts are dropped, so "A; ;B;" gives A and B, and "" gives no parts. The parts are views,
// so the text behind `names` must outlive them.
std::vector<std::string_view> SplitNames(std::string_view names) {
  std::vector<std::string_view> parts;
  while (!names.empty()) {
    const std::size_t semicolon = names.find(';');
    const std::string_view part = text::TrimView(names.substr(0, semicolon));
    if (!part.empty()) parts.push_back(part);
    if (semicolon == std::string_view::npos) break;
    names.remove_prefix(semicolon + 1);
  }
  return parts;
}

}  // namespace

// The field's value handed to `read`: as it is kept, or the stored one made a
// value.
template <typename Current, typename Read>
auto ReadCurrent(const Current& current, Read read) {
  // The reader gets a reference that may be to a temporary made from the packed form. It must
  // therefore return a result of its own and not keep the reference.
  if (current.unpacked != nullptr) return read(*current.unpacked);
  return read(current.stored.Value());
}

// A stored value other than a text as AsString gives it; apart, so that the
// texts' way stays short.
[[gnu::noinline]] std::string StoredAsString(const FieldDef& def, StoredField stored, const TFormatSettings& fs) {
  return ValueAsString(def, stored.Value(), fs);
}

// ---- TableField -------------------------------------------------------------

const FieldDef& TableField::Def() const {
  return table_->def_.fields[static_cast<std::size_t>(index_)];
}
TableValue TableField::Value() const {
  return ReadCurrent(table_->CurrentValue(index_), [](const TableValue& value) { return value; });
}
std::string TableField::AsString() const { return AsString(table_->TextFormat()); }
std::string TableField::AsString(const TFormatSettings& fs) const {
  const auto current = table_->CurrentValue(index_);
  if (current.unpacked != nullptr) return ValueAsString(Def(), *current.unpacked, fs);
  // A packed text is copied straight out, without building a `TableValue` first.
  if (const auto text = current.stored.Text()) return std::string(*text);
  return StoredAsString(Def(), current.stored, fs);
}
std::int32_t TableField::AsInteger() const {
  return ReadCurrent(table_->CurrentValue(index_),
                     [&](const TableValue& value) { return ValueAsInteger(Def(), value, table_->TextFormat()); });
}
double TableField::AsFloat() const {
  return ReadCurrent(table_->CurrentValue(index_),
                     [&](const TableValue& value) { return ValueAsFloat(Def(), value, table_->TextFormat()); });
}
Currency TableField::AsCurrency() const {
  return ReadCurrent(table_->CurrentValue(index_),
                     [&](const TableValue& value) { return ValueAsCurrency(Def(), value, table_->TextFormat()); });
}
TDateTime TableField::AsDateTime() const {
  return ReadCurrent(table_->CurrentValue(index_),
                     [&](const TableValue& value) { return ValueAsDateTime(Def(), value, table_->TextFormat()); });
}
bool TableField::AsBoolean() const {
  return ReadCurrent(table_->CurrentValue(index_), [&](const TableValue& value) { return ValueAsBoolean(Def(), value); });
}
void TableField::SetValue(TableValue value) { table_->SetCurrentValue(index_, std::move(value)); }
// Kept apart from `SetValue` so that text for a text field can be written in place, without a
// temporary value.
void TableField::SetAsString(std::string_view text) { table_->SetCurrentText(index_, text); }

// ---- MemTable ---------------------------------------------------------------

MemTable::MemTable(TableDef def) : def_(std::move(def)) {
  // Atomic, so tables built on different threads still get distinct serials; the first is 1.
  static std::atomic<std::uint64_t> tables{0};
  serial_ = ++tables;
  // The slot count is a power of two, so a mask can replace a division, and at least four times
  // the field count: 10 fields get 64 slots. The empty slots this leaves are what ends a probe for
  // an unknown name.
  std::size_t slots = 16;
  while (slots < def_.fields.size() * 4) slots *= 2;
  nameSlots_.assign(slots, 0);
  for (std::size_t i = 0; i < def_.fields.size(); ++i) {
    const std::string& name = def_.fields[i].name;
    // Of names alike but for case, just the first is entered, so lookups by name find the field
    // declared first. Slots hold the index plus one, as 0 marks an empty slot.
    if (FieldIndex(name) < 0) {
      std::size_t slot = FoldedNameHash(name) & (slots - 1);
      while (nameSlots_[slot] != 0) slot = (slot + 1) & (slots - 1);
      nameSlots_[slot] = static_cast<int>(i) + 1;
    }
    fieldsByName_.push_back(static_cast<int>(i));
  }
  // Exact, case-sensitive order; among fields with the same name the one declared later comes
  // first.
  std::sort(fieldsByName_.begin(), fieldsByName_.end(), [this](int a, int b) {
    const std::string& x = def_.fields[static_cast<std::size_t>(a)].name;
    const std::string& y = def_.fields[static_cast<std::size_t>(b)].name;
    return x != y ? x < y : a > b;
  });
}

// Does not return. Callers rely on this and go on as if the condition they checked holds.
void MemTable::Fail(const std::string& message) const {
  throw EDatabaseError(def_.name + ": " + message);
}

int MemTable::FieldIndex(std::string_view name) const {
  // Names mostly come from the same few texts: the field found last for the
  // text at this address, once the field's name is seen to be its very bytes
  // (the first field of a name is the first of every name alike to it).
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name.data());
  // The top bits of the product pick the hint. The lookup is const but may still overwrite that
  // hint below.
  NameHint& hint = nameHints_[(address * 0x9E3779B97F4A7C15ull) >> (64 - kNameHintBits)];
  if (hint.data == name.data() && hint.size == name.size() && hint.data != nullptr) {
    const std::string& found = def_.fields[static_cast<std::size_t>(hint.field)].name;
    // The same address and length may by now hold other text, so the bytes are compared again. A
    // name written in another case fails here and goes through the hash.
    if (found.size() == name.size() && SameBytes(found.data(), name.data(), name.size())) return hint.field;
  }
  const int field = FieldIndexByHash(name);
  // Failed lookups are not remembered, nor are names whose length does not fit the hint's 32 bits.
  if (field >= 0 && name.size() <= UINT32_MAX)
    hint = {name.data(), static_cast<std::uint32_t>(name.size()), field};
  return field;
}

int MemTable::FieldIndexByHash(std::string_view name) const {
  const std::size_t mask = nameSlots_.size() - 1;
  const int* const slots = nameSlots_.data();
  // Probing starts at the hashed slot and wraps around. It must use the same hash and step as the
  // constructor, or entered names would not be found.
  for (std::size_t slot = FoldedNameHash(name) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
    const int field = slots[slot] - 1;
    if (SameFoldedName(def_.fields[static_cast<std::size_t>(field)].name, name)) return field;
  }
  return -1;
}

void MemTable::FailMissingField(std::string_view name) const {
  Fail("campo '" + std::string(name) + "' não encontrado");
}

void MemTable::RequireActive() const {
  if (state_ == State::Inactive) Fail("operação não permitida com a tabela fechada");
}

void MemTable::CreateTable() {
  if (exists_) Fail("a tabela já existe");
  exists_ = true;
}

void MemTable::Open() {
  if (!exists_) Fail("a tabela não existe");
  // Opening an open table changes nothing: the cursor and a pending edit stay.
  if (Active()) return;
  // The state is set before `First`, which refuses an inactive table.
  state_ = State::Browse;
  First();
}

// Rows, order and groups are kept, so `Open` finds them again; a pending insert or edit is lost.
void MemTable::Close() {
  Cancel();
  state_ = State::Inactive;
  position_ = -1;
  eof_ = true;
}

void MemTable::EmptyTable() {
  if (!exists_) Fail("a tabela não existe");
  Cancel();
  rows_.clear();
  // The open row's number refers to a row just cleared; left set, it would later be packed into a
  // row that no longer exists.
  openRow_ = kNoRow;
  order_.clear();
  positionsValid_ = false;
  groupsValid_ = false;
  position_ = -1;
  eof_ = true;
}

MemTable::TakenRows MemTable::TakeRows() {
  if (!exists_) Fail("a tabela não existe");
  // The open row's entry in `rows_` is a placeholder until it is packed, so this must come before
  // the move. Pending writes are not taken; `EmptyTable` drops them.
  PackOpenRow();
  TakenRows taken{std::move(rows_), indexFields_, std::move(order_), groupField_, groupsValid_,
                  std::move(groups_)};
  EmptyTable();
  return taken;
}

void MemTable::PutRowsBack(TakenRows taken) {
  // Checked before anything is cleared, so a refused set of rows leaves the table's own in place.
  for (const PackedRow& row : taken.rows)
    if (row.FieldCount() != def_.fields.size()) Fail("linha com número de campos diferente do da tabela");
  EmptyTable();
  rows_ = std::move(taken.rows);
  // The order and grouping taken with the rows hold while the index is the same.
  if (taken.indexFields == indexFields_ && taken.order.size() == (indexFields_.empty() ? 0 : rows_.size()))
    order_ = std::move(taken.order);
  else
    RebuildOrder();
  positionsValid_ = false;
  // Groups hold row numbers, not positions, so they stay right even if the index has changed since
  // the rows were taken.
  if (taken.groupsValid) {
    groups_ = std::move(taken.groups);
    groupField_ = taken.groupField;
    groupsValid_ = true;
  }
  if (rows_.empty()) return;
  // The cursor goes to the row stored last, wherever the index places it.
  const std::size_t last = rows_.size() - 1;
  position_ = indexFields_.empty()
                  ? static_cast<std::ptrdiff_t>(last)
                  : std::find(order_.begin(), order_.end(), last) - order_.begin();
  eof_ = false;
}

std::ptrdiff_t MemTable::PositionOfRow(std::size_t row) {
  if (indexFields_.empty()) return static_cast<std::ptrdiff_t>(row);
  // Inverts `order_` once, on first need: an order of {2, 0, 1} gives positions {1, 2, 0}, so row
  // 2 is at position 0.
  if (!positionsValid_) {
    positionOf_.resize(order_.size());
    for (std::size_t position = 0; position < order_.size(); ++position) positionOf_[order_[position]] = position;
    positionsValid_ = true;
  }
  return static_cast<std::ptrdiff_t>(positionOf_[row]);
}

// Null reads as 0. A text that is no integer raises an error, which `Post` catches when it adds a
// row to the groups.
std::int32_t MemTable::StoredInteger(std::size_t row, int field) const {
  const auto f = static_cast<std::size_t>(field);
  if (row == openRow_) return ValueAsInteger(def_.fields[f], open_.values[f], textFormat_);
  return ValueAsInteger(def_.fields[f], rows_[row].Value(f), textFormat_);
}

MemTable::Row MemTable::RowAt(int physicalIndex) const {
  const auto row = static_cast<std::size_t>(physicalIndex);
  // `physicalIndex` counts rows as stored, not in index order. `at` throws for a number out of
  // range, negative ones included, and writes still pending are not in the result.
  const PackedRow& packed = rows_.at(row);
  return row == openRow_ ? open_.values : packed.AllValues();
}

void MemTable::RowBeingFilled::Reset(std::size_t count) {
  if (values.size() != count) {
    values.assign(count, TableValue{});
    written.clear();
    return;
  }
  // Just the fields written last time are set back to null, so a wide row with few values is cheap
  // to reuse. This needs `written` to list whatever was set since the last reset.
  for (const int field : written) values[static_cast<std::size_t>(field)] = std::monostate{};
  written.clear();
}

// Does nothing when no row is open. It must run before another row takes over `open_` or row
// numbers shift.
void MemTable::PackOpenRow() {
  if (openRow_ == kNoRow) return;
  rows_[openRow_] = open_.Packed();
  openRow_ = kNoRow;
}

void MemTable::RequireEditing() const {
  if (state_ != State::Edit && state_ != State::Insert)
    Fail("a tabela não está em modo de edição ou inclusão");
}

void MemTable::SetCurrentValue(int field, TableValue value) {
  // Checked before converting, so a write outside an edit reports the state and not a bad value.
  RequireEditing();
  const auto f = static_cast<std::size_t>(field);
  StoreCurrent(field, ConvertForField(def_.fields[f], std::move(value), textFormat_));
}

void MemTable::SetCurrentText(int field, std::string_view text) {
  const FieldDef& def = def_.fields[static_cast<std::size_t>(field)];
  if (def.type != FieldType::String && def.type != FieldType::Memo) {
    SetCurrentValue(field, std::string(text));
    return;
  }
  RequireEditing();
  // `size()` counts bytes while the field's size counts characters. A character takes at least one
  // byte, so a text with no more bytes than the limit needs no cut. In UTF-8 "São" is 3 characters
  // in 4 bytes: with size 3 it takes this path.
  if (def.type == FieldType::String && def.size > 0 && text.size() > static_cast<std::size_t>(def.size)) {
    StoreCurrent(field, TableValue(std::in_place_type<std::string>, TextForField(def, text)));
    return;
  }
  // Written over the stored value: no text or value made on the way. An edit
  // that writes the text the row holds changes nothing.
  TableValue* stored = ValueBeingEdited(field);
  if (stored == nullptr) {
    if (!RowHolds(field, text)) AddChange(field, std::in_place_type<std::string>, text);
  } else if (auto* storedText = std::get_if<std::string>(stored)) {
    // Assigning into the existing string can reuse its memory.
    storedText->assign(text.data(), text.size());
  } else {
    stored->emplace<std::string>(text);
  }
}

// Clears just the entries in use. `changeOf_` holds a field's place in `changes_`, or -1 when it
// has no change.
void MemTable::DropChanges() {
  for (const auto& change : changes_) changeOf_[static_cast<std::size_t>(change.first)] = -1;
  changes_.clear();
}

// The field must have no change yet, or `changes_` would list it twice. The place is recorded
// before the append, while the size is still the new entry's index.
template <typename... Value>
void MemTable::AddChange(int field, Value&&... value) {
  changeOf_[static_cast<std::size_t>(field)] = static_cast<int>(changes_.size());
  changes_.emplace_back(std::piecewise_construct, std::forward_as_tuple(field),
                        std::forward_as_tuple(std::forward<Value>(value)...));
}

// Expects a value already converted for the field. Writing the held value adds no change, but a
// change already made is overwritten even if that restores the old value; `Post` compares again
// for that case.
void MemTable::StoreCurrent(int field, TableValue converted) {
  if (TableValue* stored = ValueBeingEdited(field))
    *stored = std::move(converted);
  else if (!RowHolds(field, converted))
    AddChange(field, std::move(converted));
}

bool MemTable::RowHolds(int field, std::string_view text) const {
  const auto f = static_cast<std::size_t>(field);
  const std::size_t row = PhysicalAt(position_);
  if (row == openRow_) {
    // A null is no string, so it does not equal "": writing "" over a null counts as a change.
    const auto* held = std::get_if<std::string>(&open_.values[f]);
    return held != nullptr && *held == text;
  }
  const auto held = rows_[row].Field(f).Text();
  return held && *held == text;
}

bool MemTable::RowHolds(int field, const TableValue& value) const {
  const auto f = static_cast<std::size_t>(field);
  const std::size_t row = PhysicalAt(position_);
  if (row == openRow_) return SameStored(ComparedValue::Of(open_.values[f]), ComparedValue::Of(value));
  return SameStored(rows_[row].Field(f), value);
}

// Pending writes are saved, not dropped, so a plain cursor move can raise whatever `Post` raises.
void MemTable::EnsureBrowse() {
  RequireActive();
  if (state_ == State::Edit || state_ == State::Insert) Post();
}

void MemTable::StartInsert() {
  EnsureBrowse();
  // The new row lives in `buffer_` until `Post`; `rows_` and the cursor are untouched, so `Cancel`
  // has nothing to undo.
  buffer_.Reset(def_.fields.size());
  state_ = State::Insert;
  // Called with the state already Insert, so the handler can fill in initial values through the
  // fields.
  if (OnNewRecord) OnNewRecord(*this);
}

// Both do the same: where the row lands is settled in `Post`, at the end without an index and by
// its key with one.
void MemTable::Append() { StartInsert(); }
void MemTable::Insert() { StartInsert(); }

void MemTable::Edit() {
  RequireActive();
  if (state_ == State::Edit || state_ == State::Insert) return;
  // With no row to edit, an edit becomes an insert.
  if (rows_.empty()) {
    StartInsert();
    return;
  }
  DropChanges();
  state_ = State::Edit;
}

void MemTable::Post() {
  RequireActive();
  if (state_ == State::Insert) {
    // The new row is the open one; the one before it is packed.
    PackOpenRow();
    // An empty placeholder that gives the row its number; the values stay in `open_` until
    // `PackOpenRow`.
    rows_.emplace_back();
    const std::size_t row = rows_.size() - 1;
    openRow_ = row;
    // The swap hands the filled values over without copying and leaves the former open row's in
    // `buffer_`, which the next insert resets. It must come before the grouping and ordering
    // below, as both read the row's values.
    std::swap(open_, buffer_);
    if (groupsValid_) {
      // A value that does not read as an integer must not make the post fail, so the groups are
      // given up instead.
      try {
        groups_[StoredInteger(row, groupField_)].push_back(row);
      } catch (const std::exception&) {
        groupsValid_ = false;
      }
    }
    position_ = indexFields_.empty() ? static_cast<std::ptrdiff_t>(row) : PlaceInOrder(row);
  } else if (state_ == State::Edit) {
    const std::size_t row = PhysicalAt(position_);
    bool keyChanged = false;
    // Runs before the changes are written, since it needs the old values. Writing 10 over 10 in an
    // index field leaves the row in place.
    for (const auto& [field, value] : changes_) {
      // A field written with the value it holds moves the row nowhere; only
      // the index's fields and the grouping field are compared.
      const bool indexField = std::find(indexFields_.begin(), indexFields_.end(), field) != indexFields_.end();
      if ((indexField || field == groupField_) &&
          CompareStored(StoredAt(row, static_cast<std::size_t>(field)), ComparedValue::Of(value)) != 0) {
        keyChanged = keyChanged || indexField;
        // The groups are dropped whole, and the next search by integer builds them again.
        if (field == groupField_) groupsValid_ = false;
      }
    }
    if (row == openRow_) {
      for (auto& [field, value] : changes_) open_.At(field) = std::move(value);
    } else {
      rows_[row].Change(changes_);
    }
    DropChanges();
    // Done after the new values are in the row, because `MoveInOrder` compares the row by what it
    // now holds.
    if (keyChanged) position_ = MoveInOrder(position_);
  } else {
    Fail("a tabela não está em modo de edição ou inclusão");
  }
  state_ = State::Browse;
  eof_ = false;
}

// Does nothing when no insert or edit is pending, closed table included, so `Close` and
// `EmptyTable` may call it freely.
void MemTable::Cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  DropChanges();
  state_ = State::Browse;
}

void MemTable::Delete() {
  RequireActive();
  // Deleting during an insert just drops the new row; no stored row is removed.
  if (state_ == State::Insert) {
    Cancel();
    return;
  }
  Cancel();
  if (rows_.empty()) Fail("não há registro para excluir");
  // `openRow_` is a row number that the erase could shift, so the open row is packed first.
  PackOpenRow();
  const std::size_t row = PhysicalAt(position_);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  groupsValid_ = false;
  if (!indexFields_.empty()) {
    positionsValid_ = false;
    order_.erase(order_.begin() + position_);
    // Row numbers above the erased one drop by one. Deleting row 0 from the order {2, 0, 3, 1}
    // leaves {2, 3, 1}, which becomes {1, 2, 0}.
    for (std::size_t& r : order_)
      if (r > row) --r;
  }
  // The cursor keeps its position and so lands on the next row, or steps back if the last was
  // deleted; an emptied table gives -1.
  if (position_ >= static_cast<std::ptrdiff_t>(rows_.size()))
    position_ = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  eof_ = rows_.empty();
}

void MemTable::First() {
  EnsureBrowse();
  position_ = rows_.empty() ? -1 : 0;
  eof_ = rows_.empty();
}

void MemTable::Next() {
  EnsureBrowse();
  // Past the last row the cursor stays there and just `eof_` is set. Three rows are visited at 0,
  // 1 and 2, and a third `Next` ends the loop.
  if (position_ + 1 < static_cast<std::ptrdiff_t>(rows_.size()))
    ++position_;
  else
    eof_ = true;
}

// Keeps the order of the names, which is the order of the index's keys; "" gives an empty list,
// meaning no index.
std::vector<int> MemTable::ResolveFields(std::string_view fieldNames) const {
  std::vector<int> fields;
  for (std::string_view name : SplitNames(fieldNames)) {
    const int index = FieldIndex(name);
    if (index < 0) Fail("campo '" + std::string(name) + "' não encontrado");
    fields.push_back(index);
  }
  return fields;
}

bool MemTable::IndexLess(std::size_t a, std::size_t b) const {
  for (int f : indexFields_) {
    const auto i = static_cast<std::size_t>(f);
    const int c = CompareStored(StoredAt(a, i), StoredAt(b, i));
    if (c != 0) return c < 0;
  }
  // Equal keys are ordered by row number, so no two rows tie and rows with the same key stay in
  // stored order.
  return a < b;
}

// Leaves `position_` alone; callers must set the cursor again, since its old position may now be
// another row.
void MemTable::RebuildOrder() {
  positionsValid_ = false;
  order_.clear();
  if (indexFields_.empty()) return;
  order_.resize(rows_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  const auto less = [this](std::size_t a, std::size_t b) { return IndexLess(a, b); };
  // Rows mostly come in the index's order already: one walk tells, where a
  // sort would visit them again and again out of order.
  if (!std::is_sorted(order_.begin(), order_.end(), less)) std::sort(order_.begin(), order_.end(), less);
}

// The row must already have its values but not yet be in `order_`. A new row has the highest
// number, so it goes after rows with an equal key.
std::ptrdiff_t MemTable::PlaceInOrder(std::size_t row) {
  positionsValid_ = false;
  const auto it = LowerBoundFromEnd(order_.begin(), order_.end(), row,
                                    [this](std::size_t a, std::size_t b) { return IndexLess(a, b); });
  const auto inserted = order_.insert(it, row);
  return inserted - order_.begin();
}

// The order without the row is sorted, so the row's place lies before its old
// one or after it: only the rows in between shift, and their kept positions
// are updated in the same walk.
std::ptrdiff_t MemTable::MoveInOrder(std::ptrdiff_t position) {
  const auto less = [this](std::size_t a, std::size_t b) { return IndexLess(a, b); };
  const auto at = order_.begin() + position;
  const std::size_t row = *at;
  // Searches before the old place first. If keys 10, 20, 30, 40 have 40 changed to 15, `from` is
  // position 1 and the rotation gives 10, 15, 20, 30.
  auto from = LowerBoundFromEnd(order_.begin(), at, row, less);
  auto to = at + 1;
  auto placed = from;
  if (from != at) {
    std::rotate(from, at, to);
  } else {
    // No earlier row belongs after this one, so the place is here or later. With 20 changed to 35
    // in 10, 20, 30, 40, `to` is position 3 and the row lands at `to - 1`, which is 2. If nothing
    // moves, `to - 1` is the old position.
    to = LowerBoundFromStart(at + 1, order_.end(), row, less);
    std::rotate(at, at + 1, to);
    placed = to - 1;
  }
  if (positionsValid_)
    for (auto it = from; it != to; ++it) positionOf_[*it] = static_cast<std::size_t>(it - order_.begin());
  return placed - order_.begin();
}

void MemTable::SetIndexFieldNames(std::string_view fieldNames) {
  // Names are resolved first, so an unknown one raises before the index or cursor changes.
  std::vector<int> fields = ResolveFields(fieldNames);
  if (Active()) EnsureBrowse();
  // The order of the active index is kept up to date by every change.
  if (fields == indexFields_) return;
  const bool hasRecord = Active() && position_ >= 0;
  // The physical row is remembered because positions change meaning with the order; the cursor
  // then stays on the same record.
  const std::size_t current = hasRecord ? PhysicalAt(position_) : 0;
  indexFields_ = std::move(fields);
  RebuildOrder();
  if (!hasRecord) return;
  if (indexFields_.empty()) {
    position_ = static_cast<std::ptrdiff_t>(current);
  } else {
    position_ = std::find(order_.begin(), order_.end(), current) - order_.begin();
  }
}

void MemTable::SetIndexName(std::string_view name) {
  // An empty name removes the index, so rows are seen in stored order.
  if (name.empty()) {
    SetIndexFieldNames("");
    return;
  }
  for (const IndexDef& index : def_.indexes) {
    if (text::SameTextAscii(index.name, name)) {
      SetIndexFieldNames(index.fields);
      return;
    }
  }
  Fail("índice '" + std::string(name) + "' não encontrado");
}

bool MemTable::Locate(std::string_view fieldNames, const std::vector<TableValue>& values) {
  // Pending writes are posted first, so the search sees them. A failed search leaves the cursor
  // where that post put it.
  EnsureBrowse();
  const std::vector<int> fields = ResolveFields(fieldNames);
  if (fields.size() != values.size())
    Fail("a busca tem " + std::to_string(values.size()) + " valores para " +
         std::to_string(fields.size()) + " campos");
  // The keys as the fields store them.
  std::vector<TableValue> keys;
  // A key longer than a String field is cut just as the stored text was, so the two can match.
  for (std::size_t k = 0; k < fields.size(); ++k)
    keys.push_back(
        ConvertForField(def_.fields[static_cast<std::size_t>(fields[k])], values[k], textFormat_));
  std::vector<ComparedValue> storedKeys;
  for (const TableValue& key : keys) storedKeys.push_back(ComparedValue::Of(key));
  const auto differs = [&](std::size_t row, std::size_t k) {
    return CompareStored(StoredAt(row, static_cast<std::size_t>(fields[k])), storedKeys[k]);
  };
  // Fields that lead the active index: the first match is found by halving.
  if (!fields.empty() && fields.size() <= indexFields_.size() &&
      std::equal(fields.begin(), fields.end(), indexFields_.begin())) {
    // An index on A;B serves searches on A or on A;B, but not on B or B;A. The rows are sorted by
    // these fields, so the halving finds the first match: for keys 5, 7, 7, 9 and a search for 7,
    // position 1.
    auto compare = [&](std::size_t row) {
      for (std::size_t k = 0; k < fields.size(); ++k)
        if (const int c = differs(row, k); c != 0) return c;
      return 0;
    };
    const auto it = std::partition_point(order_.begin(), order_.end(),
                                         [&](std::size_t row) { return compare(row) < 0; });
    if (it == order_.end() || compare(*it) != 0) return false;
    position_ = it - order_.begin();
    eof_ = false;
    return true;
  }
  // One integer field: the rows of that value, grouped once (see PositionsWhere).
  const bool integerKey = fields.size() == 1 && std::holds_alternative<std::int32_t>(keys[0]) &&
                          def_.fields[static_cast<std::size_t>(fields[0])].type == FieldType::Integer;
  if (integerKey) {
    // The positions come in ascending order, so the first real match is also the first in the
    // order the cursor follows.
    for (const std::ptrdiff_t p : PositionsWhere(fields[0], std::get<std::int32_t>(keys[0]))) {
      // A null groups with 0 but matches no value.
      if (differs(PhysicalAt(p), 0) != 0) continue;
      position_ = p;
      eof_ = false;
      return true;
    }
    return false;
  }
  // Walks positions, not stored rows, so the first match follows the active index. An empty field
  // list with no values matches the first row.
  for (std::ptrdiff_t p = 0; p < static_cast<std::ptrdiff_t>(rows_.size()); ++p) {
    const std::size_t row = PhysicalAt(p);
    bool match = true;
    for (std::size_t k = 0; k < fields.size() && match; ++k) match = differs(row, k) == 0;
    if (match) {
      position_ = p;
      eof_ = false;
      return true;
    }
  }
  return false;
}

std::vector<std::ptrdiff_t> MemTable::PositionsWhere(int field, std::int32_t value) {
  RequireActive();
  // One field is grouped at a time; asking for another field replaces the groups.
  if (!groupsValid_ || groupField_ != field) {
    groups_.clear();
    groupField_ = field;
    // Null fields are grouped under 0, so a caller asking for 0 gets them too and must tell them
    // apart.
    for (std::size_t row = 0; row < rows_.size(); ++row) groups_[StoredInteger(row, field)].push_back(row);
    groupsValid_ = true;
  }
  std::vector<std::ptrdiff_t> positions;
  const auto it = groups_.find(value);
  if (it == groups_.end()) return positions;
  for (const std::size_t row : it->second) positions.push_back(PositionOfRow(row));
  // Each group lists stored row numbers, whose positions under an index may be in any order.
  std::sort(positions.begin(), positions.end());
  return positions;
}

void MemTable::MoveTo(std::ptrdiff_t position) {
  EnsureBrowse();
  // Checked after the pending row is posted, so a row just inserted counts towards the range.
  if (position < 0 || position >= static_cast<std::ptrdiff_t>(rows_.size())) Fail("registro fora da tabela");
  position_ = position;
  eof_ = false;
}

void MemTable::MoveToEnd() {
  // Called for its posting and for the empty case; the cursor then ends as after a full walk with
  // `Next`, on the last row with `eof_` set.
  First();
  if (rows_.empty()) return;
  position_ = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  eof_ = true;
}

}  // namespace velnor
