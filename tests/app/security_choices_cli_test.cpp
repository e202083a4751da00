// The built program with the security choices the settings screen offers
// beside the default: "SSLLib=Capicom" with the store's PFX file and with a
// token's certificate, each chosen by serial number, and "SSLType=SSHv2".

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::TestPki;
using test::WriteBytes;

class SecurityChoicesCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  SecurityChoicesCliTest() {
    InstallSchemasAndTestCa();
    for (const char* folder : {"ret", "notas"}) std::filesystem::create_directory(work_ / folder);
    std::filesystem::copy_file(authority_.ServicesIni(), work_ / "NFeServicos.ini");
  }

  // "VELNOR.INI": the Capicom choice with the certificate of `serial`, then
  // the lines of section "SSL" given.
  void Settings(const std::string& serial, const std::string& password, const std::string& ssl) {
    const std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() + "ret/\r\nXml_Notas=" + work_.folder() +
                             "notas/\r\nUtilizaCertPadrao=S\r\nCertificado_Digital=" + serial +
                             "\r\nCertificado_Senha=" + password +
                             "\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\nTimeOut=3000\r\nModo Sincrono NF-e=1\r\n"
                             "[SSL]\r\nSSLLib=Capicom\r\n" + ssl;
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  std::string AnswerText() const { return text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt")); }
  std::vector<std::string> AnswerLines() const {
    std::vector<std::string> lines;
    const std::string text = AnswerText();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  std::filesystem::path Shelf(const std::string& key, const std::string& kind) const {
    return work_ / "notas" / ("20" + key.substr(2, 4)) / kind;
  }
  // xmlsec1's complaint about the filed document's first signature, of the
  // element `element`; empty when it verifies against the test root.
  std::string SignatureErrors(const std::filesystem::path& file, const std::string& element) const {
    const std::string log = (work_ / "xmlsec.log").string();
    const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                                "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:" + element + " '" +
                                file.string() + "' >'" + log + "' 2>&1";
    return std::system(command.c_str()) == 0 ? std::string() : ReadBytes(log);
  }
  test::RunResult Run(const std::vector<std::string>& input, int code, const std::string& environment) {
    std::string bytes;
    for (const std::string& line : input) bytes += line + "\r\n";
    WriteBytes(work_ / "entrada.txt", bytes);
    return RunVelnor("entrada.txt " + std::to_string(code), environment);
  }

  test::FakeAuthority authority_;
};

TEST_F(SecurityChoicesCliTest, EveryOperationRunsWithTheStoresPfxAndWithTheToken) {
  const test::TestTokenFiles& token = test::TestToken();
  const std::string cnpj = TestPki().cnpj;
  const struct {
    const char* what;
    bool pfxInStore;
    std::string password, modules, environment;
  } cases[] = {
      {"the store's PFX file", true, TestPki().password, "", ""},
      {"the token", false, token.pin, token.module, "SOFTHSM2_CONF='" + token.conf.string() + "'"},
  };
  int number = 700;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path store = work_ / "data" / "velnor" / "certs";
    std::filesystem::remove_all(store);
    std::filesystem::create_directories(store);
    if (c.pfxInStore) std::filesystem::copy_file(TestPki().company_pfx, store / "empresa.pfx");
    // The token holds the company's certificate: one serial number for both.
    Settings(token.serial, c.password, "ModulosPKCS11=" + c.modules + "\r\n");

    ASSERT_EQ(RunVelnor("SP 9", c.environment).status, 0);
    EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");

    std::vector<test::SendLines> notes;
    for (int block : {1, 2}) notes.push_back(test::ExampleBlock({.block = block, .number = ++number}, cnpj));
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
    const test::RunResult sent = RunVelnor("envio.txt 1", c.environment);
    EXPECT_EQ(sent.status, 0) << sent.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 8u) << AnswerText() << sent.err;
    for (std::size_t note = 0; note < 2; ++note) {
      const std::string& key = lines[note * 4];
      EXPECT_EQ(lines[note * 4 + 1], "100") << lines[note * 4 + 3];
      EXPECT_EQ(SignatureErrors(Shelf(key, "NFe") / (key + "-ProcNFE.xml"), "infNFe"), "") << key;
    }
    const std::string key = lines[0];
    const std::string nProt = lines[2];

    ASSERT_EQ(Run({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, cnpj).At(63, "1").At(64, "N")}, 2,
                  c.environment)
                  .status,
              0);
    EXPECT_EQ(AnswerText(), key + "\r\n100\r\n" + nProt + "\r\nAutorizado o uso da NF-e\r\n");

    ASSERT_EQ(Run({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, test::BrasiliaToday()).At(189, cnpj),
                   FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"},
                  7, c.environment)
                  .status,
              0);
    EXPECT_TRUE(AnswerText().starts_with("Retorno - Carta de Correção Eletrônica - CCe\r\n" + key + "\r\n135\r\n"))
        << AnswerText();
    EXPECT_EQ(SignatureErrors(Shelf(key, "CCe") / (key + "-1-Proc-CCe.xml"), "infEvento"), "");

    ASSERT_EQ(Run({FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP")
                       .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, cnpj)},
                  5, c.environment)
                  .status,
              0);
    EXPECT_EQ(AnswerText(), "135 - Cancelamento de NFe Homologado");
    EXPECT_EQ(SignatureErrors(Shelf(key, "Can") / (key + "-ProcCAN.xml"), "infEvento"), "");

    ASSERT_EQ(Run({""}, 12, c.environment).status, 0);
    EXPECT_TRUE(std::regex_match(AnswerText(), std::regex(R"(\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?\r\n)")))
        << AnswerText();
  }
}

// A type the screen offers that names no TLS version asks for any.
TEST_F(SecurityChoicesCliTest, AnSslTypeNamingNoTlsVersionAnswersTheStatus) {
  const std::filesystem::path store = work_ / "data" / "velnor" / "certs";
  std::filesystem::create_directories(store);
  std::filesystem::copy_file(TestPki().company_pfx, store / "empresa.pfx");
  Settings(test::TestToken().serial, TestPki().password, "SSLType=SSHv2\r\n");
  const test::RunResult r = RunVelnor("SP 9");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
}

}  // namespace
}  // namespace velnor
