/*
 * Checks the validation of Brazilian state registration numbers, where an empty message means
 * valid. Tables feed numbers to ValidateStateRegistration and compare the whole Portuguese
 * message, built by a small helper that adds the state prefix. One test recomputes check digits
 * with its own arithmetic and never calls the validator, so the sample numbers are confirmed
 * independently. The remaining tests cover single-state rules, and use the validator object where
 * the adjusted number or the computed digit must be read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fiscal/validators/kesp_validador.h"
#include "fiscal/validators/state_registration.h"

namespace velnor {
namespace {

// Adds the prefix shared by size, position and check digit messages. The text is compared exactly,
// so the trailing space in messages such as "Dígito 2 deveria ser 4 " matters.
std::string Invalid(std::string_view uf, std::string_view message) {
  return "Insc.Estadual inválida para " + std::string(uf) + " " + std::string(message);
}

// Must stay above kStates: namespace-scope objects in one source file are initialized in order of
// definition, and that table copies this string.
const std::string kWrongDigit = "Dígito verificador inválido.";

// One row for each state: a number that passes, often with punctuation, and one that fails with a
// known message.
struct StateCase {
  std::string_view uf;
  std::string_view valid;
  std::string_view invalid;
  // Owns its text because Invalid returns a temporary, which a string_view would outlive.
  std::string expected;  // message of the invalid one
};

// Valid numbers are the states' published examples where they fit the rules,
// otherwise computed by hand from the weights.
const StateCase kStates[] = {
    {"AC", "01.004.823/001-12", "0100482300113", Invalid("AC", kWrongDigit)},
    {"AL", "24000004-8", "250000048", Invalid("AL", "Dígito 2 deveria ser 4 ")},
    {"AP", "030123459", "030123458", Invalid("AP", kWrongDigit)},
    {"AM", "041556550", "04155655",
     Invalid("AM", "Tamanho inválido: Esperado 9 caracteres, mas foram digitados somente 8 "
                   "caracteres.")},
    {"BA", "123456-63", "123456-73", Invalid("BA", kWrongDigit)},
    {"CE", "06000001-5", "160000015", Invalid("CE", "Dígito 1 deveria ser 0 ")},
    {"DF", "07300001001-09", "0730000100108", Invalid("DF", kWrongDigit)},
    {"ES", "082560072", "082560073", Invalid("ES", kWrongDigit)},
    {"GO", "10.987.654-7", "10.987.654-8", Invalid("GO", kWrongDigit)},
    {"MA", "12000038-5", "130000385", Invalid("MA", "Dígito 2 deveria ser 2 ")},
    {"MT", "0013000001-9", "0013000001-8", Invalid("MT", kWrongDigit)},
    {"MS", "280000006", "280000007", Invalid("MS", kWrongDigit)},
    {"MG", "062.307.904/0081", "0623079040082", Invalid("MG", kWrongDigit)},
    {"PA", "15-999999-5", "15-999999-4", Invalid("PA", kWrongDigit)},
    {"PB", "160000017", "06000001-5", Invalid("PB", "Dígito 1 deveria ser 1 ")},
    {"PR", "123.45678-50", "1234567851", Invalid("PR", kWrongDigit)},
    {"PE", "0321418-40", "032141841", Invalid("PE", kWrongDigit)},
    {"PI", "193016567", "012345679", Invalid("PI", "Dígito 1 deveria ser 1 ")},
    {"RJ", "99.999.99-3", "99999994", Invalid("RJ", kWrongDigit)},
    {"RN", "20.040.040-1", "200400402", Invalid("RN", kWrongDigit)},
    {"RS", "224/3658792", "2243658793", Invalid("RS", kWrongDigit)},
    {"RO", "101.62521-3", "001625213", Invalid("RO", "Dígito 1 deveria ser 1-9 ")},
    {"RR", "24006628-1", "24006628-2", Invalid("RR", kWrongDigit)},
    {"SC", "251.040.852", "251040853", Invalid("SC", kWrongDigit)},
    {"SP", "110.042.490.114", "110042490115", Invalid("SP", kWrongDigit)},
    {"SE", "27123456-3", "271234564", Invalid("SE", kWrongDigit)},
    {"TO", "29.01.022783-6", "29110227836", Invalid("TO", "Dígito 3 deveria ser 0,9 ")},
};

TEST(StateRegistration, ValidAndInvalidForEveryState) {
  // 26 states and the Federal District; a missing row would otherwise go unnoticed.
  EXPECT_EQ(std::size(kStates), 27u);
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(std::string(c.uf));
    EXPECT_EQ(ValidateStateRegistration(c.valid, c.uf), "");
    EXPECT_EQ(ValidateStateRegistration(c.invalid, c.uf), c.expected);
  }
}

// The second layout of the states that have two.
TEST(StateRegistration, SecondLayoutOfAState) {
  // Pairs hold the state first, while the validator takes it second. Most differ in length from
  // the state's row in kStates, for example 9 digits instead of 13 for AC.
  const std::pair<std::string_view, std::string_view> valid[] = {
      {"AC", "012345679"},           {"PE", "18.1.001.0000004-9"}, {"RN", "20.0.040.040-0"},
      {"RO", "0000000062521-3"},     {"SP", "P-01100424.3/002"},   {"TO", "290227836"},
      {"BA", "163456685"},  // second digit "6": modulo 11
      {"BA", "123456630"},  // second digit "2": modulo 10
  };
  for (const auto& [uf, registration] : valid)
    EXPECT_EQ(ValidateStateRegistration(registration, uf), "") << uf << " " << registration;

  // These three repeat valid numbers from above with just the check digit changed; for SP that is
  // the tenth character, 3 turned into 4.
  EXPECT_EQ(ValidateStateRegistration("18100100000048", "PE"), Invalid("PE", kWrongDigit));
  EXPECT_EQ(ValidateStateRegistration("P011004244002", "SP"), Invalid("SP", kWrongDigit));
  EXPECT_EQ(ValidateStateRegistration("0000000062521-4", "RO"), Invalid("RO", kWrongDigit));
}

// Recomputes the check digits of the valid examples from the weights as each state
// publishes them (left to right), apart from the engine's weight table.
TEST(StateRegistration, ExamplesAgreeWithPublishedWeights) {
  // Describes how one check digit is computed. The weights hold one entry per character of the
  // registration, with 0 for characters that do not count, such as the digit being computed.
  struct Digit {
    int position;  // 1-based; 0 = none
    // Letters select steps in the lambda below: A, B or C alters the sum, and E subtracts the
    // remainder from the modulus. Without E the remainder itself is the digit.
    std::string_view routine;
    int modulus;
    std::string_view weights;
  };
  struct Case {
    std::string_view registration;
    Digit x;
    // May depend on the first digit: for BA, x is the last character and y the one before it,
    // whose weights include x with weight 2.
    Digit y;
    // Result used when modulus minus remainder is 11, that is, when the remainder is 0. With
    // routine C it also raises the added constant from 5 to 9.
    int digitFor11 = 0;
  };
  // For 240000048 the sum is 2*9 + 4*8 + 4*2 = 58; routine BD then gives 580 mod 11 = 8, the last
  // digit.
  const std::string_view w9 = "9 8 7 6 5 4 3 2 0";
  const Case cases[] = {
      {"0100482300112", {12, "E", 11, "4 3 2 9 8 7 6 5 4 3 2 0 0"},
       {13, "E", 11, "5 4 3 2 9 8 7 6 5 4 3 2 0"}},
      {"240000048", {9, "BD", 11, w9}, {}},
      {"030123459", {9, "CE", 11, w9}, {}},
      {"012345663", {9, "E", 10, "8 7 6 5 4 3 2 0 0"}, {8, "E", 10, "9 8 7 6 5 4 3 0 2"}},
      {"163456685", {9, "E", 11, "8 7 6 5 4 3 2 0 0"}, {8, "E", 11, "9 8 7 6 5 4 3 0 2"}},
      {"0730000100109", {12, "E", 11, "4 3 2 9 8 7 6 5 4 3 2 0 0"},
       {13, "E", 11, "5 4 3 2 9 8 7 6 5 4 3 2 0"}},
      {"00130000019", {11, "E", 11, "3 2 9 8 7 6 5 4 3 2 0"}, {}},
      {"0623079040081", {12, "AE", 10, "1 2 1 1 2 1 2 1 2 1 2 0 0"},
       {13, "E", 11, "3 2 11 10 9 8 7 6 5 4 3 2 0"}},
      {"1234567850", {9, "E", 11, "3 2 7 6 5 4 3 2 0 0"}, {10, "E", 11, "4 3 2 7 6 5 4 3 2 0"}},
      {"18100100000049", {14, "E", 11, "5 4 3 2 1 9 8 7 6 5 4 3 2 0"}, {}, 1},
      {"032141840", {8, "E", 11, "8 7 6 5 4 3 2 0 0"}, {9, "E", 11, w9}},
      {"99999993", {8, "E", 11, "2 7 6 5 4 3 2 0"}, {}},
      {"2000400400", {10, "BD", 11, "10 9 8 7 6 5 4 3 2 0"}, {}},
      {"2243658792", {10, "E", 11, "2 9 8 7 6 5 4 3 2 0"}, {}},
      {"101625213", {9, "E", 11, "0 0 0 6 5 4 3 2 0"}, {}, 1},
      {"00000000625213", {14, "E", 11, "6 5 4 3 2 9 8 7 6 5 4 3 2 0"}, {}, 1},
      {"240066281", {9, "D", 9, "1 2 3 4 5 6 7 8 0"}, {}},
      {"P011004243002", {10, "D", 11, "0 1 3 4 5 6 7 8 10 0 0 0 0"}, {}},
      {"110042490114", {9, "D", 11, "1 3 4 5 6 7 8 10 0 0 0 0"},
       {12, "D", 11, "3 2 10 9 8 7 6 5 4 3 2 0"}},
      {"29010227836", {11, "E", 11, "9 8 0 0 7 6 5 4 3 2 0"}, {}},
      {"193016567", {9, "E", 11, w9}, {}},
  };
  const auto compute = [](std::string_view registration, const Digit& d, int digitFor11) {
    int sum = 0;
    int tens = 0;
    std::size_t pos = 0;
    for (char c : registration) {
      const std::size_t end = d.weights.find(' ', pos);
      // The weight list must be at least as long as the registration: once it runs out, std::stoi
      // gets an empty string and throws.
      const int weight = std::stoi(std::string(d.weights.substr(pos, end - pos)));
      pos = end == std::string_view::npos ? d.weights.size() : end + 1;
      // The weight is consumed before this test, so a letter such as the leading P still uses up
      // its own entry and later digits stay aligned.
      if (c < '0' || c > '9') continue;
      sum += (c - '0') * weight;
      // Collects the tens of each product for routine A. For 6 * 2 = 12 it adds 1, making 13,
      // which modulo 10 equals the digit sum 1 + 2.
      tens += (c - '0') * weight / 10;
    }
    if (d.routine.find('A') != std::string_view::npos) sum += tens;
    else if (d.routine.find('B') != std::string_view::npos) sum *= 10;
    else if (d.routine.find('C') != std::string_view::npos) sum += 5 + 4 * digitFor11;
    // For 0623079040081 the first digit has products adding up to 50 plus 2 tens, so 52 mod 10 = 2
    // and E gives 10 - 2 = 8.
    int digit = sum % d.modulus;
    if (d.routine.find('E') != std::string_view::npos) digit = d.modulus - digit;
    if (digit == 11) return digitFor11;
    // 10 has no single digit and becomes 0, both for a remainder of 10 without E and for 10 - 0
    // with modulus 10.
    return digit == 10 ? 0 : digit;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.registration));
    EXPECT_EQ(c.registration[c.x.position - 1] - '0', compute(c.registration, c.x, c.digitFor11));
    // Position 0 marks a number with a single computed digit; indexing with it would read before
    // the start.
    if (c.y.position != 0) {
      EXPECT_EQ(c.registration[c.y.position - 1] - '0',
                compute(c.registration, c.y, c.digitFor11));
    }
  }
}

TEST(StateRegistration, ExemptIsValidWhateverTheState) {
  // Exemption is decided before the state is looked at, so an empty or unknown state passes. Case
  // and surrounding spaces do not matter.
  EXPECT_EQ(ValidateStateRegistration("ISENTO", "SP"), "");
  EXPECT_EQ(ValidateStateRegistration("  isento ", ""), "");
  EXPECT_EQ(ValidateStateRegistration("Isento", "XX"), "");
}

TEST(StateRegistration, StateAndCharacterMessagesHaveNoPrefix) {
  EXPECT_EQ(ValidateStateRegistration("110042490114", ""), "Informe a UF no campo Complemento");
  // State codes are matched in upper case only.
  EXPECT_EQ(ValidateStateRegistration("110042490114", "sp"), "UF inválido: sp");
  EXPECT_EQ(ValidateStateRegistration("110042490114", "XX"), "UF inválido: XX");
  // The ninth character is the letter O, not a zero.
  EXPECT_EQ(ValidateStateRegistration("11004249O114", "SP"),
            "Caracteres inválidos na Inscrição Estadual");
  // A single digit is refused with the character message, not the size message.
  EXPECT_EQ(ValidateStateRegistration("1", "SP"), "Caracteres inválidos na Inscrição Estadual");
  EXPECT_EQ(ValidateStateRegistration("X10042490114", "SP"),
            "Caracteres inválidos na Inscrição Estadual");
}

TEST(StateRegistration, ForeignStateAlwaysFailsTheSize) {
  // The expected length for EX is 0, so these nine digits fail on size before any check digit
  // matters.
  EXPECT_EQ(ValidateStateRegistration("123456789", "EX"),
            Invalid("EX", "Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente "
                          "9 caracteres."));
}

// Filling happens without AjustarTamanho: eight digits get one zero for BA, nine digits get two
// for MT. DoctoValidado returns the filled number.
TEST(StateRegistration, BahiaAndMatoGrossoAreFilledOnTheLeft) {
  TKespValidador v;
  v.TipoDocto = TKespValTipoDocto::docInscEst;
  v.SetComplemento("BA");
  v.SetDocumento("12345663");
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
  EXPECT_EQ(v.DoctoValidado(), "012345663");

  v.SetComplemento("MT");
  v.SetDocumento("130000019");
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
  EXPECT_EQ(v.DoctoValidado(), "00130000019");
}

TEST(StateRegistration, SaoPauloRuralProducerChecksOneDigit) {
  // Only the tenth character is a check digit: the last three are free.
  EXPECT_EQ(ValidateStateRegistration("P011004243999", "SP"), "");
  // The leading P selects the 13-character layout; 12 characters would be the right length for an
  // ordinary SP number.
  EXPECT_EQ(ValidateStateRegistration("P01100424300", "SP"),
            Invalid("SP", "Tamanho inválido: Esperado 13 caracteres, mas foram digitados "
                          "somente 12 caracteres."));
}

TEST(StateRegistration, PernambucoLayoutFollowsTheLength) {
  // Ten characters fit neither the 9 nor the 14 layout, and the message names 9.
  EXPECT_EQ(ValidateStateRegistration("0321418400", "PE"),
            Invalid("PE", "Tamanho inválido: Esperado 9 caracteres, mas foram digitados somente "
                          "10 caracteres."));
  // At 14 characters the longer layout applies, whose second digit has to be 8.
  EXPECT_EQ(ValidateStateRegistration("19100100000049", "PE"),
            Invalid("PE", "Dígito 2 deveria ser 8 "));
}

// Two checks guard the prefix: a pattern for the first digit, and then the list of prefixes named
// in the message. 15 passes the first and fails the second.
TEST(StateRegistration, GoiasPrefix) {
  // Prefix 15 with a right digit: the prefix message stays.
  EXPECT_EQ(ValidateStateRegistration("150000006", "GO"),
            Invalid("GO", "Prefixo IE Inválido 10 ou 11 / 20 a 29"));
  // With a wrong digit the digit message replaces it.
  EXPECT_EQ(ValidateStateRegistration("150000007", "GO"), Invalid("GO", kWrongDigit));
  // A prefix outside the pattern reports the position.
  EXPECT_EQ(ValidateStateRegistration("300000006", "GO"),
            Invalid("GO", "Dígito 1 deveria ser 1,2 "));
  // From 101031050 to 101199979 a remainder of 1 gives the digit 1.
  EXPECT_EQ(ValidateStateRegistration("101100061", "GO"), "");
  // The sum is 9 + 7 + 6 + 12 = 34 and 34 mod 11 = 1. Outside this range that would lead to 0,
  // which is refused here.
  EXPECT_EQ(ValidateStateRegistration("101100060", "GO"), Invalid("GO", kWrongDigit));
}

// The constant added to the weighted sum depends on the number's range, so the same weights lead
// to different digits. For 030000004 the sum is 24; 24 + 5 = 29 leaves 7, giving 4, whereas 24
// alone would give 9.
TEST(StateRegistration, AmapaRangesChangeTheRoutine) {
  EXPECT_EQ(ValidateStateRegistration("030000004", "AP"), "");  // adds 5
  EXPECT_EQ(ValidateStateRegistration("030000009", "AP"), Invalid("AP", kWrongDigit));
  EXPECT_EQ(ValidateStateRegistration("030180041", "AP"), "");  // adds 9, 11 becomes 1
  EXPECT_EQ(ValidateStateRegistration("030191009", "AP"), "");  // adds nothing
  // 4 is what the sum 79 would give with 5 added: 84 mod 11 = 7, and 11 - 7 = 4. This range adds
  // nothing, so 9 is required.
  EXPECT_EQ(ValidateStateRegistration("030191004", "AP"), Invalid("AP", kWrongDigit));
}

TEST(StateRegistration, ShowsTheComputedDigitWhenAsked) {
  TKespValidador v;
  v.TipoDocto = TKespValTipoDocto::docInscEst;
  v.ExibeDigitoCorreto = true;
  v.SetComplemento("SC");
  v.SetDocumento("251040853");
  EXPECT_FALSE(v.Validar());
  // The weighted sum is 119, 119 mod 11 = 9, and 11 - 9 = 2. With ExibeDigitoCorreto set, that
  // digit is appended to the message.
  EXPECT_EQ(v.MsgErro(), Invalid("SC", "Dígito verificador inválido... Calculado: 2"));
  EXPECT_EQ(v.DigitoCalculado(), "2");
}

TEST(StateRegistration, AdjustedLengthCutsLongNumbers) {
  TKespValidador v;
  v.TipoDocto = TKespValTipoDocto::docInscEst;
  // With this set, a number that is too long is cut at the right end and a short one is filled
  // with zeros on the left.
  v.AjustarTamanho = true;
  v.SetComplemento("SC");
  v.SetDocumento("2510408529");
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
  EXPECT_EQ(v.DoctoValidado(), "251040852");

  v.SetDocumento("51040852");  // filled with one zero, then a wrong digit
  EXPECT_FALSE(v.Validar());
  // The adjusted number can be read even after a failed validation.
  EXPECT_EQ(v.DoctoValidado(), "051040852");
}

TEST(StateRegistration, OverlongNumberFailsTheSizeAndIsCutTo14) {
  TKespValidador v;
  v.TipoDocto = TKespValTipoDocto::docInscEst;
  v.SetComplemento("SP");
  v.SetDocumento("1100424901141234");
  EXPECT_FALSE(v.Validar());
  // The message counts the 16 characters given, although the number kept afterwards has 14.
  EXPECT_EQ(v.MsgErro(), Invalid("SP", "Tamanho inválido: Esperado 12 caracteres, mas foram "
                                       "digitados somente 16 caracteres."));
  EXPECT_EQ(v.DoctoValidado(), "11004249011412");
}

TEST(StateRegistration, EngineReportsTheLastComputedDigit) {
  const StateRegistrationCheck check = CheckStateRegistration("110042490114", "SP", false, false);
  EXPECT_EQ(check.message, "");
  // SP has two check digits, 0 at position 9 and 4 at position 12; the field keeps the later one.
  EXPECT_EQ(check.digit, "4");
  EXPECT_EQ(check.registration, "110042490114");
}

}  // namespace
}  // namespace velnor
