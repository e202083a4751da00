#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/settings_screen_fields.h"

namespace velnor {
namespace {

// The screen lists the choices the engine configuration takes, in its order;
// a TLS version's choice is its name without "LT_".
TEST(SecurityChoices, TheScreensItemsAreTheChoicesTheEngineTakes) {
  EXPECT_EQ(kSslLibItems, (std::vector<std::string>{"Capicom", "WinCrypt", "OpenSSL"}));
  EXPECT_EQ(kSslTypeItems,
            (std::vector<std::string>{"all", "SSLv2", "SSLv3", "TLSv1", "TLSv1_1", "TLSv1_2", "SSHv2"}));
  ASSERT_NE(ChoiceOf(kTlsChoices, "TLSv1_2"), nullptr);
  EXPECT_EQ(ChoiceOf(kTlsChoices, "TLSv1_2")->type, LT_TLSv1_2);
  EXPECT_EQ(ChoiceOf(kTlsChoices, "TLSv1_3"), nullptr);
  EXPECT_EQ(ChoiceOf(kTlsChoices, "tlsv1_2"), nullptr);
  ASSERT_NE(ChoiceOf(kSecurityChoices, "OpenSSL"), nullptr);
  EXPECT_EQ(ChoiceOf(kSecurityChoices, "OpenSSL")->http, httpOpenSSL);
}

// Each spin starts at its key's default.
TEST(SecurityChoices, SpinsStartAtTheirKeysDefaults) {
  const SettingsScreenFields s;
  EXPECT_EQ(s.EdCasasDecVlUnit, 2);
  EXPECT_EQ(s.EdCasasDecQdte, 2);
  EXPECT_EQ(s.EdTimeOut, 5000);
  EXPECT_EQ(s.EdTentativas, 5);
  EXPECT_EQ(s.EdIntervaloTentativas, 1000);
  EXPECT_EQ(s.EdAguardaConsRet, 1000);
}

}  // namespace
}  // namespace velnor
