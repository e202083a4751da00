// A program set for production (Ambiente=1) that still reaches the fake
// authority, its NFeServicos.ini left in the working folder: the fake answers
// as a homologation service does, so the first step already shows it and
// nothing is filed.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/example_send_input.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kRefused = "Rejeição: Ambiente informado diverge do Ambiente de recebimento";

class LeftoverFakeCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    nProt_ = Authorise(homologationNote_);
  }
  void Production(const std::string& synchronous) { Settings({"Ambiente=1", "Modo Sincrono NF-e=" + synchronous}); }

  test::NoteFields homologationNote_;
  std::string nProt_;
};

TEST_F(LeftoverFakeCliTest, StatusSendAndCancellationAreRefusedWith252AndNothingIsFiled) {
  Production("1");
  ASSERT_EQ(RunVelnor("SP 9").status, 0);
  EXPECT_EQ(AnswerText(), "252 - " + std::string(kRefused) + "\r\n");

  std::string sentKey;
  // Synchronous, the failure line carries the number and the status; by
  // receipt, the reason alone.
  for (const std::string synchronous : {"1", "0"}) {
    SCOPED_TRACE(synchronous);
    Production(synchronous);
    WriteBytes(work_ / "envio.txt",
               test::SendFileText({test::ExampleBlock({.number = 31}, test::TestPki().cnpj)}));
    const test::RunResult r = RunVelnor("envio.txt 1");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string answer = AnswerText();
    const std::string head = "Erro envio da NF-e: [chNFe:";
    ASSERT_TRUE(answer.starts_with(head + "35")) << answer;
    sentKey = answer.substr(head.size(), 44);
    EXPECT_TRUE(answer.ends_with("]\r\n" + (synchronous == "1" ? "31->252-" : std::string()) + kRefused + "\r\n"))
        << answer;
  }

  const std::string homologationKey = test::NoteKey(homologationNote_);
  Input({FixedWidthLine("15")
             .At(3, homologationKey)
             .At(47, nProt_)
             .At(62, "SP")
             .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade")
             .At(448, test::TestPki().cnpj)});
  ASSERT_EQ(Run(5).status, 0);
  EXPECT_EQ(AnswerText(), "252 - " + std::string(kRefused));

  EXPECT_EQ(Archived(), std::vector<std::string>{});
  // The authority holds neither the sent note nor the cancellation.
  test::SoapClient client;
  const auto query = [&](const std::string& key) {
    return client.Post(authority_->Url("NFeConsultaProtocolo4"),
                       test::ServiceNamespace("NFeConsultaProtocolo4") + "/nfeConsultaNF",
                       test::Envelope("NFeConsultaProtocolo4", test::ProtocolQuery(key)));
  };
  EXPECT_EQ(query(sentKey).cStat(), 217);
  EXPECT_EQ(query(homologationKey).cStat(), 100);
}

}  // namespace
}  // namespace velnor
