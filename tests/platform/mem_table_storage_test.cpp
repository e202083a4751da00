// The rows' storage against a plain model (a vector of values per row): every
// value, null, empty text and number kept byte for byte through inserts, edits
// of the row being filled and of rows stored before it, cancels, deletes,
// rows taken out and put back, and indexes.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/tables/mem_table.h"

namespace velnor {
namespace {

TableDef Items() {
  return {"Itens",
          {StringField("Nota", 9), IntegerField("NumItem"), StringField("Codigo", 3), MemoField("Texto"),
           CurrencyField("Valor"), FloatField("Peso"), DateField("Data"), StringField("Livre"),
           BooleanField("Marca")},
          {{"IndNota", "Nota"}, {"IndNotaNumItem", "Nota;NumItem"}}};
}
constexpr int kId = 1;  // NumItem: each row's own number, never edited

// The same value, byte for byte: 0.0 and -0.0 differ, a NaN is itself.
bool Same(const TableValue& a, const TableValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(std::get<double>(b));
  if (const auto* x = std::get_if<DateValue>(&a))
    return std::bit_cast<std::uint64_t>(x->days) == std::bit_cast<std::uint64_t>(std::get<DateValue>(b).days);
  return a == b;
}

std::string Describe(const TableValue& v) {
  if (IsNull(v)) return "null";
  if (const auto* s = std::get_if<std::string>(&v)) return "\"" + s->substr(0, 40) + "\"(" + std::to_string(s->size()) + ")";
  return ValueAsString(FieldDef{}, v, TFormatSettings::PointDecimals());
}

// Values of each field's type, the awkward ones often.
class Values {
 public:
  explicit Values(unsigned seed) : random_(seed) {}

  TableValue For(const FieldDef& field) {
    if (Chance(5)) return std::monostate{};
    switch (field.type) {
      case FieldType::String: return Text(Below(static_cast<unsigned>(field.size) + 3));  // cut past its size
      case FieldType::Memo: {
        static constexpr std::size_t kLengths[] = {0, 1, 15, 16, 254, 255, 256, 1000, 70000};
        const std::size_t length = Chance(100) ? 70000 : kLengths[Below(std::size(kLengths) - 1)];
        return Text(length);
      }
      case FieldType::Integer: {
        static constexpr std::int32_t kIntegers[] = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()};
        return Chance(2) ? kIntegers[Below(std::size(kIntegers))] : static_cast<std::int32_t>(random_());
      }
      case FieldType::Float: {
        static const double kFloats[] = {0.0, -0.0, 1.5, -1e300, 5e-324, std::numeric_limits<double>::quiet_NaN()};
        return kFloats[Below(std::size(kFloats))];
      }
      case FieldType::Currency:
        return Currency::FromRaw(Chance(3) ? 0 : static_cast<std::int64_t>(random_()) * 1000003 - 500000000);
      case FieldType::Date: return DateValue{static_cast<double>(Below(80000))};
      case FieldType::Boolean: return Chance(2);
    }
    return std::monostate{};
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  bool Chance(unsigned oneIn) { return random_() % oneIn == 0; }

 private:
  std::string Text(std::size_t length) {
    std::string text(length, 'a');
    for (char& c : text) c = static_cast<char>('a' + random_() % 26);
    return text;
  }
  std::mt19937 random_;
};

class StorageModel {
 public:
  explicit StorageModel(MemTable& table) : table_(table) {}

  // Order of the rows under the table's index: by the index's fields, equal
  // keys in the order of addition.
  std::vector<std::size_t> Order(const std::vector<int>& indexFields) const {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      for (const int f : indexFields) {
        const int c = CompareFieldValues(rows[a][f], rows[b][f]);
        if (c != 0) return c < 0;
      }
      return false;
    });
    return order;
  }
  std::size_t RowOfId(std::int32_t id) const {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (std::get<std::int32_t>(rows[r][kId]) == id) return r;
    ADD_FAILURE() << "no row " << id;
    return 0;
  }
  void Check(const std::vector<int>& indexFields, const std::string& step) const {
    ASSERT_EQ(table_.RecordCount(), static_cast<int>(rows.size())) << step;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const MemTable::Row stored = table_.RowAt(static_cast<int>(r));
      for (std::size_t f = 0; f < rows[r].size(); ++f)
        ASSERT_TRUE(Same(stored[f], rows[r][f]))
            << step << ": row " << r << " field " << table_.FieldDefs()[f].name << " is " << Describe(stored[f])
            << ", expected " << Describe(rows[r][f]);
    }
    std::vector<std::int32_t> walked;
    for (table_.First(); !table_.Eof(); table_.Next()) walked.push_back(table_.FieldByName("NumItem").AsInteger());
    std::vector<std::int32_t> expected;
    for (const std::size_t r : Order(indexFields)) expected.push_back(std::get<std::int32_t>(rows[r][kId]));
    ASSERT_EQ(walked, expected) << step;
  }

  std::vector<MemTable::Row> rows;

 private:
  MemTable& table_;
};

// Writes a few fields of the current record, some twice or cleared, texts as
// texts or as values, as the model's row; the id is never written.
void WriteSome(MemTable& t, Values& values, MemTable::Row& row, bool sameAsHeld) {
  const auto& defs = t.FieldDefs();
  const std::size_t writes = 1 + values.Below(6);
  for (std::size_t w = 0; w < writes; ++w) {
    std::size_t f = values.Below(defs.size());
    if (static_cast<int>(f) == kId) continue;
    TableValue value = sameAsHeld && values.Chance(3) ? row[f] : values.For(defs[f]);
    if (values.Chance(4)) {
      t.Field(static_cast<int>(f)).Clear();
      row[f] = std::monostate{};
    }
    if (const auto* text = std::get_if<std::string>(&value); text != nullptr && values.Chance(2))
      t.Field(static_cast<int>(f)).SetAsString(*text);
    else
      t.Field(static_cast<int>(f)).SetValue(value);
    if (const auto* text = std::get_if<std::string>(&value)) value = TextForField(defs[f], *text);
    row[f] = value;
  }
}

TEST(MemTableStorageTest, RowsKeepEveryValueThroughRandomWork) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    MemTable t(Items());
    t.CreateTable();
    t.Open();
    t.SetTextFormat(TFormatSettings::PointDecimals());
    StorageModel model(t);
    Values values(seed);
    std::vector<int> index;
    std::int32_t nextId = 0;
    for (int step = 0; step < 500; ++step) {
      const std::string name = "step " + std::to_string(step);
      const std::size_t op = values.Below(20);
      if (op < 8 || model.rows.empty()) {  // a new row, posted or cancelled
        t.Append();
        MemTable::Row row(t.FieldDefs().size());
        row[kId] = ++nextId;
        t.Field(kId).SetAsInteger(nextId);
        WriteSome(t, values, row, false);
        if (values.Chance(5)) {
          t.Cancel();
        } else {
          t.Post();
          model.rows.push_back(std::move(row));
        }
      } else if (op < 16) {  // an edit of any row, the last one often
        const std::size_t position = values.Chance(2) ? model.rows.size() - 1 : values.Below(model.rows.size());
        t.MoveTo(static_cast<std::ptrdiff_t>(position));
        const std::size_t r = model.RowOfId(t.FieldByName("NumItem").AsInteger());
        MemTable::Row row = model.rows[r];
        t.Edit();
        WriteSome(t, values, row, true);
        if (values.Chance(5)) {
          t.Cancel();
        } else {
          t.Post();
          model.rows[r] = std::move(row);
        }
      } else if (op == 16) {
        t.MoveTo(static_cast<std::ptrdiff_t>(values.Below(model.rows.size())));
        const std::size_t r = model.RowOfId(t.FieldByName("NumItem").AsInteger());
        t.Delete();
        model.rows.erase(model.rows.begin() + static_cast<std::ptrdiff_t>(r));
      } else if (op == 17) {
        MemTable::TakenRows taken = t.TakeRows();
        ASSERT_TRUE(t.IsEmpty());
        t.PutRowsBack(std::move(taken));
      } else {
        static const char* const kIndexes[] = {"", "IndNota", "IndNotaNumItem"};
        const char* chosen = kIndexes[values.Below(3)];
        t.SetIndexName(chosen);
        index = chosen[0] == '\0' ? std::vector<int>{} : std::string(chosen) == "IndNota" ? std::vector<int>{0}
                                                                                          : std::vector<int>{0, kId};
      }
      model.Check(index, name);
      if (HasFatalFailure()) return;
    }
  }
}

// A value through each way a row holds it: being inserted, the last row added
// (edited in place), a row stored before it (edited in its block), and rows
// taken out and put back.
TEST(MemTableStorageTest, EachValueReadsBackAsWrittenWhereverItsRowIs) {
  struct Case {
    const char* field;
    TableValue value;
  };
  const std::string longText(70000, 'x');
  const Case cases[] = {
      {"Texto", std::monostate{}},
      {"Texto", std::string()},
      {"Texto", std::string(254, 'a')},
      {"Texto", std::string(255, 'b')},
      {"Texto", std::string(256, 'c')},
      {"Texto", longText},
      {"Livre", std::string("Ação São Paulo º")},
      {"NumItem", std::numeric_limits<std::int32_t>::min()},
      {"NumItem", std::int32_t{0}},
      {"Peso", -0.0},
      {"Peso", 0.0},
      {"Peso", std::numeric_limits<double>::quiet_NaN()},
      {"Valor", Currency::FromRaw(std::numeric_limits<std::int64_t>::min())},
      {"Valor", Currency()},
      {"Data", DateValue{45000}},
      {"Marca", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + Describe(c.value));
    MemTable t(Items());
    t.CreateTable();
    t.Open();
    TableField field = t.FieldByName(c.field);
    const auto reads = [&](const char* where) {
      EXPECT_TRUE(Same(field.Value(), c.value)) << where << ": " << Describe(field.Value());
      EXPECT_EQ(field.IsNull(), IsNull(c.value)) << where;
    };
    // Inserted, and a neighbour's field of another value around it.
    t.Append();
    t.FieldByName("Codigo").SetAsString("abc");
    field.SetValue(c.value);
    reads("being inserted");
    t.Post();
    reads("last row added");
    // Written over a value of another size, in the last row and in a stored one.
    const TableValue other = IsNull(c.value) ? TableValue(std::int32_t{1}) : TableValue(std::monostate{});
    for (const std::string where : {"last row edited", "stored row edited"}) {
      if (where == "stored row edited") {
        t.Append();
        t.Post();
        t.First();
      }
      t.Edit();
      field.SetValue(other);
      t.Post();
      t.Edit();
      field.SetValue(c.value);
      t.Post();
      reads(where.c_str());
      EXPECT_EQ(t.FieldByName("Codigo").AsString(), "abc") << where;
    }
    t.PutRowsBack(t.TakeRows());
    t.First();
    reads("taken out and put back");
    EXPECT_EQ(t.FieldByName("Codigo").AsString(), "abc");
  }
}

// The row being filled lists the fields written: a field first written by an
// edit of the last row added, or cleared and written again, is kept when the
// row is packed, and the next row starts with every field null.
TEST(MemTableStorageTest, FieldsWrittenLateToTheLastRowSurviveAndTheNextRowStartsEmpty) {
  MemTable t(Items());
  t.CreateTable();
  t.Open();
  t.Append();
  t.FieldByName("Nota").SetAsString("1");
  t.FieldByName("Codigo").SetAsString("A");
  t.FieldByName("Codigo").Clear();
  t.FieldByName("Codigo").SetAsString("B");
  t.Post();
  t.Edit();
  t.FieldByName("Texto").SetAsString("depois");
  t.FieldByName("Nota").Clear();
  t.Post();
  t.Append();  // the first row is packed now
  for (const auto& def : t.FieldDefs()) EXPECT_TRUE(t.FieldByName(def.name).IsNull()) << def.name;
  t.FieldByName("Livre").SetAsString("segunda");
  t.Cancel();
  t.Append();
  EXPECT_TRUE(t.FieldByName("Livre").IsNull());
  t.Post();
  t.First();
  EXPECT_TRUE(t.FieldByName("Nota").IsNull());
  EXPECT_EQ(t.FieldByName("Codigo").AsString(), "B");
  EXPECT_EQ(t.FieldByName("Texto").AsString(), "depois");
  t.Next();
  EXPECT_TRUE(t.FieldByName("Livre").IsNull());
}

}  // namespace
}  // namespace velnor
