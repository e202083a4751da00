#include "platform/tables/mem_table.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <random>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"

namespace velnor {
namespace {

// Each test starts from the Brazilian defaults and sets what it needs.
class MemTableTest : public ::testing::Test {
 protected:

  static TableDef Items() {
    return {"Itens",
            {StringField("Nota", 9), IntegerField("NumItem"), StringField("Codigo", 3),
             MemoField("Texto"), CurrencyField("Valor"), FloatField("Peso"), DateField("Data"),
             StringField("Livre"), BooleanField("Marca")},
            {{"IndNota", "Nota"}, {"IndNotaNumItem", "Nota;NumItem"}}};
  }

  // Creates, opens and fills the table with (nota, item) rows.
  void Fill(MemTable& t, std::initializer_list<std::pair<const char*, int>> rows) {
    if (!t.Exists()) t.CreateTable();
    t.Open();
    for (const auto& [nota, item] : rows) {
      t.Append();
      t.FieldByName("Nota").SetAsString(nota);
      t.FieldByName("NumItem").SetAsInteger(item);
      t.Post();
    }
  }

  // (Nota, NumItem) of every row in the cursor's order.
  static std::vector<std::string> Walk(MemTable& t) {
    std::vector<std::string> seen;
    for (t.First(); !t.Eof(); t.Next())
      seen.push_back(t.FieldByName("Nota").AsString() + "/" + t.FieldByName("NumItem").AsString());
    return seen;
  }
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST_F(MemTableTest, FieldsInNameOrderKeepTheLaterOfARepeatedName) {
  EXPECT_EQ(MemTable(Items()).FieldsInNameOrder(), (std::vector<int>{2, 6, 7, 8, 0, 1, 5, 3, 4}));
  EXPECT_EQ(MemTable({"T", {StringField("b", 1), StringField("a", 1), StringField("b", 2)}, {}}).FieldsInNameOrder(),
            (std::vector<int>{1, 2, 0}));
}

TEST_F(MemTableTest, NullIsNeitherZeroNorEmptyText) {
  MemTable t(Items());
  Fill(t, {{"1", 1}});
  t.Edit();
  EXPECT_TRUE(t.FieldByName("Valor").IsNull());
  EXPECT_EQ(t.FieldByName("Valor").AsString(), "");
  t.FieldByName("Valor").SetAsString("0");
  t.FieldByName("Texto").SetAsString("");
  t.Post();
  EXPECT_FALSE(t.FieldByName("Valor").IsNull());
  EXPECT_EQ(t.FieldByName("Valor").AsString(), "0");
  EXPECT_FALSE(t.FieldByName("Texto").IsNull());
  EXPECT_TRUE(t.FieldByName("Livre").IsNull());

  // Empty text makes a number null again.
  t.Edit();
  t.FieldByName("Valor").SetAsString("");
  t.Post();
  EXPECT_TRUE(t.FieldByName("Valor").IsNull());
}

TEST_F(MemTableTest, TextsAreCutToTheirSizeInCharacters) {
  MemTable t(Items());
  Fill(t, {});
  t.Append();
  t.FieldByName("Codigo").SetAsString("Ação");
  t.FieldByName("Livre").SetAsString(std::string(25, 'x'));
  t.FieldByName("Texto").SetAsString(std::string(1000, 'y'));
  t.FieldByName("Nota").SetAsInteger(1234567890);
  t.Post();
  EXPECT_EQ(t.FieldByName("Codigo").AsString(), "Açã");
  EXPECT_EQ(t.FieldByName("Livre").AsString(), std::string(kDefaultStringSize, 'x'));
  EXPECT_EQ(t.FieldByName("Texto").AsString().size(), 1000u);
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "123456789");
}

TEST_F(MemTableTest, NumbersFromTextUseTheTablesDecimalSeparator) {
  MemTable t(Items());
  Fill(t, {});
  EXPECT_EQ(t.TextFormat().DecimalSeparator, ',');
  t.SetTextFormat(TFormatSettings::PointDecimals());
  t.Append();
  t.FieldByName("Valor").SetAsString("  12.3456 ");
  t.FieldByName("Peso").SetAsString("1.5");
  t.FieldByName("Data").SetAsString("31/12/2023");
  t.FieldByName("Marca").SetAsString("true");
  t.Post();
  EXPECT_EQ(t.FieldByName("Valor").AsCurrency(), Currency::FromRaw(123456));
  EXPECT_EQ(t.FieldByName("Valor").AsString(), "12.3456");
  EXPECT_DOUBLE_EQ(t.FieldByName("Peso").AsFloat(), 1.5);
  EXPECT_EQ(t.FieldByName("Data").AsDateTime(), EncodeDate(2023, 12, 31));
  EXPECT_EQ(t.FieldByName("Data").AsString(), "31/12/2023");
  EXPECT_TRUE(t.FieldByName("Marca").AsBoolean());

  EXPECT_EQ(t.FieldByName("Valor").AsString(TFormatSettings::Brazilian()), "12,3456");
  t.SetTextFormat(TFormatSettings::Brazilian());
  EXPECT_EQ(t.FieldByName("Valor").AsString(), "12,3456");
  EXPECT_EQ(MemTable(Items()).TextFormat().DecimalSeparator, ',');
}

TEST_F(MemTableTest, TextThatIsNotANumberRaisesThePlatformConversionError) {
  MemTable t(Items());
  Fill(t, {});
  t.SetTextFormat(TFormatSettings::PointDecimals());
  t.Append();
  struct Case {
    const char* field;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"Valor", "   ", "'   ' não é um valor numérico válido para o campo 'Valor'"},
      {"Valor", "1.234,56", "'1.234,56' não é um valor numérico válido para o campo 'Valor'"},
      {"Valor", "999999999999999999", "'999999999999999999' não é um valor numérico "
                                      "válido para o campo 'Valor'"},
      {"Peso", "abc", "'abc' não é um valor numérico válido para o campo 'Peso'"},
      {"NumItem", "1.5", "'1.5' não é um valor numérico válido para o campo 'NumItem'"},
      {"Data", "31/02/2024", "'31/02/2024' não é uma data válida"},
      {"Marca", "S", "'S' não é um valor lógico válido para o campo 'Marca'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    EXPECT_EQ(ErrorOf([&] { t.FieldByName(c.field).SetAsString(c.text); }), c.error);
    EXPECT_TRUE(t.FieldByName(c.field).IsNull());
  }
  EXPECT_THROW(t.FieldByName("Data").SetAsString("x"), EConvertError);
  EXPECT_THROW(t.FieldByName("Valor").SetAsString("x"), EDatabaseError);
}

TEST_F(MemTableTest, IntegersRoundToTheNearestAndStayInTheirRange) {
  MemTable t(Items());
  Fill(t, {});
  t.Append();
  TableField item = t.FieldByName("NumItem");
  item.SetAsFloat(2147483647.4);
  EXPECT_EQ(item.AsInteger(), 2147483647);
  item.SetAsFloat(-2147483648.4);
  EXPECT_EQ(item.AsInteger(), -2147483648);
  item.SetAsFloat(2.5);
  EXPECT_EQ(item.AsInteger(), 3);
  // Halves round away from zero, so these would leave the range.
  for (double beyond : {2147483647.5, -2147483648.5}) {
    SCOPED_TRACE(beyond);
    EXPECT_THROW(item.SetAsFloat(beyond), EDatabaseError);
    t.FieldByName("Peso").SetAsFloat(beyond);
    EXPECT_THROW(t.FieldByName("Peso").AsInteger(), EDatabaseError);
  }
  // The largest amount as a double rounds past the money range.
  t.FieldByName("Peso").SetAsFloat(Currency::kMaxMagnitude);
  EXPECT_THROW(t.FieldByName("Peso").AsCurrency(), EDatabaseError);
}

TEST_F(MemTableTest, PostWritesTheRowAndCancelOrCloseDropIt) {
  MemTable t(Items());
  Fill(t, {{"1", 1}});
  t.Edit();
  t.FieldByName("Codigo").SetAsString("A");
  t.Cancel();
  EXPECT_TRUE(t.FieldByName("Codigo").IsNull());

  // A row left unposted is not in the table; closing drops it, the rows stay.
  t.Append();
  t.FieldByName("Nota").SetAsString("2");
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "2");
  t.Close();
  EXPECT_EQ(t.RecordCount(), 1);
  t.Open();
  EXPECT_EQ(Walk(t), std::vector<std::string>{"1/1"});

  // Writing outside edit or insert mode is refused.
  EXPECT_EQ(ErrorOf([&] { t.FieldByName("Nota").SetAsString("3"); }),
            "Itens: a tabela não está em modo de edição ou inclusão");
  EXPECT_THROW(t.Post(), EDatabaseError);
}

// Texts written again over a pending value, from a view of a pending value of
// the same or another field, or in place of a number, are stored whole and cut
// as a first write would.
TEST_F(MemTableTest, TextsWrittenOverPendingValuesAreStoredAsFirstWrites) {
  MemTable t(Items());
  Fill(t, {{"1", 1}});
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "edit" : "insert");
    editing ? t.Edit() : t.Append();
    TableField nota = t.FieldByName("Nota");
    TableField livre = t.FieldByName("Livre");
    TableField texto = t.FieldByName("Texto");
    nota.SetAsString("curto");
    nota.SetAsString("um texto longo");  // past the small-string size, cut to 9
    EXPECT_EQ(nota.AsString(), "um texto ");
    texto.SetAsString(std::string(40, 'm'));
    // The other fields' changes may move while this one is added.
    livre.SetAsString(std::get<std::string>(texto.Value()));
    EXPECT_EQ(livre.AsString(), std::string(kDefaultStringSize, 'm'));
    texto.SetAsString(std::string_view(std::get<std::string>(texto.Value())).substr(30));
    EXPECT_EQ(texto.AsString(), std::string(10, 'm'));
    livre.SetAsString("");
    EXPECT_FALSE(livre.IsNull());
    EXPECT_EQ(livre.AsString(), "");
    t.FieldByName("Codigo").SetAsString("Ação!");
    EXPECT_EQ(t.FieldByName("Codigo").AsString(), "Açã");
    t.Post();
    EXPECT_EQ(nota.AsString(), "um texto ");
    EXPECT_EQ(texto.AsString(), std::string(10, 'm'));
    EXPECT_EQ(t.FieldByName("Codigo").AsString(), "Açã");
  }
  EXPECT_EQ(t.RecordCount(), 2);
}

// Each edit sees its own changes and the stored values, never an earlier
// edit's changes, whether that one was posted or cancelled.
TEST_F(MemTableTest, EachEditKeepsItsOwnChanges) {
  for (const bool post : {true, false}) {
    SCOPED_TRACE(post ? "posted" : "cancelled");
    MemTable t(Items());
    Fill(t, {{"1", 1}});
    t.Edit();
    t.FieldByName("Texto").SetAsString("antes");
    t.FieldByName("Nota").SetAsString("2");
    post ? t.Post() : t.Cancel();
    t.Edit();
    t.FieldByName("Codigo").SetAsString("B");
    t.FieldByName("Livre").SetAsString("x");
    EXPECT_EQ(t.FieldByName("Nota").AsString(), post ? "2" : "1");
    EXPECT_EQ(t.FieldByName("Texto").AsString(), post ? "antes" : "");
    EXPECT_EQ(t.FieldByName("Codigo").AsString(), "B");
    t.FieldByName("Texto").SetAsString("depois");
    t.Post();
    EXPECT_EQ(t.FieldByName("Texto").AsString(), "depois");
    EXPECT_EQ(t.FieldByName("Livre").AsString(), "x");
    EXPECT_EQ(t.FieldByName("Nota").AsString(), post ? "2" : "1");
  }
}

TEST_F(MemTableTest, ClosedOrMissingTablesRefuseWork) {
  MemTable t(Items());
  EXPECT_FALSE(t.Exists());
  EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Itens: a tabela não existe");
  t.CreateTable();
  EXPECT_EQ(ErrorOf([&] { t.Edit(); }), "Itens: operação não permitida com a tabela fechada");
  EXPECT_THROW(t.Append(), EDatabaseError);
  EXPECT_TRUE(t.FieldByName("Nota").IsNull());
  EXPECT_EQ(ErrorOf([&] { t.FieldByName("Nada"); }), "Itens: campo 'Nada' não encontrado");
  // Names match in any letter case, whole; the first of a repeated name counts.
  for (const auto& [name, index] : std::initializer_list<std::pair<std::string_view, int>>{
           {"numitem", 1}, {"NUMITEM", 1}, {"NumIte", -1}, {"NumItem ", -1}, {"", -1}, {"nOTA", 0}})
    EXPECT_EQ(t.FieldIndex(name), index) << name;
  EXPECT_EQ(MemTable({"T", {StringField("b", 1), StringField("a", 1), StringField("B", 2)}, {}}).FieldIndex("b"), 0);
}

// Names alike in length and in most of their letters, and letters outside
// A..Z, which keep their case: each name finds its own field, as a walk through
// the fields comparing names without letter case finds it.
TEST_F(MemTableTest, FieldsAreFoundByNameAmongManyAlikeNames) {
  std::vector<FieldDef> fields;
  std::vector<std::string> names;
  for (char a = '0'; a <= '9'; ++a)
    for (char b = 'a'; b <= 'l'; ++b) names.push_back(std::string("aa") + a + "a" + b + "a");
  names.insert(names.end(), {"AA0AAA", "Ação", "AÇÃO", "aÇão", "x", "X", "_NotaSeq"});
  // Names of every length class, alike but for one byte at the start, in the
  // middle or at the end; those alike in their first two, middle and last
  // letters share their place in the lookup.
  names.insert(names.end(), {"abc", "abd", "a@c", "abcd", "abce", "bbcd", "ab_d", "ab1defg",
                             "nome1234", "nome1235", "noXe1234", "Nome1234x", "aliquota_icms_x",
                             "aliquota_icms_y", "aliquota_icms_st_1", "aliquota_icms_st_2",
                             "aliquotaXicms_st_1", "aliquota_icms_Xt_1", "vBCSTRetido_do_item_na_nota",
                             "vBCSTRetido_do_item_Xa_nota"});
  for (const std::string& name : names) fields.push_back(StringField(name, 1));
  const MemTable t({"T", fields, {}});
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const auto firstOf = [&](std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i].size() == name.size() &&
          std::equal(name.begin(), name.end(), names[i].begin(),
                     [&](char x, char y) { return lower(x) == lower(y); }))
        return static_cast<int>(i);
    return -1;
  };
  std::vector<std::string> asked = names;
  for (std::string name : names) {
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    asked.push_back(name);
  }
  asked.insert(asked.end(), {"aa0aza", "aa0aa", "aa0aaaa", "ação", "AÇãO", "_notaseq", "", "y",
                             "abe", "abcf", "abXd", "a`c", "ab2defg", "nome1236", "noYe1234",
                             "nome1234y", "aliquota_icms_z", "aliquota_icms_st_3", "aliquotaYicms_st_1",
                             "aliquota_icms_Yt_1", "vBCSTRetido_do_item_Ya_nota"});
  for (const std::string& name : asked) EXPECT_EQ(t.FieldIndex(name), firstOf(name)) << name;
  // Every name again from one buffer, so that each lookup asks at the address
  // of the one before it, in turn and in reverse.
  std::string probe;
  probe.reserve(64);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : asked) {
      probe.assign(name);
      EXPECT_EQ(t.FieldIndex(probe), firstOf(name)) << name;
      const std::size_t second = std::min<std::size_t>(1, name.size());
      EXPECT_EQ(t.FieldIndex(std::string_view(probe).substr(second)), firstOf(name.substr(second))) << name;
    }
    std::reverse(asked.begin(), asked.end());
  }
  EXPECT_EQ(t.FieldIndex("AA0AAA"), 0);
  EXPECT_EQ(t.FieldIndex("AÇÃO"), 122);
}

TEST_F(MemTableTest, EditOnAnEmptyTableAddsARow) {
  MemTable t(Items());
  Fill(t, {});
  t.Edit();
  EXPECT_EQ(t.GetState(), MemTable::State::Insert);
  t.FieldByName("Nota").SetAsString("7");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(MemTableTest, RowsComeInTheOrderOfAdditionOrOfTheActiveIndex) {
  MemTable t(Items());
  Fill(t, {{"9", 2}, {"10", 1}, {"9", 10}, {"9", 1}});
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"9/2", "10/1", "9/10", "9/1"}));

  // Text orders as text ("10" before "9"), integers as numbers.
  t.SetIndexName("IndNotaNumItem");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"10/1", "9/1", "9/2", "9/10"}));
  t.SetIndexFieldNames("NumItem");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"10/1", "9/1", "9/2", "9/10"}));

  // Rows added or changed under an index take their place in it.
  t.Append();
  t.FieldByName("Nota").SetAsString("0");
  t.FieldByName("NumItem").SetAsInteger(5);
  t.Post();
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "0");
  t.SetIndexName("IndNota");
  t.First();
  t.Edit();
  t.FieldByName("Nota").SetAsString("99");
  t.Post();
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "99");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"10/1", "9/2", "9/10", "9/1", "99/5"}));

  t.SetIndexName("");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"9/2", "10/1", "9/10", "9/1", "99/5"}));
  EXPECT_THROW(t.SetIndexName("IndNada"), EDatabaseError);
}

TEST_F(MemTableTest, LocateFindsTheFirstMatchInTheCurrentOrder) {
  MemTable t(Items());
  Fill(t, {{"9", 2}, {"10", 1}, {"9", 1}});
  EXPECT_TRUE(t.Locate("Nota;NumItem", {std::string("9"), std::string("1")}));
  EXPECT_EQ(t.FieldByName("NumItem").AsInteger(), 1);
  EXPECT_TRUE(t.Locate("Nota", {std::string("9")}));
  EXPECT_EQ(t.FieldByName("NumItem").AsInteger(), 2);
  t.SetIndexName("IndNotaNumItem");
  EXPECT_TRUE(t.Locate("Nota", {std::string("9")}));
  EXPECT_EQ(t.FieldByName("NumItem").AsInteger(), 1);

  // No match leaves the cursor where it was.
  EXPECT_FALSE(t.Locate("Nota;NumItem", {std::string("10"), std::int32_t{2}}));
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "9");
  EXPECT_EQ(t.FieldByName("NumItem").AsInteger(), 1);
}

// The grouping by an integer field and the halving search of an index-led
// Locate find what a walk of the whole table finds, through additions, edits
// and deletions, in the order of addition and under indexes.
TEST_F(MemTableTest, GroupedRowsAndIndexLedLocateMatchAWalk) {
  MemTable t(Items());
  Fill(t, {{"9", 2}, {"10", 1}, {"9", 10}, {"9", 1}, {"10", 3}});
  auto walked = [&](int item) {
    std::vector<std::string> seen;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("NumItem").AsInteger() == item) seen.push_back(t.FieldByName("Nota").AsString());
    return seen;
  };
  auto grouped = [&](int item) {
    std::vector<std::string> seen;
    for (const std::ptrdiff_t p : t.PositionsWhere(t.FieldIndex("NumItem"), item)) {
      t.MoveTo(p);
      seen.push_back(t.FieldByName("Nota").AsString());
    }
    return seen;
  };
  auto located = [&](const std::string& nota) {
    std::string found = t.Locate("Nota", {nota}) ? t.FieldByName("NumItem").AsString() : "-";
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("Nota").AsString() == nota) return std::make_pair(found, t.FieldByName("NumItem").AsString());
    return std::make_pair(found, std::string("-"));
  };
  // Locate by the integer field: the first row of the walk holding that value (a
  // null holds none), "-" for none.
  auto locatedItem = [&](int item) {
    const std::string found = t.Locate("NumItem", {std::int32_t{item}}) ? t.FieldByName("Nota").AsString() : "-";
    for (t.First(); !t.Eof(); t.Next())
      if (!t.FieldByName("NumItem").IsNull() && t.FieldByName("NumItem").AsInteger() == item)
        return std::make_pair(found, t.FieldByName("Nota").AsString());
    return std::make_pair(found, std::string("-"));
  };
  auto check = [&](const char* step) {
    for (const int item : {0, 1, 2, 3, 7, 10}) {
      EXPECT_EQ(grouped(item), walked(item)) << step << " item " << item;
      const auto [byLocate, byWalk] = locatedItem(item);
      EXPECT_EQ(byLocate, byWalk) << step << " item " << item;
    }
    for (const char* nota : {"10", "9", "99", "0"}) {
      const auto [byLocate, byWalk] = located(nota);
      EXPECT_EQ(byLocate, byWalk) << step << " nota " << nota;
    }
  };
  check("addition order");
  t.SetIndexName("IndNotaNumItem");
  check("index");
  t.Append();
  t.FieldByName("Nota").SetAsString("0");
  t.FieldByName("NumItem").SetAsInteger(1);
  t.Post();
  check("row added");
  t.Append();  // no item number: grouped with 0, found by no number
  t.FieldByName("Nota").SetAsString("5");
  t.Post();
  check("row without item");
  t.Locate("Nota;NumItem", {std::string("9"), std::int32_t{10}});
  t.Edit();
  t.FieldByName("NumItem").SetAsInteger(3);
  t.Post();
  check("item changed");
  // A key that is not the grouped field moves its row; written again, nothing moves.
  t.Locate("Nota;NumItem", {std::string("9"), std::int32_t{1}});
  t.Edit();
  t.FieldByName("Nota").SetAsString("11");
  t.Post();
  check("note changed");
  t.Edit();
  t.FieldByName("Nota").SetAsString("11");
  t.Post();
  check("note written again");
  t.Locate("Nota;NumItem", {std::string("10"), std::int32_t{1}});
  t.Delete();
  check("row deleted");
  t.SetIndexFieldNames("NumItem;Nota");
  check("other index");

  // After the grouped rows the cursor stands as after a walk: at the end.
  t.MoveToEnd();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("Nota").AsString() + "/" + t.FieldByName("NumItem").AsString(), "9/3");
}

// A row whose key changes goes where sorting the table anew puts it (equal keys
// in the order of addition), and the kept positions of the rows it passes
// follow it.
TEST_F(MemTableTest, ARowWhoseKeyChangesGoesWhereASortPutsIt) {
  MemTable t(Items());
  Fill(t, {{"5", 1}, {"3", 2}, {"5", 2}, {"7", 1}, {"3", 1}, {"5", 1}, {"9", 4}, {"1", 3}});
  t.SetIndexName("IndNotaNumItem");
  // The positions of each item number, from the kept positions and from a walk.
  auto positions = [&](bool kept) {
    std::vector<std::vector<std::ptrdiff_t>> byItem(5);
    if (kept) {
      for (int item = 1; item <= 4; ++item) byItem[item] = t.PositionsWhere(t.FieldIndex("NumItem"), item);
    } else {
      std::ptrdiff_t p = 0;
      for (t.First(); !t.Eof(); t.Next(), ++p) byItem[t.FieldByName("NumItem").AsInteger()].push_back(p);
    }
    return byItem;
  };
  struct Change {
    const char* nota;
    int item;
    const char* to;
  };
  for (const auto& [nota, item, to] : std::initializer_list<Change>{{"5", 2, "0"},    // to the front
                                                                      {"3", 1, "8"},    // past several
                                                                      {"7", 1, "7"},    // written again
                                                                      {"1", 3, "5"},    // among equal notes
                                                                      {"9", 4, "91"},   // stays last
                                                                      {"5", 1, "3"}}) {  // the first of two equal
    const std::string step = std::string(nota) + "/" + std::to_string(item) + " -> " + to;
    positions(true);
    ASSERT_TRUE(t.Locate("Nota;NumItem", {std::string(nota), std::int32_t{item}})) << step;
    t.Edit();
    t.FieldByName("Nota").SetAsString(to);
    t.Post();
    EXPECT_EQ(t.FieldByName("Nota").AsString() + "/" + t.FieldByName("NumItem").AsString(),
              std::string(to) + "/" + std::to_string(item))
        << step;
    EXPECT_EQ(positions(true), positions(false)) << step;
    const std::vector<std::string> moved = Walk(t);
    t.SetIndexFieldNames("");
    t.SetIndexName("IndNotaNumItem");
    EXPECT_EQ(moved, Walk(t)) << step;
  }
}

// Rows added and rekeyed in any order, near their place or far from it, are
// where sorting the table anew puts them.
TEST_F(MemTableTest, RowsAddedAndRekeyedAtRandomStayInTheOrderOfASort) {
  MemTable t(Items());
  t.CreateTable();
  t.Open();
  t.SetIndexName("IndNotaNumItem");
  std::minstd_rand random(7);
  const auto nota = [&] { return std::to_string(random() % 40); };
  const auto resorted = [&] {
    const std::vector<std::string> walked = Walk(t);
    t.SetIndexFieldNames("");
    t.SetIndexName("IndNotaNumItem");
    return walked == Walk(t);
  };
  for (int i = 0; i < 300; ++i) {
    t.Append();
    t.FieldByName("Nota").SetAsString(i % 3 == 0 ? nota() : std::to_string(i / 8));
    t.FieldByName("NumItem").SetAsInteger(static_cast<int>(random() % 5));
    t.Post();
  }
  EXPECT_TRUE(resorted());
  for (int i = 0; i < 300; ++i) {
    t.First();
    for (auto steps = random() % 300; steps > 0; --steps) t.Next();
    t.Edit();
    t.FieldByName("Nota").SetAsString(nota());
    t.Post();
    if (i % 25 == 0) {
      ASSERT_TRUE(resorted()) << i;
    }
  }
  EXPECT_TRUE(resorted());
}

TEST_F(MemTableTest, OnNewRecordFillsEachNewRow) {
  MemTable t(Items());
  int made = 0;
  t.OnNewRecord = [&made](MemTable& table) {
    table.FieldByName("NumItem").SetAsInteger(++made);
  };
  Fill(t, {});
  t.Append();
  t.Post();
  t.Insert();
  EXPECT_EQ(t.FieldByName("NumItem").AsInteger(), 2);
  t.Post();
  EXPECT_EQ(made, 2);
}

TEST_F(MemTableTest, EmptyAndDeleteRemoveRows) {
  MemTable t(Items());
  Fill(t, {{"1", 1}, {"2", 2}, {"3", 3}});
  t.SetIndexName("IndNota");
  t.Locate("Nota", {std::string("2")});
  t.Delete();
  EXPECT_EQ(t.FieldByName("Nota").AsString(), "3");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"1/1", "3/3"}));
  t.Close();
  t.EmptyTable();
  t.Open();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof());
  EXPECT_THROW(t.Delete(), EDatabaseError);
}

TEST_F(MemTableTest, RowsTakenOutComeBackAsIfAppendedAgain) {
  MemTable t(Items());
  Fill(t, {{"9", 2}, {"10", 1}, {"9", 1}});
  t.SetIndexName("IndNota");
  const int item = t.FieldIndex("NumItem");
  EXPECT_EQ(t.PositionsWhere(item, 1), (std::vector<std::ptrdiff_t>{0, 2}));
  MemTable::TakenRows rows = t.TakeRows();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof());
  Fill(t, {{"5", 5}, {"5", 1}});
  EXPECT_EQ(t.PositionsWhere(item, 1), (std::vector<std::ptrdiff_t>{1}));

  t.PutRowsBack(std::move(rows));
  EXPECT_EQ(t.RecordCount(), 3);
  // The cursor is on the last row of the order of addition, which the
  // index places between the equal notes by their order of addition.
  EXPECT_EQ(t.FieldByName("Nota").AsString() + "/" + t.FieldByName("NumItem").AsString(), "9/1");
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"10/1", "9/2", "9/1"}));
  EXPECT_EQ(t.PositionsWhere(item, 1), (std::vector<std::ptrdiff_t>{0, 2}));
  EXPECT_EQ(t.PositionsWhere(item, 5), (std::vector<std::ptrdiff_t>{}));
  t.SetIndexName("");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"9/2", "10/1", "9/1"}));

  // Another index while the rows were out: they come back in its order.
  t.SetIndexName("IndNota");
  rows = t.TakeRows();
  Fill(t, {{"5", 5}});
  t.SetIndexName("IndNotaNumItem");
  t.PutRowsBack(std::move(rows));
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"10/1", "9/1", "9/2"}));
  EXPECT_EQ(t.PositionsWhere(item, 1), (std::vector<std::ptrdiff_t>{0, 1}));
  t.SetIndexName("");
  rows = t.TakeRows();
  t.PutRowsBack(std::move(rows));
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"9/2", "10/1", "9/1"}));

  EXPECT_THROW(t.PutRowsBack({.rows = {PackedRow(MemTable::Row(2))}}), EDatabaseError);
  MemTable missing(Items());
  EXPECT_THROW(missing.TakeRows(), EDatabaseError);
}

}  // namespace
}  // namespace velnor
