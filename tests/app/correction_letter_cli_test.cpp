// Code 7 run by the built program against the fake authority.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kTitle = "Retorno - Carta de Correção Eletrônica - CCe";
constexpr const char* kOldAnswer = "resposta anterior\r\n";

class CorrectionLetterCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    key_ = test::NoteKey(fields_);
  }
  std::string Record(const std::string& key, const std::string& sequence,
                     const std::string& date = "10/03/2026") const {
    return FixedWidthLine("40").At(3, "SP").At(5, key).At(49, sequence).At(51, date).At(189, test::TestPki().cnpj);
  }
  static std::string Text(const std::string& correction) { return FixedWidthLine("41").At(3, correction); }
  std::string FiveLines(int cStat, const std::string& nProt, const std::string& reason) const {
    return std::string(kTitle) + "\r\n" + key_ + "\r\n" + std::to_string(cStat) + "\r\n" + nProt + "\r\n" +
           reason + "\r\n";
  }
  std::filesystem::path Shelf() const { return work_ / "notas" / "202603" / "CCe"; }

  test::NoteFields fields_;
  std::string key_;
};

TEST_F(CorrectionLetterCliTest, RegisteredLettersAreFiledBySequence) {
  Authorise(fields_);
  for (const std::string sequence : {"1", "9", "10"}) {
    SCOPED_TRACE(sequence);
    Input({Record(key_, sequence), Text("Endereço de entrega: Rua das Flores, 100"), "99"});
    const test::RunResult r = Run(7);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    EXPECT_TRUE(answer.starts_with(std::string(kTitle) + "\r\n" + key_ + "\r\n135\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("\r\nEvento registrado e vinculado a NF-e\r\n")) << answer;
    const std::filesystem::path filed = Shelf() / (key_ + "-" + sequence + "-Proc-CCe.xml");
    ASSERT_TRUE(std::filesystem::exists(filed));
    EXPECT_EQ(FiledSchemaErrors(filed, "procCCeNFe_v1.00.xsd"), std::vector<std::string>{});
    EXPECT_EQ(SignatureErrors(filed, "infEvento"), "");
    const std::string twoDigits = sequence.size() == 1 ? "0" + sequence : sequence;
    EXPECT_TRUE(std::filesystem::exists(work_ / "xml" / "Evento" / "CCe" /
                                        ("110110" + key_ + twoDigits + "-procEventoNFe.xml")));
    EXPECT_NE(ReadBytes(filed).find("<xCorrecao>Endereco de entrega: Rua das Flores, 100</xCorrecao>"),
              std::string::npos);
  }
  EXPECT_EQ(Archived().size(), 3u);
  // The letter writes no journal.
  EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// A blank where the text crosses into the line's next 250-character block stays
// between its words; only the text's own end loses its blanks.
TEST_F(CorrectionLetterCliTest, BlankAtTheJoinOfTwoBlocksStays) {
  Authorise(fields_);
  std::string text = std::string(249, 'a') + " " + "b   ";
  Input({Record(key_, "1"), Text(text)});
  ASSERT_EQ(Run(7).status, 0);
  const std::string filed = ReadBytes(Shelf() / (key_ + "-1-Proc-CCe.xml"));
  EXPECT_NE(filed.find("<xCorrecao>" + std::string(249, 'a') + " b</xCorrecao>"), std::string::npos);
}

TEST_F(CorrectionLetterCliTest, RefusalsAndFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> input;
    const char* control;
    std::string answer;
    const char* box;
    int status = 0;
  };
  const std::string sent = "Endereço de entrega corrigido";
  const std::vector<Case> cases{
      // Refused, the record or its fields: the refusal replaces the earlier answer.
      {"primeiro registro errado", {"15" + key_, Text(sent)}, nullptr,
       "O primeiro registro informado deve ser o Registro 40. Verifique.",
       "O primeiro registro informado deve ser o Registro 40. Verifique.", 1},
      {"nota desconhecida", {Record(key_, "1"), Text(sent)}, nullptr,
       FiveLines(494, "", "Rejeição: Chave de Acesso inexistente"), "Erro na chamada do WS (carta correção)...\r\r494"},
      {"sequência não numérica", {Record(key_, "x"), Text(sent)}, nullptr,
       "'x' não é um valor inteiro válido", "Ocorreu um erro: 'x'", 1},
      {"data ilegível", {Record(key_, "1", "32/13/2026"), Text(sent)}, nullptr,
       "'32/13/2026' não é uma data válida", "Ocorreu um erro: '32/13/2026'", 1},
      {"conexão cortada", {Record(key_, "1"), Text(sent)}, "fault drop 9",
       "\r\nErro Interno: 12031\r\nErro HTTP: 0\r\nURL: " + authority_->Url("NFeRecepcaoEvento4") +
           "\r\nErro: 12031 - A conexão com o servidor foi redefinida\r\n",
       "Erro na chamada do WS (carta correção)..\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), kOldAnswer);
    Input(c.input);
    const std::string input = ReadBytes(work_ / "entrada.txt");
    const test::RunResult r = Run(7);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    EXPECT_NE(r.err.find(c.box), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(work_ / "entrada.txt"), input);
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    if (c.control != nullptr) authority_->Control("fault off");
  }
  // An input that cannot be read.
  ASSERT_EQ(RunVelnor("sumiu.txt 7").status, 1);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), "Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory");
}

}  // namespace
}  // namespace velnor
