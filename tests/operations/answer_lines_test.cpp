// Values as the return file and the journal hold them, and the protocol checks
// an authority's answer must pass before it counts as a result.

#include <string>

#include <gtest/gtest.h>

#include "operations/protocol_check.h"
#include "platform/text/utf8.h"
#include "shell/return_file.h"

namespace velnor {
namespace {

TEST(AnswerLinesTest, EachLineBreakAndEveryOtherControlBecomesOneBlank) {
  struct Case {
    std::string value, line;
  };
  const Case cases[] = {
      {"a\r\nb", "a b"},      {"a\rb", "a b"},        {"a\nb", "a b"},
      {"a\n\rb", "a  b"},     {"a\r\n\r\nb", "a  b"}, {"\r\n", " "},
      {"sem quebra", "sem quebra"}, {"", ""},
      // Other controls: tab, form feed, NUL, escape, DEL, and U+0085 (NEL) and U+009F in UTF-8.
      {"a\tb\fc", "a b c"},   {std::string("a\0b", 3), "a b"}, {"\x1b[2Ja\x7f", " [2Ja "},
      {"a\xC2\x85" "b\xC2\x9F", "a b "},
      // Letters stay, also those whose UTF-8 starts as a C1 control's does.
      {"Conceição \xC2\xA0São", "Conceição \xC2\xA0São"}, {"€ çã", "€ çã"},
  };
  for (const Case& c : cases) EXPECT_EQ(SingleLine(c.value), c.line) << c.value;
  EXPECT_EQ(ReturnLines({"chave", "1\r\n2", ""}), "chave\r\n1 2\r\n\r\n");
}

TEST(AnswerLinesTest, AnAuthorityTextIsCutAtAThousandCharacters) {
  const std::string accented(2000, 'x');
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "ç";
  EXPECT_EQ(AnswerText(text), std::string(text.begin(), text.begin() + 2000));
  EXPECT_EQ(text::CharCount(AnswerText(text)), 1000u);
  EXPECT_EQ(AnswerText(accented).size(), 1000u);
  EXPECT_EQ(AnswerText(std::string(1000, 'y')), std::string(1000, 'y'));
  EXPECT_EQ(AnswerText("a\r\nb"), "a b");
}

TEST(AnswerLinesTest, AProtocolHoldsOnlyForTheNotesKeyWithAProtocolNumber) {
  const std::string key = "35261212345678000195550010000005011506070800";
  const std::string other = "35261212345678000195550010000005021506070800";
  struct Case {
    std::string chNFe, cStat, nProt, fault;
  };
  const Case cases[] = {
      {key, "100", "135260000000001", ""},
      {key, "150", "135260000000001", ""},
      {key, "204", "", ""},  // a rejection carries no protocol number
      {key, "110", "135260000000001", ""},
      {key, "100", "", "protocolo 100 sem número (nProt vazio)"},
      {key, "302", "", "protocolo 302 sem número (nProt vazio)"},
      {key, "100", "13526000000000", "número de protocolo inválido '13526000000000'"},
      {key, "301", "13526000000000A", "número de protocolo inválido '13526000000000A'"},
      {key, "1OO", "135260000000001", "código de situação inválido '1OO'"},
      {key, "0", "135260000000001", "código de situação inválido '0'"},
      {other, "100", "135260000000001", "o protocolo é da chave " + other + ", não da nota " + key},
      {"", "100", "135260000000001", "a resposta não traz o protocolo da nota " + key},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProtocolFault(key, c.chNFe, c.cStat, c.nProt), c.fault) << c.chNFe << " " << c.cStat << " " << c.nProt;
  EXPECT_EQ(UnreadableAnswerText("x"),
            "Retorno da SEFAZ ilegível: x. Consulte a situação da nota antes de reenviar.");
}

}  // namespace
}  // namespace velnor
