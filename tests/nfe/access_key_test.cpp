/*
 * Checks the 44-digit access key from both ends: building it from its fields, and reading or
 * printing it. Expected keys come from 43 digits written by hand plus a check digit worked out
 * here by ReferenceRemainder, so the builder is not measured against its own arithmetic. The
 * random code inside the key is tested twice, through keys built with a drawn code and through the
 * generator alone, fed a fixed queue of draws.
 */
#include "nfe/dfe/access_key.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "fiscal/validators/fiscal_rules.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

// Reference check digit: weights 2..9 from the rightmost digit, modulo 11.
int ReferenceRemainder(const std::string& digits43) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits43.rbegin(); it != digits43.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  return sum % 11;
}

std::string WithCheckDigit(const std::string& digits43) {
  const int r = ReferenceRemainder(digits43);
  // 11 - r would be 11 or 10 for remainders 0 and 1, two digits where one fits, so both become 0.
  // A remainder of 2 gives 9.
  return digits43 + std::to_string(r < 2 ? 0 : 11 - r);
}

struct KeyCase {
  const char* name;
  int uf;
  const char* document;
  int serie;
  int year, month;
  int nNF;
  int tpEmis;
  int cNF;
  int modelo;
  int optional;
  const char* expected43;  // the first 43 digits, written out by hand
};

// The first row splits as 35, 1903, 11222333000181, 55, 001, 000000123, 1, 12345670: state, year
// and month, document, model, series, number, emission type, code. Values too wide keep their
// leading digits: state 135 gives 13, series 1234 gives 123. The optional digit 7 takes the code's
// first place and leaves room for 1234567 of 12345678.
const KeyCase kKeyCases[] = {
    {"cnpj", 35, "11222333000181", 1, 2019, 3, 123, 1, 12345670, 55, -1,
     "3519031122233300018155001000000123112345670"},
    {"punctuated cnpj", 35, "11.222.333/0001-81", 1, 2019, 3, 123, 1, 12345670, 55, -1,
     "3519031122233300018155001000000123112345670"},
    {"cpf", 41, "111.444.777-35", 920, 2024, 11, 98765, 1, 87654321, 55, -1,
     "4124110001114447773555920000098765187654321"},
    {"nfce offline", 53, "11222333000181", 3, 2021, 1, 1, 9, 5, 65, -1,
     "5321011122233300018165003000000001900000005"},
    {"number above nine digits", 35, "11222333000181", 1, 2019, 3, 1234567891, 1, 12345670, 55,
     -1, "3519031122233300018155001123456789112345670"},
    {"code below -1", 35, "11222333000181", 1, 2019, 3, 123, 1, -2, 55, -1,
     "3519031122233300018155001000000123100000000"},
    {"optional digit", 35, "11222333000181", 1, 2019, 3, 123, 1, 12345678, 55, 7,
     "3519031122233300018155001000000123171234567"},
    {"missing document", 35, "", 1, 2019, 3, 123, 1, 12345670, 55, -1,
     "3519030000000000000055001000000123112345670"},
    {"wide series and uf", 135, "11222333000181", 1234, 2019, 3, 123, 1, 12345670, 55, -1,
     "1319031122233300018155123000000123112345670"},
};

TEST(AccessKey, BuildsTheFieldsAndCheckDigit) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const std::string key = BuildAccessKey(c.uf, c.document, c.serie, EncodeDate(c.year, c.month, 15),
                                           c.nNF, c.tpEmis, c.cNF, c.modelo, c.optional);
    ASSERT_EQ(key.size(), 44u);
    EXPECT_EQ(key, WithCheckDigit(c.expected43));
  }
  const std::string valid = BuildAccessKey(35, "11222333000181", 1, EncodeDate(2019, 3, 1), 123, 1,
                                           12345670, 55);
  EXPECT_TRUE(IsValidAccessKey(valid));
  const std::string byCpf =
      BuildAccessKey(41, "11144477735", 920, EncodeDate(2024, 11, 1), 98765, 1, 87654321, 55);
  // The document field starts after two state and four date digits. A CPF has 11 digits, so three
  // zeros fill it to 14.
  EXPECT_EQ(byCpf.substr(6, 14), "00011144477735");
  EXPECT_TRUE(IsValidAccessKey(byCpf));
}

// Remainders 0 and 1 both give the check digit 0.
TEST(AccessKey, SmallRemaindersGiveZero) {
  for (int wanted : {0, 1}) {
    SCOPED_TRACE(wanted);
    int nNF = 1;
    std::string body;
    // The number's last digit has weight 3, so each step without a carry moves the remainder by 3
    // modulo 11, and the wanted one turns up within a few numbers. The prefix ends in the number's
    // first zero, hence the padding to eight.
    for (;; ++nNF) {
      body = "35190311222333000181550010" + std::string(8 - std::to_string(nNF).size(), '0') +
             std::to_string(nNF) + "112345670";
      if (ReferenceRemainder(body) == wanted) break;
    }
    ASSERT_EQ(body.size(), 43u);
    const std::string key = BuildAccessKey(35, "11222333000181", 1, EncodeDate(2019, 3, 1), nNF, 1,
                                           12345670, 55);
    EXPECT_EQ(key, body + "0");
  }
}

TEST(AccessKey, ZeroOrMinusOneDrawsAnAllowedCode) {
  for (int cNF : {0, -1}) {
    // The code is drawn at random, so one key would prove little.
    for (int i = 0; i < 200; ++i) {
      const std::string key =
          BuildAccessKey(35, "11222333000181", 1, EncodeDate(2019, 3, 1), 4242, 1, cNF, 55);
      ASSERT_EQ(key.size(), 44u);
      const std::int32_t code = GetRandomCodeFromAccessKey(key);
      EXPECT_TRUE(IsAllowedRandomCode(code, 4242, 8)) << key;
      EXPECT_EQ(key, WithCheckDigit(key.substr(0, 43)));
    }
  }
}

TEST(AccessKey, RandomCodeDrawsAgainUntilAllowed) {
  // The first call passes over 0, 12345678 and 4242, the note's own number, and takes 99999998.
  // The second passes over 1234567 and 55555555 and takes 31.
  std::deque<std::int32_t> draws = {0, 12345678, 4242, 99999999 - 1, 1234567, 55555555, 31};
  std::int32_t lastBound = 0;
  const RandomDraw draw = [&](std::int32_t bound) {
    lastBound = bound;
    const std::int32_t next = draws.front();
    draws.pop_front();
    return next;
  };
  // 99999998 is allowed: only the twenty listed values and the number are refused.
  EXPECT_EQ(GenerateRandomCode(4242, 8, draw), 99999998);
  EXPECT_EQ(lastBound, 99999999);
  EXPECT_EQ(GenerateRandomCode(4242, 8, draw), 31);
  // An empty queue shows that each refused value cost exactly one draw.
  EXPECT_TRUE(draws.empty());

  draws = {7777777, 123456, 2345678, 1000};
  EXPECT_EQ(GenerateRandomCode(1, 7, draw), 1000);
  // The bound follows the digit count: 9999999 for seven digits, 99999999 for eight.
  EXPECT_EQ(lastBound, 9999999);

  for (int i = 0; i < 100; ++i) {
    const std::int32_t code = GenerateRandomCode(17, 8);
    EXPECT_GE(code, 0);
    EXPECT_LT(code, 99999999);
    EXPECT_TRUE(IsAllowedRandomCode(code, 17, 8));
  }
  EXPECT_THROW(GenerateRandomCode(1, 0), std::out_of_range);
  EXPECT_THROW(GenerateRandomCode(1, 10), std::out_of_range);
}

TEST(AccessKey, PrintForms) {
  const std::string key = "35190311222333000181550010000001231123456703";
  const std::string printed = FormatAccessKey(key);
  EXPECT_EQ(printed, "3519 0311 2223 3300 0181 5500 1000 0001 2311 2345 6703");
  // 44 digits in eleven groups of four, with ten blanks between them.
  EXPECT_EQ(printed.size(), 54u);
  // Only the digits count: the prefix, the dot and the trailing blank are dropped before grouping.
  EXPECT_EQ(FormatAccessKey("NFe 3519.0311 2223 3300 0181 5500 1000 0001 2311 2345 6703 "),
            printed);
  EXPECT_EQ(FormatAccessKey(key + "9"), printed + " 9");
  EXPECT_EQ(FormatAccessKey("1234"), "1234");
  EXPECT_EQ(FormatAccessKey(""), "");

  EXPECT_EQ(FormatDocumentNumber("123"), "000.000.123");
  // Ten digits are cut to the first nine, whereas short numbers are filled with zeros on the left.
  EXPECT_EQ(FormatDocumentNumber(" 1234567890"), "123.456.789");
  EXPECT_EQ(FormatDocumentNumber("123456789"), "123.456.789");
  EXPECT_EQ(FormatDocumentNumber(""), "000.000.000");
}

}  // namespace
}  // namespace velnor
