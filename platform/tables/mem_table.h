#pragma once

// An in-memory table with the platform's data-set rules: a table is created from
// its definition, opened and closed (its rows stay while it is closed), emptied;
// rows are added with Append or Insert and changed with Edit, each change written
// by Post into the table or dropped by Cancel; a cursor walks the rows from First
// with Next, in the order in which they were added or in the order of the active
// index; Locate finds the first row with the given key values. Rows are kept
// packed near the size of their values (packed_row.h); the row added last stays
// a row of values while it is being filled.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/tables/field_value.h"
#include "platform/tables/packed_row.h"

namespace velnor {

struct IndexDef {
  std::string name;
  std::string fields;  // field names separated by ";"; empty for the row identifier
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;
};

class MemTable;

// One field of a table's current record (of the record being edited while the
// table is in edit or insert mode).
class TableField {
 public:
  TableField(MemTable& table, int index) : table_(&table), index_(index) {}

  const FieldDef& Def() const;
  const std::string& FieldName() const { return Def().name; }

  bool IsNull() const;
  // A copy of the value.
  TableValue Value() const;
  // The text itself when the value is a text, else nothing; it stays valid
  // until the record is written or the cursor moves.
  std::optional<std::string_view> TextView() const;
  // In the table's text format; the second, in another one.
  std::string AsString() const;
  std::string AsString(const TFormatSettings& fs) const;
  std::int32_t AsInteger() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

  // Writes need edit or insert mode; each value is converted as the field stores it
  // (see ConvertForField).
  void SetValue(TableValue value);
  void SetAsString(std::string_view text);
  void SetAsInteger(std::int32_t value) { SetValue(value); }
  void SetAsFloat(double value) { SetValue(value); }
  void SetAsCurrency(Currency value) { SetValue(value); }
  void SetAsDate(TDateTime value) { SetValue(DateValue{value}); }
  void SetAsBoolean(bool value) { SetValue(value); }
  void Clear() { SetValue(std::monostate{}); }

 private:
  MemTable* table_;
  int index_;
};

class MemTable {
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  using Row = std::vector<TableValue>;

  explicit MemTable(TableDef def);
  MemTable(const MemTable&) = delete;
  MemTable& operator=(const MemTable&) = delete;

  const std::string& TableName() const { return def_.name; }
  // How the table reads numbers and dates from text and writes them as text
  // (AsString, SetAsString, Locate); Brazilian unless set.
  const TFormatSettings& TextFormat() const { return textFormat_; }
  void SetTextFormat(const TFormatSettings& fs) { textFormat_ = fs; }
  const TableDef& Definition() const { return def_; }
  // A number no other table of the process has had: what depends on the
  // table's definition alone can be kept by it.
  std::uint64_t Serial() const { return serial_; }
  const std::vector<FieldDef>& FieldDefs() const { return def_.fields; }
  // Field indexes by name in byte order; of two fields of one name, the later first.
  const std::vector<int>& FieldsInNameOrder() const { return fieldsByName_; }
  // Field names ignore letter case, as the platform's do. -1 when missing.
  // Remembers where it found a name (a table serves one thread at a time).
  int FieldIndex(std::string_view name) const;
  // Raises EDatabaseError for a name the table does not have.
  TableField FieldByName(std::string_view name) {
    const int index = FieldIndex(name);
    if (index < 0) FailMissingField(name);
    return TableField(*this, index);
  }
  TableField Field(int index) { return TableField(*this, index); }

  // A table exists once created; every table is missing when the process starts.
  bool Exists() const { return exists_; }
  void CreateTable();
  void Open();
  // Drops a pending change; the rows stay.
  void Close();
  bool Active() const { return state_ != State::Inactive; }
  State GetState() const { return state_; }
  void EmptyTable();
  // Rows taken out of a table, with their index order and grouping by note
  // as they were, so that putting them back sorts and groups nothing again.
  struct TakenRows {
    std::vector<PackedRow> rows{};
    std::vector<int> indexFields{};
    std::vector<std::size_t> order{};
    int groupField = -1;
    bool groupsValid = false;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> groups{};
  };
  // Every row at once, leaving the table empty as EmptyTable does.
  TakenRows TakeRows();
  // Replaces the rows with the taken ones, as if appended in their order: the
  // cursor ends on the last of them. Rows changed while out must come back with
  // an empty order and grouping (TakenRows{.rows = ...}), which are then rebuilt.
  void PutRowsBack(TakenRows taken);

  // A new record in insert mode; OnNewRecord runs on it first. A pending change
  // is posted before.
  void Append();
  void Insert();
  // The current record in edit mode; on an empty table, a new record (Insert).
  void Edit();
  void Post();
  void Cancel();
  void Delete();

  void First();
  void Next();
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return rows_.empty(); }
  int RecordCount() const { return static_cast<int>(rows_.size()); }

  // The active index by its name or by its field names ("Nota;NumItem"); an empty
  // text returns to the order of addition. The current record stays current.
  void SetIndexName(std::string_view name);
  void SetIndexFieldNames(std::string_view fieldNames);
  // True when the active index's first field is `fieldName`.
  bool IndexLeadsWith(std::string_view fieldName) const {
    return !indexFields_.empty() && indexFields_.front() == FieldIndex(fieldName);
  }
  // Moves to the first row, in the current order, whose fields equal the values
  // (converted as the fields store them); false leaves the cursor where it was.
  bool Locate(std::string_view fieldNames, const std::vector<TableValue>& values);

  // Positions, in the current order and ascending, of the rows whose integer
  // field `field` reads `value` (as AsInteger reads it). The rows are grouped
  // by that field once and the grouping is kept up to date by later changes.
  std::vector<std::ptrdiff_t> PositionsWhere(int field, std::int32_t value);
  // Makes the row at `position` of the current order current.
  void MoveTo(std::ptrdiff_t position);
  // Leaves the cursor where a walk from First to Eof leaves it.
  void MoveToEnd();

  // The values of a row in the order of addition, whatever the active index
  // (for dumps and tests).
  Row RowAt(int physicalIndex) const;

  // Runs when Append or Insert has made a new record, before the caller fills it.
  std::function<void(MemTable&)> OnNewRecord;

 private:
  friend class TableField;

  // A field of the current record: a value (in the record being inserted, the
  // edit's change or the open row), else its stored bytes.
  struct CurrentField {
    const TableValue* unpacked = nullptr;
    StoredField stored{};
  };
  CurrentField CurrentValue(int field) const {
    const auto f = static_cast<std::size_t>(field);
    switch (state_) {
      case State::Insert:
        return {&buffer_.values[f]};
      case State::Edit:
        if (const int change = changeOf_[f]; change >= 0) return {&changes_[static_cast<std::size_t>(change)].second};
        break;
      case State::Inactive:
        return {};
      case State::Browse:
        break;
    }
    if (position_ < 0) return {};
    const std::size_t row = PhysicalAt(position_);
    if (row == openRow_) return {&open_.values[f]};
    return {nullptr, rows_[row].Field(f)};
  }
  // The stored value of a field of physical row `row`, as AsInteger reads it.
  std::int32_t StoredInteger(std::size_t row, int field) const;
  // A field of physical row `row` as stored.
  ComparedValue StoredAt(std::size_t row, std::size_t field) const {
    return row == openRow_ ? ComparedValue::Of(open_.values[field]) : ComparedValue::Of(rows_[row].Field(field));
  }
  // Packs the open row into its place.
  void PackOpenRow();
  [[noreturn]] void FailMissingField(std::string_view name) const;
  void SetCurrentValue(int field, TableValue value);
  // A text written to the current record; a text field takes it without the
  // conversions a value of another type needs.
  void SetCurrentText(int field, std::string_view text);
  void RequireEditing() const;
  // Puts a value converted for its field into the record being edited or inserted.
  void StoreCurrent(int field, TableValue converted);
  // The field's value in the record being inserted, or its change in the record
  // being edited; null when the edit has not changed it yet.
  TableValue* ValueBeingEdited(int field) {
    if (state_ == State::Insert) return &buffer_.At(field);
    const int change = changeOf_[static_cast<std::size_t>(field)];
    return change < 0 ? nullptr : &changes_[static_cast<std::size_t>(change)].second;
  }
  // The row being edited holds this very value (byte for byte) in `field`.
  bool RowHolds(int field, std::string_view text) const;
  bool RowHolds(int field, const TableValue& value) const;
  // Records a change of `field` in edit mode: the value, or what makes it.
  template <typename... Value>
  void AddChange(int field, Value&&... value);
  // Drops the changes of the edit.
  void DropChanges();

  int FieldIndexByHash(std::string_view name) const;
  [[noreturn]] void Fail(const std::string& message) const;
  void RequireActive() const;
  // Posts a pending change (the platform's browse-mode check before moving).
  void EnsureBrowse();
  std::vector<int> ResolveFields(std::string_view fieldNames) const;
  std::size_t PhysicalAt(std::ptrdiff_t position) const {
    return indexFields_.empty() ? static_cast<std::size_t>(position) : order_[static_cast<std::size_t>(position)];
  }
  // The position in the current order of physical row `row`.
  std::ptrdiff_t PositionOfRow(std::size_t row);
  bool IndexLess(std::size_t a, std::size_t b) const;
  void RebuildOrder();
  // Puts physical row `row` into the index order; returns its position.
  std::ptrdiff_t PlaceInOrder(std::size_t row);
  // Moves the row at `position`, whose key has changed, to its place in the
  // index order; returns its new position.
  std::ptrdiff_t MoveInOrder(std::ptrdiff_t position);
  void StartInsert();

  TableDef def_;
  std::uint64_t serial_;
  TFormatSettings textFormat_ = TFormatSettings::Brazilian();
  // Field indexes by name, open addressing: each slot holds a field index + 1,
  // 0 when free; a name some field before it has, letter case aside, gets none.
  std::vector<int> nameSlots_;
  std::vector<int> fieldsByName_;
  // The field last found for the name text at an address, by that address.
  struct NameHint {
    const char* data = nullptr;
    std::uint32_t size = 0;
    int field = -1;
  };
  static constexpr int kNameHintBits = 9;
  mutable std::array<NameHint, std::size_t{1} << kNameHintBits> nameHints_{};
  bool exists_ = false;
  State state_ = State::Inactive;
  std::vector<PackedRow> rows_;
  // The row added last keeps its values unpacked while it is being filled (its
  // edits write them in place); it is packed when another row is added and
  // before rows are taken out or deleted. Its place in rows_ is then empty.
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  std::size_t openRow_ = kNoRow;
  // The values of a row being filled, with the fields written so far listed
  // (a field cleared and written again may be listed twice): emptied and
  // packed without visiting the fields never written.
  struct RowBeingFilled {
    Row values;
    std::vector<int> written;
    void Reset(std::size_t count);
    // The field's value, to be written.
    TableValue& At(int field) {
      TableValue& value = values[static_cast<std::size_t>(field)];
      if (velnor::IsNull(value)) written.push_back(field);
      return value;
    }
    PackedRow Packed() const { return PackedRow(values, written); }
  };
  RowBeingFilled open_;
  RowBeingFilled buffer_;                            // the new row in insert mode
  std::vector<std::pair<int, TableValue>> changes_;  // the changed fields in edit mode
  // Each field's place in changes_ (-1: unchanged).
  std::vector<int> changeOf_ = std::vector<int>(def_.fields.size(), -1);
  std::vector<int> indexFields_;      // active index; empty for the order of addition
  std::vector<std::size_t> order_;    // physical rows in index order (with an index)
  // The inverse of order_, built when asked for and dropped by every change of order_.
  std::vector<std::size_t> positionOf_;
  bool positionsValid_ = false;
  std::ptrdiff_t position_ = -1;      // cursor position in the current order
  bool eof_ = true;
  // Physical rows by the value of one integer field (PositionsWhere).
  int groupField_ = -1;
  bool groupsValid_ = false;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> groups_;
};

inline bool TableField::IsNull() const {
  const auto current = table_->CurrentValue(index_);
  return current.unpacked != nullptr ? velnor::IsNull(*current.unpacked) : current.stored.IsNull();
}

inline std::optional<std::string_view> TableField::TextView() const {
  const auto current = table_->CurrentValue(index_);
  if (current.unpacked == nullptr) return current.stored.Text();
  if (const auto* text = std::get_if<std::string>(current.unpacked)) return *text;
  return std::nullopt;
}

}  // namespace velnor
