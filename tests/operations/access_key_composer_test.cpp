// The composer of access keys.

#include <gtest/gtest.h>

#include <string>

#include "fiscal/validators/fiscal_rules.h"
#include "operations/access_key_composer.h"
#include "platform/time/datetime.h"
#include "shell/form_utilities.h"

namespace velnor {
namespace {

// The 0.25 adds six hours to the date, and the key must show only year and month, 2403. The parts
// of the body have 2, 2, 2, 14, 2, 3, 9, 1 and 8 digits, 43 in all; the check digit makes 44.
TEST(FormarChaveAcessoNFe, ComposesTheKeyAndItsCheckDigit) {
  const std::string key = FormarChaveAcessoNFe(
      "SP", "11.222.333/0001-81", EncodeDate(2024, 3, 15) + 0.25, "55", "1", 123, 1, 4567);
  const std::string body = "35" "24" "03" "11222333000181" "55" "001" "000000123" "1" "00004567";
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(key.substr(0, 43), body);
  EXPECT_EQ(key.substr(43), DigitoChave(body));
  EXPECT_TRUE(IsValidAccessKey(key));
}

// An unknown UF becomes 99, a model without digits 55 and such a series 000. Short values are
// padded with zeros, but a number of ten digits is kept whole, so that key has 45 digits.
TEST(FormarChaveAcessoNFe, Cases) {
  struct Case {
    const char* name;
    std::string uf, cnpj, modelo, serie;
    std::int64_t numero;
    std::string wantStart;  // the key's first digits (without check digit)
    std::size_t length;
  };
  const TDateTime date = EncodeDate(2009, 12, 1);
  const Case cases[] = {
      {"UF fora da tabela", "XX", "123", "65", "2", 1, "9909120000000000012365002000000001", 44},
      {"modelo e série não numéricos", "RJ", "1", "NF", "A", 7,
       "3309120000000000000155000000000007", 44},
      {"número de dez dígitos", "SP", "", "55", "1", 1234567890,
       "35091200000000000000550011234567890", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key =
        FormarChaveAcessoNFe(c.uf, c.cnpj, date, c.modelo, c.serie, c.numero, 1, 0);
    EXPECT_EQ(key.substr(0, c.wantStart.size()), c.wantStart);
    EXPECT_EQ(key.size(), c.length);
    EXPECT_EQ(key.back(), DigitoChave(key)[0]);
  }
}

}  // namespace
}  // namespace velnor
