// Code 6 run by the built program against the fake authority.

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kOldAnswer = "102-resposta anterior";
constexpr const char* kVoided = "102-Inutilização de número homologado";
// The authority's 563, and what the run adds to it for a range the archive lacks.
constexpr const char* kAlreadyVoidedNotFiled =
    "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização (faixa já inutilizada "
    "anteriormente; o protocolo da inutilização não está no arquivo)";

class VoidingCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override { StartAuthority(); }
  static std::string Record(const std::string& first, const std::string& last, const std::string& model = "55",
                            const std::string& cnpj = test::TestPki().cnpj) {
    return FixedWidthLine("16")
        .At(3, cnpj)
        .At(17, "26")
        .At(19, "SP")
        .At(21, model)
        .At(23, "1")
        .At(26, first)
        .At(35, last)
        .At(44, "Numeração pulada por falha do sistema");
  }
  // The 41 digits of the range's identifier.
  static std::string Stem(const std::string& model, int first, int last) {
    auto pad = [](int n, std::size_t width) {
      const std::string text = std::to_string(n);
      return std::string(width - text.size(), '0') + text;
    };
    return "3526" + test::TestPki().cnpj + model + "001" + pad(first, 9) + pad(last, 9);
  }
};

TEST_F(VoidingCliTest, VoidedRangeIsFiledInTheMonthOfReceipt) {
  Input({Record("000000010", "000000012")});
  const test::RunResult r = Run(6);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), kVoided);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", kVoided, "Transmissão Finalizada"}));
  const std::string name = Stem("55", 10, 12) + "-procInutNFe.xml";
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/Inu/" + name});
  const std::filesystem::path filed = work_ / "notas" / "202603" / "Inu" / name;
  EXPECT_EQ(FiledSchemaErrors(filed, "procInutNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(filed, "infInut"), "");
  EXPECT_EQ(ReadBytes(filed), ReadBytes(work_ / "xml" / "Inu" / name));
  // The message form shows the outcome.
  EXPECT_NE(r.err.find(kVoided), std::string::npos);

  // Received in January 2025: that month's folder, whatever year the record gives.
  authority_->Control("clock 2025-01-15T10:00:00-03:00");
  Input({Record("20", "20", "65")});
  ASSERT_EQ(Run(6).status, 0);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), kVoided);
  EXPECT_TRUE(std::filesystem::exists(work_ / "notas" / "202501" / "Inu" /
                                      (Stem("65", 20, 20) + "-procInutNFe.xml")));
}

// A run killed once the authority voided the range: the next run is answered
// 563 for a range the archive lacks, and says the range may be voided already.
TEST_F(VoidingCliTest, ARangeVoidedBeforeItsRunWasKilledIsAnsweredAsTheAuthorityDid) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  authority_->Control("kill " + (work_ / "run.pid").string() + " 1 inutilizacao");
  Input({Record("000000030", "000000031")});
  EXPECT_NE(RunVelnor("entrada.txt 6", "", work_ / "run.pid").status, 0);

  const test::RunResult r = Run(6);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), kAlreadyVoidedNotFiled);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", "Transmissão Iniciada...",
                                                  kAlreadyVoidedNotFiled, "Transmissão Finalizada"}));
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
  EXPECT_NE(log.find("Inutilização " + Stem("55", 30, 31) +
                     " recusada com 563 e ausente do arquivo: a faixa pode já estar inutilizada por uma execução "
                     "anterior."),
            std::string::npos)
      << log;
}

// Only a filed voiding of the range itself tells that the archive holds it: one
// of another range under the range's name does not hide the warning.
TEST_F(VoidingCliTest, AFiledVoidingOfAnotherRangeDoesNotCountAsTheRanges) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  Input({Record("000000040", "000000041")});
  ASSERT_EQ(Run(6).status, 0);
  const std::vector<std::string> archived = Archived();
  ASSERT_EQ(archived.size(), 1u);
  const std::string other = ReadBytes(work_ / "notas" / archived.front());

  authority_->Control("kill " + (work_ / "run.pid").string() + " 1 inutilizacao");
  Input({Record("000000030", "000000031")});
  EXPECT_NE(RunVelnor("entrada.txt 6", "", work_ / "run.pid").status, 0);
  const std::filesystem::path shelf = (work_ / "notas" / archived.front()).parent_path();
  WriteBytes(shelf / (Stem("55", 30, 31) + "-procInutNFe.xml"), other);

  const test::RunResult r = Run(6);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), kAlreadyVoidedNotFiled);
  EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"))
                .find("Inutilização " + Stem("55", 30, 31) + " recusada com 563 e ausente do arquivo"),
            std::string::npos);
}

// A range voided in homologation voided nothing in production: with
// "Ambiente=1" the same range is asked of the authority, as production, and its
// refusal answered; the homologation voiding stays filed as it was.
TEST_F(VoidingCliTest, ARangeVoidedInHomologationIsAskedAgainInProduction) {
  Input({Record("200", "205")});
  ASSERT_EQ(Run(6).status, 0);
  ASSERT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), kVoided);
  const std::vector<std::string> archived = Archived();
  ASSERT_EQ(archived.size(), 1u);
  const std::string filed = ReadBytes(work_ / "notas" / archived.front());
  const std::size_t asked = authority_->Records().size();

  Settings({"Ambiente=1"});
  Input({Record("200", "205")});
  const test::RunResult r = Run(6);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), "Rejeição: Ambiente informado diverge do Ambiente de recebimento");
  const std::vector<test::AuthorityRecord> records = authority_->Records();
  ASSERT_EQ(records.size(), asked + 1);
  const test::AuthorityRecord& voiding = records.back();
  EXPECT_EQ(voiding.cStat, 252);
  const std::string request =
      ReadBytes(authority_->RecordFolder() / (voiding.sequence + "-" + voiding.service + ".xml"));
  EXPECT_NE(request.find("<tpAmb>1</tpAmb>"), std::string::npos) << request;
  EXPECT_EQ(Archived(), archived);
  EXPECT_EQ(ReadBytes(work_ / "notas" / archived.front()), filed);
}

TEST_F(VoidingCliTest, RefusalsAndFailures) {
  // Numbers 5 to 6 are voided already: an overlapping range is refused.
  Input({Record("5", "6")});
  ASSERT_EQ(Run(6).status, 0);
  const std::vector<std::string> archived = Archived();
  const std::string filed = ReadBytes(work_ / "notas" / archived.front());

  struct Case {
    const char* name;
    std::string record;
    const char* control;
    std::string answer;
    std::vector<std::string> journal;
    const char* box;
    int status = 0;
  };
  const std::vector<Case> cases{
      // Refused: the refusal replaces the earlier answer.
      {"primeiro registro errado", "15" + Record("1", "2"), nullptr,
       "Retorno: O primeiro registro informado deve ser a Inutilização de Numeração. Verifique.", {},
       "O primeiro registro informado deve ser a Inutilização de Numeração. Verifique.", 1},
      {"faixa já inutilizada", Record("6", "7"), nullptr, "Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Erro na chamada do WS (inutilização)..\n\n"},
      // The same range again: the archive holds it and answers as the authority did.
      {"mesma faixa, arquivada", Record("5", "6"), nullptr, kVoided,
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, kVoided},
      {"número não numérico", Record("x", "7"), nullptr, "'x' não é um valor inteiro válido",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Erro na chamada do WS (inutilização).."},
      {"CNPJ inválido", Record("8", "9", "55", "11111111111111"), nullptr, "CNPJ: 11111111111111, inválido.",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Erro na chamada do WS (inutilização).."},
      {"conexão cortada", Record("8", "9"), "fault drop 9",
       "Erro Interno: 12031\r\nErro HTTP: 0\r\nURL: " + authority_->Url("NFeInutilizacao4") +
           "\r\nErro: 12031 - A conexão com o servidor foi redefinida",
       // The journal's line of the error holds it whole, its line breaks made blanks.
       // Written and not answered: the range may be voided.
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Erro na chamada do WS (inutilização)..", 1},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), kOldAnswer);
    std::filesystem::remove(program_ / "retorno.txt");
    Input({c.record});
    const std::string input = ReadBytes(work_ / "entrada.txt");
    const test::RunResult r = Run(6);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    if (c.journal.size() == 3) c.journal[1] = std::regex_replace(c.answer, std::regex("\r\n"), " ");
    EXPECT_EQ(Journal(), c.journal);
    EXPECT_NE(r.err.find(c.box), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(work_ / "entrada.txt"), input);
    EXPECT_EQ(Archived(), archived);
    EXPECT_EQ(ReadBytes(work_ / "notas" / archived.front()), filed);
    if (c.control != nullptr) authority_->Control("fault off");
  }

  // An input that cannot be read.
  ASSERT_EQ(RunVelnor("sumiu.txt 6").status, 1);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
            "Retorno: Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory");
}

}  // namespace
}  // namespace velnor
