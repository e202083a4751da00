// Voiding of number ranges against the fake authority.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/webservices/operations_fixture.h"

namespace velnor::test {
namespace {

// The outer blanks matter: the voided-range test expects the justification back without them.
constexpr const char* kJustificativa = "  Numeração pulada por falha no sistema  ";

class VoidingTest : public OperationsTest {
 protected:
  // The defaults are valid input, so each test passes only the argument it wants to vary. 2026 and
  // the 1 before the range are the same for every call.
  void Void(int first, int last, const std::string& cnpj = TestPki().cnpj, const std::string& why = kJustificativa,
            int modelo = 55) {
    WS().Inutiliza(cnpj, why, 2026, modelo, 1, first, last);
  }
};

TEST_F(VoidingTest, VoidedRangeIsStoredAsProcInutNFe) {
  StartAuthority();
  Void(100, 110);
  // Kept as a reference across both calls, so after the second Void it shows the result of that
  // call, 563 in place of 102.
  const TNFeInutilizacao& inutilizacao = WS().Inutilizacao();
  EXPECT_EQ(inutilizacao.cStat(), 102);
  // 43 is the prefix "ID" plus 41 characters. The stored files are named by those 41 alone, hence
  // the substr(2) below.
  ASSERT_EQ(inutilizacao.ID().size(), 43u);
  EXPECT_EQ(inutilizacao.ID().substr(0, 2), "ID");
  EXPECT_GT(inutilizacao.dhRecbto(), 0);
  EXPECT_FALSE(inutilizacao.Protocolo().empty());
  EXPECT_EQ(inutilizacao.Justificativa(), "Numeração pulada por falha no sistema");

  const std::vector<std::string> bodies = RequestsOf("inutilizacao");
  // Must stop the test on failure, since bodies[0] is read next.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "inutNFe", "inutNFe_v4.00.xsd"), std::vector<std::string>{});

  const std::filesystem::path arquivo = inutilizacao.NomeArquivo();
  EXPECT_EQ(arquivo.filename().string(), inutilizacao.ID().substr(2) + "-procInutNFe.xml");
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  const std::string proc = ReadBytes(arquivo);
  EXPECT_EQ(proc, inutilizacao.XML_ProcInutNFe());
  EXPECT_EQ(SchemaErrors(proc, SchemaFolder(ve400) / "procInutNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(VerifySignature(proc, "infInut"), "");
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / (inutilizacao.ID().substr(2) + "-ped-inu.xml")));

  // Voided before: the document is stored again, then the reason raised.
  std::filesystem::remove(arquivo);
  EXPECT_EQ(ExceptionMessage([&] { Void(100, 110); }), "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização");
  EXPECT_EQ(inutilizacao.cStat(), 563);
  // Proves the rewrite only because the file was removed before the second call. Otherwise the
  // copy left by the first call would satisfy it.
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(VoidingTest, BadInputIsRefusedBeforeSending) {
  StartAuthority();
  // A null cnpj stands for the test company's, so only the first row fails on the CNPJ.
  struct Case {
    const char* cnpj;
    const char* why;
    int modelo;
    const char* expected;
  };
  // The length counts after trimming: "  catorze letra  " has 17 characters but only 13 inside the
  // blanks, under the minimum of 15. Blanks alone count as no justification and get another text.
  // The first row's message shows the CNPJ reduced to its digits.
  const Case cases[] = {
      {"11.111.111/1111-11", kJustificativa, 55, "CNPJ: 11111111111111, inválido."},
      {nullptr, "  catorze letra  ", 55,
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
      {nullptr, "   ", 55, "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {nullptr, kJustificativa, 57, "Modelo Inválido: 57"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExceptionMessage([&] { Void(1, 2, c.cnpj ? c.cnpj : TestPki().cnpj, c.why, c.modelo); }), c.expected);
  // Read after all the cases, so a single request from any of them fails the test.
  EXPECT_TRUE(RequestsOf("inutilizacao").empty());
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(VoidingTest, ContingencyStillAddressesTheOwnState) {
  StartAuthority();
  CopySection("SP", "SVC-AN", "svc-an");
  nfe().Configuracoes().Geral().SetFormaEmissao(teSVCAN);
  Void(5, 5, TestPki().cnpj, "Justificativa de quinze");
  EXPECT_EQ(WS().Inutilizacao().cStat(), 102);
  // A status of 102 alone would not tell which address answered, so the URL is searched for the
  // contingency marker.
  EXPECT_EQ(WS().Inutilizacao().URL().find("svc-an"), std::string::npos) << WS().Inutilizacao().URL();
}

}  // namespace
}  // namespace velnor::test
