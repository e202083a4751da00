// The addresses that may go into an SMTP session.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mail/mail_address.h"

namespace velnor::mail {
namespace {

TEST(MailAddress, OnlyAnAddressThatCannotEndACommandOrCarryAnotherGoes) {
  struct Case {
    // A std::string, so that the case with a NUL inside keeps it: its length of 25 is the 24
    // characters of the address plus the NUL. As a plain C string it would end there and look
    // valid.
    std::string address;
    bool valid;
  };
  // CR and LF would end the SMTP command line and let the rest pass as another command. Angle
  // brackets delimit the address in a command, and a comma or semicolon would make it a list.
  const Case cases[] = {
      {"compras@livraria.example", true},
      {"nome.sobrenome+nfe@sub.livraria.example", true},
      {"compras@livraria.example\r\nRCPT TO:<evil@attacker.example>", false},
      {"compras@livraria.example\n", false},
      {"compras@livraria.example\t", false},
      {std::string("compras@livraria.example\0", 25), false},
      {"<compras@livraria.example>", false},
      {"compras@livraria.example>", false},
      {"a@b.example,c@d.example", false},
      {"a@b.example;c@d.example", false},
      {"a@b@example", false},
      {"livraria.example", false},
      {"@livraria.example", false},
      {"compras@", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidAddress(c.address), c.valid) << c.address;
}

TEST(MailAddress, TheOthersGoOnAndEachBadOneIsLoggedOnOneLine) {
  std::vector<std::string> log;
  // The good addresses keep their order. In the log, control characters are spelled out, CR as
  // [CR] and byte 1 as [1], so a bad address cannot break its line in two.
  const std::vector<std::string> valid = ValidAddresses(
      {"a@b.example", "compras@livraria.example\r\nRCPT TO:<evil@attacker.example>", "c@d.example", "x\x01y"},
      [&log](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(valid, (std::vector<std::string>{"a@b.example", "c@d.example"}));
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Endereço de e-mail inválido: compras@livraria.example[CR][LF]RCPT TO:<evil@attacker.example>",
                     "Endereço de e-mail inválido: x[1]y"}));
}

}  // namespace
}  // namespace velnor::mail
