// The texts an event or a voiding must hold 15 characters of: a shorter one is
// no refusal of the input but the operation's error, answered with exit
// status 0, and nothing goes to the authority.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

using test::FixedWidthLine;

class ShortTextsCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override { StartAuthority(); }
};

TEST_F(ShortTextsCliTest, AreAnsweredAsTheOperationsErrorWithExitStatusZero) {
  const std::string key = test::NoteKey(test::NoteFields{});
  const std::string cnpj = test::TestPki().cnpj;
  struct Case {
    int code;
    std::vector<std::string> input;
    std::string form;  // what the error follows in the return file
  };
  const Case cases[] = {
      {5, {FixedWidthLine("15").At(3, key).At(47, "135260000000001").At(62, "SP").At(64, "Curto").At(448, cnpj)}, ""},
      {6, {FixedWidthLine("16").At(3, cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1").At(26, "5")
               .At(35, "6").At(44, "Curto")},
       ""},
      {7, {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026").At(189, cnpj),
           FixedWidthLine("41").At(3, "Curto")},
       ""},
      {31, {FixedWidthLine("42").At(3, cnpj).At(17, key).At(61, "91").At(63, "3").At(64, "Curto")}, "Erro: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Input(c.input);
    const test::RunResult r = Run(c.code);
    EXPECT_EQ(r.status, 0) << r.err;
    // The operation's own error form; its wording is the validation's.
    EXPECT_TRUE(AnswerText().starts_with(c.form)) << AnswerText();
    EXPECT_GT(AnswerText().size(), c.form.size()) << AnswerText();
  }
  EXPECT_TRUE(authority_->Records().empty());
}

}  // namespace
}  // namespace velnor
