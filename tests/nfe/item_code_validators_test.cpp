/*
 * Checks the validators of four item codes against tables of good and bad texts and against check
 * digits worked out here by Mod11. The year rules depend on the current date, so the fixture holds
 * the clock in June 2024 while each test runs. Mod11 is written apart from the validators, so an
 * error in their arithmetic is not repeated in the expected values.
 */
#include "nfe/dfe/item_code_validators.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

// Reference modulo-11 digit: weights first..last from the rightmost digit, repeating.
std::string Mod11(const std::string& digits, int first, int last) {
  // For 24123456 with weights 2 to 9 the sum is 127, the remainder 6 and the digit 5. For 22123456
  // the sum is 111 and the remainder 1, which gives 0, as a remainder of 0 does.
  int sum = 0;
  int weight = first;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == last ? first : weight + 1;
  }
  const int r = sum % 11;
  return std::to_string(r < 2 ? 0 : 11 - r);
}

// Two-digit year 24.
class ItemCodeValidators : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the clock is set before the body runs and
  // released after it.
  ScopedClock clock_{EncodeDate(2024, 6, 15) + EncodeTime(10, 0, 0)};
};

TEST_F(ItemCodeValidators, ExportRegistration) {
  struct Case {
    const char* text;
    bool valid;
  } const cases[] = {
      {"", true},
      {"000000000000", true},
      {"241234567001", true},
      {"231234567999", true},
      {"251234567500", true},
      {"221234567001", false},  // year Y - 2
      {"261234567001", false},  // year Y + 2
      {"241234567000", false},  // number 0
      {"24123456701", false},
      {"2412345670011", false},
      {"24123456700a", false},
      {" 41234567001", false},
      {"00000000000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateExportRegistrationNumber(c.text), c.valid) << c.text;
}

TEST_F(ItemCodeValidators, Drawback) {
  // The window is two years either way here, against one year for the export registration. The
  // loop after this one tests the years just outside it, 21 and 27.
  for (const char* year : {"22", "23", "24", "25", "26"}) {
    const std::string body = std::string(year) + "123456";
    const std::string number = body + Mod11(body, 2, 9);
    EXPECT_TRUE(ValidateDrawbackNumber(number)) << number;
    EXPECT_TRUE(ValidateDrawbackNumber("20" + number)) << "11 digits: the last nine count";
    // The dot makes ten characters but still nine digits, so it is accepted, while ten digits are
    // refused below.
    EXPECT_TRUE(ValidateDrawbackNumber(number.substr(0, 4) + "." + number.substr(4))) << number;
    // Moves the last digit on by one, 9 going to 0, so it always differs from the right one.
    const char wrong = number.back() == '9' ? '0' : static_cast<char>(number.back() + 1);
    EXPECT_FALSE(ValidateDrawbackNumber(number.substr(0, 8) + wrong)) << number;
  }
  for (const char* year : {"21", "27"}) {
    const std::string body = std::string(year) + "123456";
    EXPECT_FALSE(ValidateDrawbackNumber(body + Mod11(body, 2, 9))) << year;
  }
  const std::string body = "24000000";
  EXPECT_FALSE(ValidateDrawbackNumber("0" + body + Mod11(body, 2, 9)));  // ten digits
  EXPECT_FALSE(ValidateDrawbackNumber(""));
}

TEST_F(ItemCodeValidators, Recopi) {
  for (const char* body : {"201206181234567890", "999999999999999999", "000000000000000001"}) {
    // The second digit is computed over the first one too. For the body ending in 1 the first sum
    // is 1, giving 0; the second is 1 * 2 = 2, giving 9, so the number ends in 109.
    const std::string first = std::string(body) + Mod11(body, 1, 18);
    const std::string number = first + Mod11(first, 1, 19);
    EXPECT_TRUE(ValidateRecopiNumber(number)) << number;
    EXPECT_TRUE(ValidateRecopiNumber(number.substr(0, 8) + "." + number.substr(8))) << number;
    for (std::size_t at : {std::size_t{18}, std::size_t{19}}) {
      std::string wrong = number;
      wrong[at] = wrong[at] == '9' ? '0' : static_cast<char>(wrong[at] + 1);
      EXPECT_FALSE(ValidateRecopiNumber(wrong)) << wrong;
    }
    EXPECT_FALSE(ValidateRecopiNumber(number.substr(1)));
    EXPECT_FALSE(ValidateRecopiNumber(number + "0"));
  }
}

TEST_F(ItemCodeValidators, Nve) {
  struct Case {
    const char* text;
    bool valid;
  } const cases[] = {
      {"AB1234", true}, {"ab1234", true},  {"aB0000", true},   {"AB123", false},
      {" AB1234", false}, {"AB1234 ", false}, {"A11234", false}, {"AB12C4", false},
      {"ÁB1234", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateNveCode(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace velnor
