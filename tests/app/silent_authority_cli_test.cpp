// Codes 2, 5, 6, 7, 9 and 31 against an authority that does not answer, and
// codes 5, 6 and 9 against one that is not there: each run ends within the
// configured time-out with its error as the answer, which starts with no empty
// line and holds no line end but CR LF. A request the silent authority received
// may have been acted on, and a note's query unanswered leaves the note's
// situation unknown: those runs end with 1.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

class SilentAuthorityCliTest : public test::AuthorityOperationsTest {};

TEST_F(SilentAuthorityCliTest, EveryOperationEndsWithinTheTimeOut) {
  StartAuthority();
  const test::NoteFields fields;
  const std::string key = test::NoteKey(fields);
  const std::string nProt = Authorise(fields);
  const std::string cnpj = test::TestPki().cnpj;
  Settings({"TimeOut=1500", "[Mensagens]", "MostraErros=A"});
  // Far below the silence, far above what a run needs besides its time-out.
  const auto bound = std::chrono::milliseconds(1500 + 10000);
  authority_->Control("delay 60000");
  struct Case {
    int code;
    std::vector<std::string> input;  // none: code 9, whose argument is the state
    std::string answerStart;
  };
  const std::vector<Case> cases{
      {2, {FixedWidthLine("13").At(3, key).At(47, "SP").At(49, cnpj)}, key + "\r\nErro Interno: "},
      {5, {FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP").At(64, "Pedido cancelado pelo cliente").At(448, cnpj)},
       "Erro Interno: "},
      {6, {FixedWidthLine("16").At(3, cnpj).At(17, "26SP55").At(23, "1").At(26, "30").At(35, "31").At(44, "Numeros pulados pelo sistema")},
       "Erro Interno: "},
      {7, {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026").At(189, cnpj), "41Texto corrigido da nota"},
       "Erro Interno: "},
      {9, {}, "999 - WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\nErro Interno: "},
      {31, {FixedWidthLine("42").At(3, cnpj).At(17, key).At(61, "91").At(63, "0")}, "Erro: Erro Interno: "},
  };
  const auto run = [&](const Case& c, int status) {
    WriteBytes(Answer(), "resposta anterior\r\n");
    if (!c.input.empty()) Input(c.input);
    const auto start = std::chrono::steady_clock::now();
    const test::RunResult r = c.input.empty() ? RunVelnor("SP 9") : Run(c.code);
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
    EXPECT_EQ(r.status, status) << r.err;
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    EXPECT_TRUE(answer.starts_with(c.answerStart)) << answer;
    EXPECT_NE(answer.find("Erro Interno: "), std::string::npos) << answer;
    EXPECT_TRUE(test::WellFormedAnswer(answer)) << answer;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Code 9 too: asked and not answered, the status is unknown.
    run(c, 1);
  }
  EXPECT_EQ(Archived(), std::vector<std::string>{});

  // No authority at the address at all.
  authority_.reset();
  for (const Case& c : cases) {
    if (c.code != 5 && c.code != 6 && c.code != 9) continue;
    SCOPED_TRACE("sem autoridade " + std::to_string(c.code));
    run(c, 0);
  }
}

}  // namespace
}  // namespace velnor
