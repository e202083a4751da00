#include "platform/mail/message_fields.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace velnor::mail {
namespace {

// Day and month names in English whatever the locale (a Qt program runs in the user's).
TEST(MessageFields, DateIsInTheMailFormatWithTheLocalOffset) {
  const std::string previous = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "pt_BR.UTF-8");
  // 2024-05-06 12:00 UTC; the tests run in America/Sao_Paulo.
  EXPECT_EQ(DateField(1714996800), "Mon, 06 May 2024 09:00:00 -0300");
  std::setlocale(LC_TIME, previous.c_str());
}

TEST(MessageFields, MessageIdsAreNewEachTimeInTheSendersDomain) {
  const std::string first = NewMessageId("\"Loja\" <loja@exemplo.com.br>");
  const std::string second = NewMessageId("\"Loja\" <loja@exemplo.com.br>");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with("<") && first.ends_with("@exemplo.com.br>")) << first;
  EXPECT_EQ(first.find_first_of(" \r\n"), std::string::npos);
  EXPECT_TRUE(NewMessageId("sem endereco").ends_with("@velnor.local>"));
  EXPECT_TRUE(NewMessageId("x@\r\nBcc: y").ends_with("@velnor.local>"));
}

}  // namespace
}  // namespace velnor::mail
