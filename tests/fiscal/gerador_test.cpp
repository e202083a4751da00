/*
 * Drives the XML element writer through its public calls and compares the text and alerts it has
 * gathered. A test sets options, opens groups with wGrupo, writes fields with wCampo or its CNPJ
 * and CPF variants, then reads ArquivoFormatoXML and ListaDeAlertas, which grow from call to call
 * on one writer. Groups also move shared state, the tag path shown in alerts and IDNivel, so the
 * order of opening and closing calls decides what later alerts say. Two parameterized suites hold
 * the tables of single values, and the remaining tests cover options, paths, layout, exceptions
 * and saving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/xml/gerador.h"
#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using Alerts = std::vector<std::string>;

// Month and day differ, and all parts but the year and hour are single digits, so a swapped day
// and month or a lost leading zero shows up: 01/03/2019, 140509.
TDateTime March1st2019At140509() { return EncodeDate(2019, 3, 1) + EncodeTime(14, 5, 9); }

// The minimum is 2, yet an empty mandatory text raises the "no value" alert instead of the one for
// a short text. The field's own ID, C03, goes into the alert while IDNivel stays at the group's
// C01.
TEST(Gerador, EmptyMandatoryTextInAGroup) {
  TGerador g;
  g.wGrupo("emit", "C01");
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "", "Razão Social");
  EXPECT_EQ(g.ArquivoFormatoXML, "<emit><xNome/>");
  EXPECT_EQ(g.ListaDeAlertas,
            Alerts{"TAG:<emit> ID:C03/xNome(Razão Social) - Nenhum valor informado."});
  EXPECT_EQ(g.IDNivel, "C01");
}

// One field "x" (ID "X01", description "d") written outside any group.
struct FieldCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and made of
  // letters and digits.
  const char* name;
  TpcnTipoCampo tipo;
  // The sizes count characters, not bytes. In ocorrencias, 1 makes the field mandatory, 0 lets an
  // empty value vanish, and -1 is the case that is skipped.
  std::int16_t min, max, ocorrencias;
  // The C++ type that builds the value matters: 0.0, 0, Currency() and "" are empty in different
  // ways, and the table covers them separately.
  FieldValue value;
  std::string xml;
  std::vector<std::string> messages;  // alert messages, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// dumping the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// No group is open in these cases, so the tag path is empty and "TAG:" is followed directly by the
// space before "ID:".
std::string AlertOf(const std::string& message) { return "TAG: ID:X01/x(d) - " + message + "."; }

class GeradorField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GeradorField, WritesContentAndAlerts) {
  const FieldCase& c = GetParam();
  TGerador g;
  // The blanks around ID, tag and description must be trimmed by the writer: AlertOf expects
  // "X01/x(d)" and the element is plain <x>.
  g.wCampo(c.tipo, " X01 ", " x ", c.min, c.max, c.ocorrencias, c.value, " d ");
  EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
  Alerts expected;
  for (const std::string& m : c.messages) expected.push_back(AlertOf(m));
  EXPECT_EQ(g.ListaDeAlertas, expected);
}

// The messages stop before the final full stop, which AlertOf adds, so a case can append the
// bracketed value: kMenor + " [A]" ends as "... [A].".
const std::string kMenor = "Tamanho menor que o mínimo permitido";
const std::string kMaior = "Tamanho maior que o máximo permitido";
const std::string kInvalido = "Conteúdo inválido";
const std::string kNenhum = "Nenhum valor informado";

// Currency::FromRaw counts ten-thousandths: 100050 is 10.0050 and rounds to 10.01. Padding to the
// minimum counts the sign but not the separator, so -1.5 with a minimum of 6 becomes -001.50.
// 1234567890123.00 has 15 digits and just fits a maximum of 15. As a double, 2.675 lies slightly
// below its decimal form, so the expected 2.68 demands rounding of the decimal digits, not of the
// binary value.
INSTANTIATE_TEST_SUITE_P(
    Types, GeradorField,
    ::testing::Values(
        // Optional and empty: nothing, no alert.
        FieldCase{"OptionalEmptyText", tcStr, 1, 60, 0, "  ", "", {}},
        FieldCase{"OptionalZeroDecimal", tcDe2, 1, 15, 0, 0.0, "", {}},
        FieldCase{"OptionalZeroInteger", tcInt, 1, 9, 0, 0, "", {}},
        FieldCase{"OptionalZeroIntegerWithMinimum", tcInt, 2, 9, 0, 0, "", {}},
        FieldCase{"OptionalZeroDate", tcDatHor, 1, 25, 0, FieldValue::FromDateTime(0), "", {}},
        FieldCase{"OptionalSkipped", tcStr, 1, 60, -1, "", "", {}},
        // Mandatory and empty.
        FieldCase{"MandatoryEmptyTextMin1", tcStr, 1, 60, 1, "", "<x/>", {kNenhum}},
        FieldCase{"MandatoryEmptyTextMin0", tcStr, 0, 60, 1, "", "<x/>", {}},
        FieldCase{"MandatoryZeroDecimal", tcDe2, 1, 15, 1, 0.0, "<x>0.00</x>", {}},
        FieldCase{"MandatoryZeroInteger", tcInt, 1, 9, 1, 0, "<x>0</x>", {}},
        FieldCase{"MandatoryZeroDate", tcDat, 10, 10, 1, 0.0, "<x/>", {kNenhum}},
        // Sizes, with the value as passed in brackets.
        FieldCase{"TextShorterThanMinimum", tcStr, 2, 60, 1, "A", "<x>A</x>", {kMenor + " [A]"}},
        FieldCase{"TextLongerThanMaximum", tcStr, 1, 3, 1, "abcd", "<x>abcd</x>",
                  {kMaior + " [abcd]"}},
        FieldCase{"SizesCountCharacters", tcStr, 1, 3, 1, "Açã", "<x>Aca</x>", {}},
        FieldCase{"AccentedTextTooLong", tcStr, 1, 3, 1, "Ação", "<x>Acao</x>",
                  {kMaior + " [Ação]"}},
        FieldCase{"EscapedAfterTheSizeCheck", tcStr, 1, 3, 1, "a&b", "<x>a&amp;b</x>", {}},
        FieldCase{"BlanksCollapsed", tcStr, 1, 60, 1, "  a   b  ", "<x>a b</x>", {}},
        // Integers.
        FieldCase{"IntegerPaddedToMinimum", tcInt, 2, 9, 1, 5, "<x>05</x>", {}},
        FieldCase{"IntegerFromText", tcInt, 1, 9, 1, " 42 ", "<x>42</x>", {}},
        FieldCase{"IntegerNotANumber", tcInt, 2, 9, 1, "abc", "<x>00</x>", {}},
        FieldCase{"IntegerNotWhole", tcInt, 1, 9, 1, 5.5, "<x>0</x>", {}},
        FieldCase{"IntegerOutOf32Bits", tcInt, 1, 12, 1, 3000000000LL, "<x>0</x>", {}},
        FieldCase{"Integer64", tcInt64, 1, 12, 1, 3000000000LL, "<x>3000000000</x>", {}},
        FieldCase{"NegativeIntegerPaddedAfterSign", tcInt, 3, 9, 1, -5, "<x>-05</x>", {}},
        FieldCase{"IntegerTooLong", tcInt, 1, 2, 1, 123, "<x>123</x>", {kMaior + " [123]"}},
        // Decimals: the separator does not count against the sizes.
        FieldCase{"Decimal2", tcDe2, 1, 15, 1, 1234.5, "<x>1234.50</x>", {}},
        FieldCase{"Decimal2RoundsHalfAway", tcDe2, 1, 15, 1, 2.675, "<x>2.68</x>", {}},
        FieldCase{"Decimal2TooLong", tcDe2, 1, 15, 1, 12345678901234.0,
                  "<x>12345678901234.00</x>", {kMaior + " [12345678901234]"}},
        FieldCase{"Decimal2FitsTheMaximum", tcDe2, 1, 15, 1, 1234567890123.0,
                  "<x>1234567890123.00</x>", {}},
        FieldCase{"Decimal1", tcDe1, 1, 15, 1, 0.25, "<x>0.3</x>", {}},
        FieldCase{"Decimal3", tcDe3, 1, 15, 1, 1.0, "<x>1.000</x>", {}},
        FieldCase{"Decimal4", tcDe4, 1, 15, 1, -0.5, "<x>-0.5000</x>", {}},
        FieldCase{"Decimal7", tcDe7, 1, 15, 1, 1.5, "<x>1.5000000</x>", {}},
        FieldCase{"Decimal10", tcDe10, 1, 21, 1, 1.5, "<x>1.5000000000</x>", {}},
        FieldCase{"DecimalFromText", tcDe2, 1, 15, 1, "1.234,5", "<x>1234.50</x>", {}},
        FieldCase{"DecimalFromInteger", tcDe2, 1, 15, 1, 7, "<x>7.00</x>", {}},
        FieldCase{"MoneyRoundsItsOwnDigits", tcDe2, 1, 15, 1, Currency::FromRaw(100050),
                  "<x>10.01</x>", {}},
        FieldCase{"NegativeMoneyPaddedAfterSign", tcDe2, 6, 15, 1, Currency::FromRaw(-15000),
                  "<x>-001.50</x>", {}},
        FieldCase{"MoneyWithMoreDecimals", tcDe6, 1, 15, 1, Currency::FromRaw(-123456789),
                  "<x>-12345.678900</x>", {}},
        FieldCase{"OptionalZeroMoney", tcDe2, 1, 15, 0, Currency(), "", {}},
        FieldCase{"DecimalNotANumber", tcDe2, 1, 15, 1, "abc", "<x>0.00</x>", {kInvalido}},
        FieldCase{"DecimalNotANumberAnyDecimals", tcDe4, 1, 15, 1, "", "<x>0.00</x>", {kInvalido}},
        FieldCase{"OptionalDecimalNotANumber", tcDe2, 1, 15, 0, "1,2,x", "", {kInvalido}},
        // Text types.
        FieldCase{"DigitsOnly", tcEsp, 1, 14, 1, " 0123 ", "<x>0123</x>", {}},
        FieldCase{"DigitsOnlyWithLetters", tcEsp, 1, 14, 1, "12a", "<x>12a</x>", {kInvalido}},
        FieldCase{"DigitsOnlyEmptyOptional", tcEsp, 0, 14, 0, "", "", {kInvalido}},
        FieldCase{"NumericTextPadded", tcNumStr, 4, 4, 1, "12", "<x>0012</x>", {}},
        FieldCase{"NumericTextEmptyOptional", tcNumStr, 4, 4, 0, "", "", {}},
        FieldCase{"NumericTextEmptyMandatory", tcNumStr, 4, 4, 1, "", "<x/>", {kNenhum}},
        FieldCase{"Boolean", tcBoolStr, 4, 5, 1, true, "<x>true</x>", {}},
        FieldCase{"BooleanFromText", tcBoolStr, 4, 5, 0, "FALSE", "<x>false</x>", {}},
        // Dates and times.
        FieldCase{"Date", tcDat, 10, 10, 1, March1st2019At140509(), "<x>2019-03-01</x>", {}},
        FieldCase{"DateTime", tcDatHor, 19, 19, 1, FieldValue::FromDateTime(March1st2019At140509()),
                  "<x>2019-03-01T14:05:09</x>", {}},
        FieldCase{"DateTimeAtMidnightOfDayZero", tcDatHor, 19, 19, 0, EncodeTime(10, 0, 0), "", {}},
        FieldCase{"CompactDate", tcDatCFe, 8, 8, 1, March1st2019At140509(), "<x>20190301</x>", {}},
        FieldCase{"DueDate", tcDatVcto, 10, 10, 1, March1st2019At140509(), "<x>01/03/2019</x>", {}},
        FieldCase{"CompactDateTime", tcDatHorCFe, 14, 14, 1, March1st2019At140509(),
                  "<x>20190301140509</x>", {}},
        FieldCase{"Time", tcHor, 8, 8, 1, March1st2019At140509(), "<x>14:05:09</x>", {}},
        FieldCase{"CompactTime", tcHorCFe, 6, 6, 1, March1st2019At140509(), "<x>140509</x>", {}},
        FieldCase{"MidnightIsNoTime", tcHor, 8, 8, 0, EncodeDate(2019, 3, 1), "", {}},
        FieldCase{"DateTooShortForItsMinimum", tcDat, 11, 11, 1,
                  FieldValue::FromDateTime(EncodeDate(2019, 3, 1)),
                  "<x>2019-03-01</x>", {kMenor + " [2019-03-01]"}},
        // Types the writer does not format.
        FieldCase{"BankDate", tcDatBol, 8, 8, 1, EncodeDate(2019, 3, 1), "<x></x>", {}}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The value is long enough for two thousands separators, so grouping taken from regional settings
// would show as well as a wrong decimal sign.
TEST(Gerador, DecimalsIgnoreTheRegionalSeparators) {
  TGerador g;
  g.wCampo(tcDe2, "W16", "vProd", 1, 15, 1, 1234567.5);
  EXPECT_EQ(g.ArquivoFormatoXML, "<vProd>1234567.50</vProd>");
}

TEST(Gerador, DecimalCharAndSuppressedDecimals) {
  TGerador g;
  // Options are read when a field is written, so changing them between calls affects later fields
  // and leaves earlier text alone.
  g.Opcoes.DecimalChar = ',';
  g.wCampo(tcDe2, "", "a", 1, 15, 1, 1234.5);
  // 12345 ten-thousandths is 1.2345, cut to two places as 1,23. Money must honour DecimalChar just
  // as the double above does.
  g.wCampo(tcDe2, "", "b", 1, 15, 1, Currency::FromRaw(12345));
  g.Opcoes.DecimalChar = '.';
  // Suppression drops the decimals when they are zero: 12.0 gives 12, but 12.5 keeps both places
  // as 12.50.
  g.Opcoes.SuprimirDecimais = true;
  g.wCampo(tcDe2, "", "c", 1, 15, 1, 12.0);
  g.wCampo(tcDe2, "", "d", 1, 15, 1, 12.5);
  g.wCampo(tcDe2, "", "e", 1, 15, 1, Currency::FromInteger(12));
  // Without the extra place for the separator, 12.50 exceeds a maximum of 4.
  g.wCampo(tcDe2, "", "f", 1, 4, 1, 12.5);
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<a>1234,50</a><b>1,23</b><c>12</c><d>12.50</d><e>12</e><f>12.50</f>");
  // The brackets hold the value as passed, 12.5, not the formatted 12.50. The missing ID and
  // description leave their places in the template empty.
  EXPECT_EQ(g.ListaDeAlertas,
            Alerts{"TAG: ID:/f() - Tamanho maior que o máximo permitido [12.5]."});
}

// Zero money and zero as a number give the same element for every number of
// places, separator and suppression of decimals.
TEST(Gerador, ZeroMoneyWritesAsZeroNumber) {
  // Covers one to eight places and ten, since the number of places decides how many zeros have to
  // be written.
  const TpcnTipoCampo types[] = {tcDe1, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10};
  for (const char separator : {'.', ',', ';'}) {
    for (const bool suppress : {false, true}) {
      for (const TpcnTipoCampo tipo : types) {
        // With decimals kept, a minimum of 9 calls for padding up to seven places: 0.00 has 3
        // digits and 0.0000000 has 8, while eight places already give 9.
        for (const std::int16_t min : {0, 1, 9}) {
          // New writers for each combination keep the comparison to one field; text and alerts
          // from earlier rounds would otherwise pile up.
          TGerador money;
          TGerador number;
          for (TGerador* g : {&money, &number}) {
            g->Opcoes.DecimalChar = separator;
            g->Opcoes.SuprimirDecimais = suppress;
          }
          money.wCampo(tipo, "", "v", min, 15, 1, Currency());
          number.wCampo(tipo, "", "v", min, 15, 1, 0.0);
          EXPECT_EQ(money.ArquivoFormatoXML, number.ArquivoFormatoXML)
              << separator << suppress << tipo << min;
          EXPECT_EQ(money.ListaDeAlertas, number.ListaDeAlertas);
        }
      }
    }
  }
}

// A text passed as it is held writes what the same text as a value writes.
TEST(Gerador, HeldTextWritesAsTextValue) {
  // The types take different routes from a text: kept as text, checked for digits, padded, or
  // converted to a number. Both ways of passing it must agree on all of them.
  const TpcnTipoCampo types[] = {tcStr, tcStrOrig, tcNumStr, tcEsp, tcInt, tcDe2};
  // The samples include blank, padded, accented, escaped and non-numeric text, and a run of 31
  // digits that no 64-bit integer can hold.
  const std::string texts[] = {"",      "  ",     " 12 ",  "Ação", "a&b  c",
                               "1.234,5", "abc", "0123456789012345678901234567890"};
  for (const TpcnTipoCampo tipo : types) {
    for (const std::string& text : texts) {
      for (const std::int16_t ocorrencias : {0, 1}) {
        TGerador held;
        TGerador value;
        // The two calls differ just in the argument's type, std::string here and FieldValue below.
        // Sizes 3 to 8 leave the trimmed "12" short and the 31 digits long, so alerts are compared
        // too.
        held.wCampo(tipo, "X01", "x", 3, 8, ocorrencias, text, "d");
        value.wCampo(tipo, "X01", "x", 3, 8, ocorrencias, FieldValue(text), "d");
        EXPECT_EQ(held.ArquivoFormatoXML, value.ArquivoFormatoXML) << tipo << "[" << text << "]";
        EXPECT_EQ(held.ListaDeAlertas, value.ListaDeAlertas) << tipo << "[" << text << "]";
      }
    }
  }
}

TEST(Gerador, ElementForms) {
  TGerador g;
  // The attribute text is trimmed and joined to the tag by a single space, in a filled element and
  // in the self-closed one below.
  g.wCampo(tcStr, "", "a", 0, 10, 1, "v", "", true, " x=\"1\" ");
  g.wCampo(tcStr, "", "b", 0, 10, 1, "", "", true, "x=\"1\"");
  // From here an empty value is written as an opening and a closing tag, <c></c>, instead of <c/>.
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.wCampo(tcStr, "", "c", 0, 10, 1, "");
  // The last argument turns escaping off, so the markup characters reach the output unchanged.
  g.wCampo(tcStr, "", "d", 0, 10, 1, "<&>", "", false);
  g.Opcoes.QuebraLinha = ";";
  // A CR LF pair counts as one break: "1\r\n2\n3" gives 1;2;3, not 1;;2;3.
  g.wCampo(tcStr, "", "e", 0, 10, 1, "1\r\n2\n3");
  g.Opcoes.RetirarAcentos = false;
  g.wCampo(tcStr, "", "f", 0, 10, 1, "Ação");
  // Appends the text as it stands, with no tag, escaping or alert.
  g.wTexto("<Signature/>");
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<a x=\"1\">v</a><b x=\"1\"/><c></c><d><&></d><e>1;2;3</e><f>Ação</f><Signature/>");
  EXPECT_TRUE(g.ListaDeAlertas.empty());
}

// In a closing group the prefix goes after the slash, </nfe:emit>. It also appears in the alert,
// both in the path and before the field's tag.
TEST(Gerador, PrefixGoesBeforeEveryTag) {
  TGerador g;
  g.Prefixo = "nfe:";
  g.wGrupo("emit", "C01");
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "");
  g.wGrupo("/emit");
  EXPECT_EQ(g.ArquivoFormatoXML, "<nfe:emit><nfe:xNome/></nfe:emit>");
  EXPECT_EQ(g.ListaDeAlertas,
            Alerts{"TAG:<nfe:emit> ID:C03/nfe:xNome() - Nenhum valor informado."});
}

TEST(Gerador, OnlyValidatingWritesGroupsAndTheSameAlerts) {
  // One sequence of calls feeds both writers, so a difference in their results can come just from
  // SomenteValidar.
  const auto write = [](TGerador& g) {
    g.wGrupo("prod", "I01");
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "");
    g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, 5.0);
    g.wCampo(tcEsp, "I05", "NCM", 8, 8, 1, "12a");
    g.wGrupo("/prod");
  };
  TGerador writing;
  write(writing);
  TGerador validating;
  validating.Opcoes.SomenteValidar = true;
  write(validating);
  EXPECT_EQ(validating.ArquivoFormatoXML, "<prod></prod>");
  EXPECT_EQ(validating.ListaDeAlertas, writing.ListaDeAlertas);
  // The empty xProd gives one alert, and NCM "12a" gives two, for being shorter than 8 and for
  // holding a letter. Checking the count keeps two empty lists from passing as equal.
  EXPECT_EQ(writing.ListaDeAlertas.size(), 3u);
}

TEST(Gerador, TagPathFollowsTheOpenGroups) {
  TGerador g;
  // Reducing the template to path and message lets the expected alerts show the path directly.
  g.Opcoes.FormatoAlerta = "%TAGNIVEL%|%MSG%";
  // Entries are compared with the start of the group's tag text, attributes included, which keeps
  // NFe and infNFe out of the paths below.
  g.IgnorarTagNivel = "|infNFe versao||NFe xmlns|";
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"", "A01");
  g.wGrupo("emit", "C01");
  g.wGrupo("enderEmit", "C05");
  g.wAlerta("", "", "", "1");
  g.wGrupo("/enderEmit");
  g.wGrupo("/emit");
  g.wGrupo("det nItem=\"1\"", "H01");
  g.wGrupo("prod", "I01");
  g.wGrupo("imposto", "M01");
  g.wGrupo("ICMS", "N01");
  g.wAlerta("", "", "", "2");
  g.wGrupo("/ICMS");
  g.wGrupo("/imposto");
  // The opening tags of prod stay until /det cuts the path back.
  g.wAlerta("", "", "", "3");
  // Closing det cuts the path from "<det nItem=\"1\">" onwards, taking the leftover <prod> with
  // it, so alert 4 has an empty path.
  g.wGrupo("/det");
  g.wAlerta("", "", "", "4");
  g.wGrupo("total", "W01");
  g.wGrupo("ICMSTot", "W02");
  g.wGrupo("/total");  // removes "<total>" only
  g.wAlerta("", "", "", "5");
  // A blank message adds no alert: six calls, five entries.
  g.wAlerta("", "", "", "  ");
  EXPECT_EQ(g.ListaDeAlertas, (Alerts{"<emit><enderEmit>|1",
                                      "<det nItem=\"1\"><prod><imposto><ICMS>|2",
                                      "<det nItem=\"1\"><prod>|3", "|4", "<ICMSTot>|5"}));
  // A group call without an ID leaves IDNivel empty; the last one was "/total". Code that still
  // needs the outer group's ID has to set it again after closing an inner group.
  EXPECT_EQ(g.IDNivel, "");
}

// A closing tag removes its own name from the path, not a longer one it begins.
TEST(Gerador, TagPathRemovesWholeNames) {
  TGerador g;
  g.Opcoes.FormatoAlerta = "%TAGNIVEL%";
  g.wGrupo("ICMSTot");
  g.wGrupo("ICMS");
  g.wGrupo("/ICMS");
  g.wAlerta("", "", "", "1");
  g.wGrupo("ICMS");
  // The path is "<ICMSTot><ICMS>" here. Removing the first name must leave <ICMS> in place, and
  // the earlier "/ICMS" must not have touched <ICMSTot>, which merely begins with the same
  // letters.
  g.wGrupo("/ICMSTot");
  g.wAlerta("", "", "", "2");
  EXPECT_EQ(g.ListaDeAlertas, (Alerts{"<ICMSTot>", "<ICMS>"}));
}

// A group stays out of the path when its tag text begins with an entry of the
// list; the list changes between the cases on the same writer.
TEST(Gerador, IgnoredTagsMatchTheBeginningOfAnEntry) {
  struct Case {
    std::string list;
    std::string tag;
  };
  // The cases include an entry longer than the tag ("NFe xmlns" against "NFe"), empty entries, a
  // list without bars, a difference in case, and accented names whose bytes must match exactly.
  const Case cases[] = {
      {"|?xml version|NFe xmlns|infNFe versao|obsCont|", "infNFe versao=\"4.00\""},
      {"|?xml version|NFe xmlns|infNFe versao|obsCont|", "infAdic"},
      {"|?xml version|NFe xmlns|infNFe versao|obsCont|", "ide"},
      {"|?xml version|NFe xmlns|infNFe versao|obsCont|", "obsCont xCampo=\"a\""},
      {"|?xml version|NFe xmlns|infNFe versao|obsCont|", "NFe"},
      {"|NFe|", "NFe xmlns=\"x\""},
      {"||a|", "abc"},
      {"|ab|", "a"},
      {"|Ção|", "Ção x"},
      {"|Ção|", "Çao"},
      {"|", "emit"},
      {"emit", "emit"},
      {"|emit|", "Emit"},
      {"|x|y|emit|", "emit"},
  };
  // A plain reference for the rule, against which the writer's answer is compared: split the list
  // at the bars and test whether the tag starts with an entry.
  const auto plainMatch = [](const std::string& list, const std::string& tag) {
    std::size_t from = 0;
    // The "<=" lets the piece after the last bar be looked at. With no bar left, bar equals the
    // list's size, from becomes size + 1 and the loop ends.
    while (from <= list.size()) {
      const std::size_t bar = std::min(list.find('|', from), list.size());
      const std::string entry = list.substr(from, bar - from);
      // Empty entries are skipped because every text starts with an empty one; "||a|" would
      // otherwise match any tag.
      if (!entry.empty() && tag.starts_with(entry)) return true;
      from = bar + 1;
    }
    return false;
  };
  TGerador g;
  g.Opcoes.FormatoAlerta = "%TAGNIVEL%";
  for (const Case& c : cases) {
    g.IgnorarTagNivel = c.list;
    // Alerts accumulate on the shared writer, so they are cleared for the comparison to see this
    // case's alert alone.
    g.ListaDeAlertas.clear();
    g.wGrupo(c.tag);
    g.wAlerta("", "", "", "x");
    // An ignored group still yields one alert. Its text is empty because the template consists of
    // the path alone.
    EXPECT_EQ(g.ListaDeAlertas, Alerts{plainMatch(c.list, c.tag) ? "" : "<" + c.tag + ">"})
        << c.list << " " << c.tag;
    // The list changes again before the group is closed. The next case expects its own tag and
    // nothing else, so none may linger in the path.
    g.IgnorarTagNivel.clear();
    g.wGrupo("/" + c.tag);
  }
}

TEST(Gerador, AlertTemplateReplacesEveryField) {
  TGerador g;
  // The lower-case ID is stored in upper case. The alert shows the ID passed to wAlerta, B09, not
  // the group's.
  g.wGrupo("ide", "b01");
  g.wAlerta("B09", "cNF", "  Código numérico  ", "Conteúdo inválido");
  EXPECT_EQ(g.IDNivel, "B01");
  EXPECT_EQ(g.ListaDeAlertas,
            Alerts{"TAG:<ide> ID:B09/cNF(Código numérico) - Conteúdo inválido."});
}

TEST(Gerador, IndentedLayout) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.Opcoes.TamanhoIdentacao = 2;
  // The self-closed Transform must not deepen the indentation. It stands at 2 spaces, not at the 4
  // of its sibling c, and </b> after it is still at 2.
  g.IgnorarTagIdentacao = "|Transform |";
  g.wGrupo("a", "");
  g.wGrupo("b", "");
  g.wCampo(tcStr, "", "c", 0, 10, 1, "v");
  g.wGrupo("Transform Algorithm=\"x\" /", "");
  g.wGrupo("/b", "");
  // The flag is passed to the opening and the closing call alike, and the pair leaves the depth as
  // it found it: <d> and </d> at 2 spaces, </a> at 0.
  g.wGrupo("d", "", false);
  g.wGrupo("/d", "", false);
  g.wGrupo("/a", "");
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<a>\r\n"
            "  <b>\r\n"
            "    <c>v</c>\r\n"
            "  <Transform Algorithm=\"x\" />\r\n"
            "  </b>\r\n"
            "  <d>\r\n"
            "  </d>\r\n"
            "</a>\r\n");
}

// Integer and decimal fields fall back to zero on unusable text, but dates and booleans throw. The
// empty results show that nothing is written or recorded before the exception.
TEST(Gerador, ValueOfTheWrongKindForADateOrBooleanRaises) {
  TGerador g;
  EXPECT_THROW(g.wCampo(tcDat, "B09", "dhEmi", 10, 10, 1, "abc"), EConvertError);
  EXPECT_THROW(g.wCampo(tcBoolStr, "", "b", 4, 5, 1, "talvez"), EConvertError);
  EXPECT_THROW(g.wCampo(tcDatHor, "", "d", 19, 19, 1, true), EConvertError);
  EXPECT_EQ(g.ArquivoFormatoXML, "");
  EXPECT_TRUE(g.ListaDeAlertas.empty());
}

struct DocumentCase {
  const char* name;
  const char* number;
  bool obrigatorio;
  // Allows leading zeros to be added up to the document's full length, 11 digits for a CPF and 14
  // for a CNPJ.
  bool preencheZeros;
  std::string xml;
  // Complete alert texts, unlike FieldCase, because the ID and tag depend on which document was
  // chosen.
  std::vector<std::string> alerts;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class GeradorCNPJCPF : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(GeradorCNPJCPF, ChoosesTheElementByTheDigits) {
  const DocumentCase& c = GetParam();
  TGerador g;
  // Both IDs are passed, and the digits left after removing punctuation decide which one is used.
  g.wCampoCNPJCPF("E02", "E03", c.number, c.obrigatorio, c.preencheZeros);
  EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
  EXPECT_EQ(g.ListaDeAlertas, c.alerts);
}

const std::string kCnpjInvalido = "TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido.";
const std::string kCpfInvalido = "TAG: ID:E03/CPF(CPF) - Conteúdo inválido.";
// Names both documents, for a length that belongs to neither. Thirteen unfilled digits get this
// alert after the one for the CNPJ itself.
const std::string kTamanhoInvalido = "TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.";

// With filling on, 7 digits become the CPF 00001234552, while 12 are too many for a CPF and become
// the CNPJ 00123456000149. Fifteen digits lose the last one, and the remaining 14 pass the check.
// The invalid CPF differs from the valid one in its final check digit.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GeradorCNPJCPF,
    ::testing::Values(
        DocumentCase{"Cnpj", " 11.222.333/0001-81 ", true, true,
                     "<CNPJ>11222333000181</CNPJ>", {}},
        DocumentCase{"Cpf", "111.444.777-35", true, true, "<CPF>11144477735</CPF>", {}},
        DocumentCase{"ShortCpfFilled", "1234552", true, true, "<CPF>00001234552</CPF>", {}},
        DocumentCase{"TwelveDigitCnpjFilled", "123456000149", true, true,
                     "<CNPJ>00123456000149</CNPJ>", {}},
        DocumentCase{"InvalidCpf", "11144477736", true, true, "<CPF>11144477736</CPF>",
                     {kCpfInvalido}},
        DocumentCase{"ThirteenDigitsUnfilled", "1234567890123", true, false,
                     "<CNPJ>1234567890123</CNPJ>", {kCnpjInvalido, kTamanhoInvalido}},
        DocumentCase{"LongCutTo14", "112223330001810", true, true,
                     "<CNPJ>11222333000181</CNPJ>", {}},
        DocumentCase{"OptionalEmpty", "", false, true, "", {}},
        DocumentCase{"MandatoryEmptyUnfilled", "", true, false, "<CNPJ/>", {}}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) {
      return std::string(info.param.name);
    });

TEST(Gerador, CNPJAndCPFOnlyForBrazil) {
  TGerador g;
  g.wCampoCNPJ("C02", "11.222.333/0001-81", 1058, true);
  g.wCampoCNPJ("C02", "11222333000182", 1058, true);
  // The same invalid number as in the call above, with another country code: the element is
  // written empty and the number is not checked, so no alert follows.
  g.wCampoCNPJ("C02", "11222333000182", 2496, true);
  g.wCampoCPF("C02a", "111.444.777-35", 1058, true);
  g.wCampoCPF("C02a", "", 4000, true);
  g.wCampoCPF("C02a", "", 1058, false);
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<CNPJ>11222333000181</CNPJ><CNPJ>11222333000182</CNPJ><CNPJ/>"
            "<CPF>11144477735</CPF><CPF/>");
  // An empty optional CPF is still checked: not digits, and not a valid CPF.
  EXPECT_EQ(g.ListaDeAlertas, (Alerts{"TAG: ID:C02/CNPJ(CNPJ(MF)) - Conteúdo inválido.",
                                      "TAG: ID:C02a/CPF(CPF) - Conteúdo inválido.",
                                      "TAG: ID:C02a/CPF(CPF) - Conteúdo inválido."}));
}

TEST(Gerador, SalvarArquivoWritesOneLine) {
  test::TempDir folder;
  TGerador g;
  g.wGrupo("a");
  g.wCampo(tcStr, "", "b", 0, 10, 1, "Ação", "", true);
  g.wGrupo("/a");
  // Set directly, since no layout is loaded. The distinct text proves that fgTXT selects this
  // member and that the default selects the XML.
  g.ArquivoFormatoTXT = "txt";
  const auto xml = folder / "nota.xml";
  const auto txt = folder / "nota.txt";
  EXPECT_TRUE(g.SalvarArquivo(xml.string()));
  EXPECT_TRUE(g.SalvarArquivo(txt.string(), fgTXT));
  // The file gets a final CR LF that the text in memory does not have.
  EXPECT_EQ(test::ReadBytes(xml), "<a><b>Acao</b></a>\r\n");
  EXPECT_EQ(test::ReadBytes(txt), "txt\r\n");
  // A missing folder is not created. This failure and the blank name below are reported by
  // exception, not by a false result.
  EXPECT_THROW(g.SalvarArquivo((folder / "none" / "nota.xml").string()), EFileError);
  EXPECT_THROW(g.SalvarArquivo(" "), EFileError);
}

}  // namespace
}  // namespace velnor
