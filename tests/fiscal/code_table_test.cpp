/*
 * Checks the conversions between code texts and enum values, and the lookups built beside them:
 * state codes, event converters by document name, and schema names. A table is an array of rows;
 * text to value reports success through an ok flag and falls back on the first row's value, while
 * value to text gives an empty text for a value without a row. Where rows are equal the last one
 * wins in both directions, so row order is part of a table's meaning. A plain search written here
 * serves as the reference that the table conversion must agree with.
 */
#include "fiscal/codes/code_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/codes/event_converter_registry.h"
#include "fiscal/codes/schema_dfe.h"
#include "fiscal/codes/tax_codes.h"
#include "fiscal/codes/uf_table.h"

namespace velnor {
namespace {

// The values run from 0 to 3 in one byte, which leaves 255 free for kAbsentValue<Colour>.
enum Colour : std::uint8_t { red, green, blue, black };

// First row is not the first value; "g" twice; blue twice.
constexpr auto kColours = std::to_array<CodeEntry<Colour>>({
    {blue, "b1"},
    {red, "r"},
    {green, "g"},
    {black, "g"},
    {blue, "b2"},
    {kAbsentValue<Colour>, ""},
});

TEST(CodeTable, TextToValue) {
  struct Case {
    const char* text;
    Colour value;
    bool ok;
  } const cases[] = {
      {"r", red, true},
      {"R", red, true},       // case ignored
      {"B2", blue, true},
      {"g", black, true},     // the last equal row wins
      {"", kAbsentValue<Colour>, true},  // an empty text matches the empty code
      {" r", blue, false},    // blanks count: the first row's value
      {"r ", blue, false},
      {"x", blue, false},
  };
  for (const Case& c : cases) {
    // ok starts as the opposite of what is expected, so a conversion that failed to write it would
    // be noticed.
    bool ok = !c.ok;
    EXPECT_EQ(StrToEnumValue(ok, c.text, kColours), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
  }
}

TEST(CodeTable, ValueToText) {
  EXPECT_EQ(EnumValueToStr(red, kColours), "r");
  EXPECT_EQ(EnumValueToStr(blue, kColours), "b2");  // the last equal row wins
  EXPECT_EQ(EnumValueToStr(kAbsentValue<Colour>, kColours), "");
  EXPECT_EQ(EnumValueToStr(static_cast<Colour>(7), kColours), "");  // not in the table
  EXPECT_EQ(static_cast<int>(kAbsentValue<Colour>), 255);
}

// The checks beside the tables: declaration order (an absent row only last),
// a stated order, and every declared value held.
TEST(CodeTable, OrderAndCoverageChecks) {
  // The checks run at compile time: a broken rule stops the build, and SUCCEED only gives the test
  // something to report.
  constexpr auto inOrder = std::to_array<CodeEntry<Colour>>(
      {{red, "r"}, {green, "g"}, {blue, "b"}, {black, "k"}, {kAbsentValue<Colour>, ""}});
  constexpr auto absentFirst = std::to_array<CodeEntry<Colour>>({{kAbsentValue<Colour>, ""}, {green, "g"}});
  static_assert(RowsFollowDeclarationOrder(inOrder));
  static_assert(!RowsFollowDeclarationOrder(absentFirst));
  // kColours starts with blue (2) and goes on with red (0), so it does not follow the declaration.
  // Such a table can state its order as a list of ordinals instead, as the next check does.
  static_assert(!RowsFollowDeclarationOrder(kColours));
  static_assert(RowsHoldOrdinals(kColours, {2, 0, 1, 3, 2, 255}));
  static_assert(!RowsHoldOrdinals(kColours, {2, 0, 1, 3, 2, 2}));
  static_assert(RowsCoverDeclaredValues(kColours, 4));
  static_assert(!RowsCoverDeclaredValues(kColours, 5));  // a fifth value without a row
  static_assert(!RowsCoverDeclaredValues(kColours, 3));  // black held but not declared
  SUCCEED();
}

// A table whose directions differ reads its `read` column and writes its
// `written` one.
TEST(CodeTable, WrittenAndReadColumns) {
  // The row has no `code` member, so the conversions must pick the column by direction.
  struct Row {
    Colour value;
    std::string_view written, read;
  };
  constexpr auto table = std::to_array<Row>({{red, "1", "1"}, {green, "1", "1g"}});
  bool ok = false;
  // Both rows have "1" as their written text. Were that column read, the later row would win and
  // the answer would be green.
  EXPECT_EQ(StrToEnumValue(ok, "1", table), red);
  EXPECT_EQ(StrToEnumValue(ok, "1G", table), green);
  EXPECT_TRUE(ok);
  EXPECT_EQ(EnumValueToStr(green, table), "1");
}

TEST(CodeTable, LowerCaseTextMatchesUpperCaseCode) {
  constexpr auto table = std::to_array<CodeEntry<Colour>>({{red, "SN"}, {green, "10part"}});
  bool ok = false;
  EXPECT_EQ(StrToEnumValue(ok, "sn", table), red);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToEnumValue(ok, "10PART", table), green);
  EXPECT_TRUE(ok);
}

// Texts whose letter case is compared in place, through the platform's
// upper case, or not at all: ASCII, Latin letters in UTF-8, Windows-1252 bytes
// that are no UTF-8, and letters whose upper case is ASCII.
const std::vector<std::string> kCaseTexts = {
    "", "a", "A", "b", "10", "1O", "10part", "10PART", "10Part", "SN", "sn", " sn", "sn ", "s n",
    "ação", "AÇÃO", "Ação", "açao", "aÇão", "ç", "Ç", "é", "É", "\xE7", "\xC7", "a\xE7", "A\xC7",
    "\xC3", "\xC3" "a", "\xC3" "A", "ı", "I ", "ſ", "S ", "ß", "SS", "x\xFF" "y", "X\xFF" "Y", "Ã1", "ã1", "ã2",
};

// Pairs are taken in both orders, and each text also meets itself, so a comparison that depends on
// which side comes first is noticed too.
TEST(CodeTable, SameCodeAgreesWithSameTextOnEveryPair) {
  for (const std::string& a : kCaseTexts)
    for (const std::string& b : kCaseTexts)
      EXPECT_EQ(SameCode(a, b), text::SameText(a, b)) << '"' << a << "\" / \"" << b << '"';
}

// The conversion as a plain search: every row compared, the last equal one kept.
template <typename Row, std::size_t N>
auto PlainStrToEnumValue(bool& ok, std::string_view text, const std::array<Row, N>& table,
                         std::string_view Row::*column = &Row::code) {
  // A pointer to the row, not its value, tells "nothing found" apart from a found row that holds
  // the same value as the first one.
  const Row* found = nullptr;
  // There is no break on a hit: going on to the end is what makes the last equal row win.
  for (const Row& row : table)
    if (text::SameText(text, row.*column)) found = &row;
  ok = found != nullptr;
  // Without a hit the first row's value is returned, the same fallback the table conversion has.
  // For kColours that is blue.
  return found != nullptr ? found->value : table.front().value;
}

// Each row's text as written, in both letter cases and with a blank, through
// both conversions.
template <typename Row, std::size_t N>
void ExpectSameAsPlainSearch(const std::array<Row, N>& table, std::string_view Row::*column) {
  // The general case texts go in beside the table's own, so texts that match no row are compared
  // as well.
  std::vector<std::string> texts = kCaseTexts;
  for (const Row& row : table) {
    const std::string text(row.*column);
    std::string upper = text, lower = text;
    // The cast to unsigned char is needed: toupper is undefined for negative values other than
    // EOF, and the bytes of "ç" are negative where char is signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    texts.insert(texts.end(), {text, upper, lower, text + " ", " " + text});
  }
  for (const std::string& text : texts) {
    bool ok = false;
    // The two flags start out different, so they can agree afterwards only if at least one
    // conversion has written its own.
    bool plainOk = true;
    EXPECT_EQ(StrToEnumValue(ok, text, table, column), PlainStrToEnumValue(plainOk, text, table, column))
        << '"' << text << '"';
    EXPECT_EQ(ok, plainOk) << '"' << text << '"';
  }
}

TEST(CodeTable, TextToValueAgreesWithAPlainSearch) {
  ExpectSameAsPlainSearch(kColours, &CodeEntry<Colour>::code);
  // "10part" and "10PART" are the same text when case is ignored but carry different values. The
  // later row, blue, must win over black; a search that stopped at the first hit would return
  // black.
  constexpr auto accented = std::to_array<CodeEntry<Colour>>(
      {{red, "ação"}, {green, "AÇÃO"}, {blue, "\xE7"}, {black, "10part"}, {blue, "10PART"}});
  ExpectSameAsPlainSearch(accented, &CodeEntry<Colour>::code);
  // The rows of this table have a column of their own for reading, so the search is pointed at
  // `read`; the next table has a single `code` column.
  ExpectSameAsPlainSearch(kTpcnCSTIcmsRows, &CstIcmsRow::read);
  ExpectSameAsPlainSearch(kTpcnCSOSNIcmsRows, &CsosnIcmsRow::code);
}

TEST(UFTable, BothDirectionsOverEveryRow) {
  // Brazil has 26 states and the Federal District, hence 27 rows.
  ASSERT_EQ(kUFTable.size(), 27u);
  std::set<int> codes;
  std::set<std::string_view> acronyms;
  for (const UFRow& row : kUFTable) {
    EXPECT_EQ(UFAcronymToCode(row.acronym), row.code) << row.acronym;
    EXPECT_EQ(UFCodeToAcronym(row.code), row.acronym) << row.code;
    codes.insert(row.code);
    acronyms.insert(row.acronym);
  }
  // A set drops duplicates, so 27 entries in each show that no code and no acronym occurs twice.
  // Otherwise one direction would be ambiguous.
  EXPECT_EQ(codes.size(), 27u);
  EXPECT_EQ(acronyms.size(), 27u);
}

// An unknown acronym gives -1 and an unknown code gives an empty text. Unlike the code tables,
// this lookup takes case into account and reports failure through the result itself.
TEST(UFTable, KnownAndUnknown) {
  EXPECT_EQ(UFAcronymToCode("SP"), 35);
  EXPECT_EQ(UFAcronymToCode("AC"), 12);
  EXPECT_EQ(UFAcronymToCode("TO"), 17);
  EXPECT_EQ(UFAcronymToCode("sp"), -1);  // case counts
  EXPECT_EQ(UFAcronymToCode("EX"), -1);
  EXPECT_EQ(UFAcronymToCode(" SP"), -1);
  EXPECT_EQ(UFAcronymToCode(""), -1);
  EXPECT_EQ(UFCodeToAcronym(53), "DF");
  EXPECT_EQ(UFCodeToAcronym(11), "RO");
  EXPECT_EQ(UFCodeToAcronym(0), "");
  EXPECT_EQ(UFCodeToAcronym(99), "");
}

// Test converters: "1" is known to each, anything else is not.
TpcnTpEvento FirstConverter(bool& ok, std::string_view s) {
  ok = s == "1";
  return ok ? teCCe : teNaoMapeado;
}
// Accepts the same text as FirstConverter but returns another value, so the result tells which of
// the two was called.
TpcnTpEvento SecondConverter(bool& ok, std::string_view s) {
  ok = s == "1";
  return ok ? teCancelamento : teNaoMapeado;
}

TEST(EventConverterRegistry, FirstRegistrationUnderANameStays) {
  EventConverterRegistry registry;
  registry.Register(&FirstConverter, "NFe");
  // "nfe" and "NFe" are one name to the registry, which holds names in upper case. This
  // registration is dropped, and the first converter goes on answering for "NFE".
  registry.Register(&SecondConverter, "nfe");
  registry.Register(&SecondConverter, "CTe");
  ASSERT_EQ(registry.Entries().size(), 2u);
  EXPECT_EQ(registry.Entries()[0].NomeDFe, "NFE");
  EXPECT_EQ(registry.Entries()[1].NomeDFe, "CTE");

  bool ok = false;
  EXPECT_EQ(registry.Convert(ok, "1", "nfe"), teCCe);
  EXPECT_TRUE(ok);
  // The name is known here, so the converter runs and sets ok to false itself. With an unknown
  // name ok is not written at all.
  EXPECT_EQ(registry.Convert(ok, "2", "NFE"), teNaoMapeado);
  EXPECT_FALSE(ok);
  EXPECT_EQ(registry.Convert(ok, "1", "cte"), teCancelamento);
  EXPECT_TRUE(ok);
}

TEST(EventConverterRegistry, UnknownNameLeavesOkAlone) {
  EventConverterRegistry registry;
  registry.Register(&FirstConverter, "NFe");
  // A null converter is not taken in, so "MDFe" stays an unknown name and Convert has no null
  // pointer to call.
  registry.Register(nullptr, "MDFe");
  EXPECT_EQ(registry.Entries().size(), 1u);
  // Both starting values are tried, because a single one could not tell "left alone" from "set to
  // that value".
  for (bool given : {true, false}) {
    bool ok = given;
    EXPECT_EQ(registry.Convert(ok, "1", "MDFe"), teNaoMapeado);
    EXPECT_EQ(ok, given);
  }
  bool ok = true;
  EXPECT_EQ(registry.Convert(ok, "1", " NFe"), teNaoMapeado);  // blanks count
  EXPECT_TRUE(ok);
}

// The free functions share one registry across the process. The same rules hold there: names
// ignore case, and the first registration stays.
TEST(EventConverterRegistry, ProcessWideFunctions) {
  RegisterStrToTpEventoDFe(&FirstConverter, "TesteDFe");
  RegisterStrToTpEventoDFe(&SecondConverter, "testedfe");
  bool ok = false;
  EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "1", "TESTEdfe"), teCCe);
  EXPECT_TRUE(ok);
  // ok is set back to false first, because an unknown name leaves it as it was and the true from
  // the call above would remain.
  ok = false;
  EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "1", "SemConversor"), teNaoMapeado);
  EXPECT_FALSE(ok);
}

// The name is the text before the first underscore, with "sch" put in front unless it is there
// already, and it is compared without regard to case. So "procNFe_v4.00.xsd" becomes "schprocNFe".
TEST(SchemaDFe, SchemaNames) {
  struct Case {
    const char* schema;
    TSchemaDFe value;
  } const cases[] = {
      {"resNFe_v1.01.xsd", schresNFe},
      {"ResNFe_v1.01.xsd", schresNFe},
      {"procEventoNFe_v1.00.xsd", schprocEventoNFe},
      {"procNFe_v4.00.xsd", schprocNFe},
      {"schprocNFe", schprocNFe},
      {"procNFe", schprocNFe},
      {"procGTVe_v3.00.xsd", schprocGTVe},
      {"PROCCTEOS_x", schprocCTeOS},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToTSchemaDFe(c.schema), c.value) << c.schema;
  // substr(3) takes off the "sch" that each row's name starts with, which turns the row into the
  // file name form. Every schema in the table is thus found from its file name.
  for (const auto& row : kTSchemaDFeNames) {
    EXPECT_EQ(StrToTSchemaDFe(std::string(row.code.substr(3)) + "_v1.00.xsd"), row.value);
  }
}

TEST(SchemaDFe, UnknownNameRaisesWithTheLookedUpName) {
  // Returns the error's text, or "no error" when nothing is thrown, so a missing exception shows
  // up as a plain difference between texts.
  const auto message = [](std::string_view schema) {
    try {
      StrToTSchemaDFe(schema);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Without an underscore the whole text is taken as the name, extension included.
  EXPECT_EQ(message("xyz.xsd"), "\"schxyz.xsd\" não é um valor TSchemaDFe válido.");
  // The test for an existing prefix takes case into account, although the table lookup does not.
  // "SCH" is therefore not seen as the prefix and a second one goes in front.
  EXPECT_EQ(message("SCHprocNFe_v4.00.xsd"),
            "\"schSCHprocNFe\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(message(""), "\"sch\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(message("_resNFe"), "\"sch\" não é um valor TSchemaDFe válido.");
}

}  // namespace
}  // namespace velnor
