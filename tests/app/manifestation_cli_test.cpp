// Code 31 run by the built program against the fake authority.

#include <ctime>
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

class ManifestationCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    // The company manifests as the note's recipient: a note it sent to itself.
    fields_.recipient = test::TestPki().cnpj;
    key_ = test::NoteKey(fields_);
    Authorise(fields_);
  }
  std::string Record(const std::string& kind, const std::string& cOrgao = "91") const {
    return FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, key_).At(61, cOrgao).At(63, kind)
        .At(64, "Operação não realizada com a empresa");
  }
  // The clock of this moment as "yymmddhhnn".
  static std::string BatchNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d%H%M", &local);
    return text;
  }
  // The request bodies the authority kept, joined.
  std::string Requests() const {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(authority_->RecordFolder()))
      if (entry.path().extension() == ".xml") all += ReadBytes(entry.path());
    return all;
  }

  test::NoteFields fields_;
  std::string key_;
};

TEST_F(ManifestationCliTest, OneBatchAnsweredForItsFirstEvent) {
  Input({"01 cabeçalho", Record("0"), Record("1"), Record("3"), "99", Record("2")});
  const std::string before = BatchNow();
  const test::RunResult r = Run(31);
  const std::string after = BatchNow();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
            key_ + "\r\nCiencia da Operacao\r\n135\r\nEvento registrado e vinculado a NF-e\r\n");
  // Ten digits, beyond 32 bits, reach the authority whole; three events, not four.
  const std::string requests = Requests();
  EXPECT_TRUE(requests.find("<idLote>" + before + "</idLote>") != std::string::npos ||
              requests.find("<idLote>" + after + "</idLote>") != std::string::npos)
      << requests.substr(0, 400);
  std::size_t events = 0;
  for (std::size_t at = requests.find("<evento "); at != std::string::npos; at = requests.find("<evento ", at + 1))
    ++events;
  EXPECT_EQ(events, 3u);
  EXPECT_EQ(Journal(), std::vector<std::string>{});
  EXPECT_EQ(Archived(), std::vector<std::string>{});

  // Without "99" the file is read to its end. The same event again: the
  // authority holds it (573), and the note's query answers it as registered.
  Input({Record("0")});
  ASSERT_EQ(Run(31).status, 0);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
            key_ + "\r\nCiencia da Operacao\r\n135\r\nEvento registrado e vinculado a NF-e\r\n");

  // A refused first event is an answer: awareness of a note confirmed already.
  test::NoteFields confirmed = fields_;
  confirmed.number = fields_.number + 1;
  key_ = test::NoteKey(confirmed);
  Authorise(confirmed);
  Input({Record("1")});
  ASSERT_EQ(Run(31).status, 0);
  Input({Record("0")});
  ASSERT_EQ(Run(31).status, 0);
  const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
  EXPECT_TRUE(answer.starts_with(key_ + "\r\nCiencia da Operacao\r\n655\r\n")) << answer;
}

TEST_F(ManifestationCliTest, ErrorsBecomeTheAnswer) {
  std::vector<std::string> many(21, Record("1"));
  struct Case {
    const char* name;
    std::vector<std::string> input;
    const char* control;
    std::string answer;
    int status = 0;
  };
  const std::vector<Case> cases{
      {"sem registros", {"99"}, nullptr, "Erro: ERRO: Nenhum Evento adicionado ao Lote\r\n"},
      {"vinte e um", many, nullptr,
       "Erro: ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21\r\n"},
      {"tipo não numérico", {Record("x")}, nullptr, "Erro: 'x' não é um valor inteiro válido\r\n"},
      {"órgão não numérico", {Record("0", "AN")}, nullptr, "Erro: 'AN' não é um valor inteiro válido\r\n"},
      // Written and not answered (the note's query neither): the authority may hold the event.
      {"conexão cortada", {Record("0")}, "fault drop 9",
       "Erro: Erro Interno: 12031\r\nErro HTTP: 0\r\nURL: " + authority_->Url("NFeRecepcaoEvento4") +
           "\r\nErro: 12031 - A conexão com o servidor foi redefinida\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), "resposta anterior\r\n");
    Input(c.input);
    const test::RunResult r = Run(31);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    EXPECT_EQ(r.err, "");
    if (c.control != nullptr) authority_->Control("fault off");
  }
  // A kind without an event type goes out and the authority refuses the batch.
  Input({Record("4")});
  ASSERT_EQ(Run(31).status, 0);
  EXPECT_TRUE(text::AnsiToUtf8(ReadBytes(Answer())).starts_with("Erro: ")) << ReadBytes(Answer());
}

}  // namespace
}  // namespace velnor
