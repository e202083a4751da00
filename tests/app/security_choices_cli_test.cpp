// The built program with the security choices the settings screen offers
// beside the default: "SSLLib=Capicom" with the store's PFX file and with a
// token's certificate, each chosen by serial number, and "SSLType=SSHv2".

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/example_send_input.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::TestPki;
using test::WriteBytes;

// The authority keeps its own clock: the example notes are issued today.
class SecurityChoicesCliTest : public test::AuthorityOperationsTest {
 protected:
  // The services file is copied from the authority created on the line before, so the order
  // matters: the program must be pointed at this instance and not at the one the fixture held
  // earlier.
  SecurityChoicesCliTest() {
    authority_ = std::make_unique<test::FakeAuthority>();
    WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
  }

  // "VELNOR.INI": the Capicom choice with the certificate of `serial`, then
  // the lines of section "SSL" given.
  void Settings(const std::string& serial, const std::string& password, const std::string& ssl) {
    // `ssl` is appended as it stands after `SSLLib=Capicom`, so each line in it has to bring its
    // own CRLF. This `Settings` hides the fixture's overload that takes a list of lines.
    const std::string text = "[Diretórios]\r\nRecibo=" + Folder("ret") + "\r\nXml_Notas=" + Folder("notas") +
                             "\r\nUtilizaCertPadrao=S\r\nCertificado_Digital=" + serial +
                             "\r\nCertificado_Senha=" + password +
                             "\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\nTimeOut=3000\r\nModo Sincrono NF-e=1\r\n"
                             "[SSL]\r\nSSLLib=Capicom\r\n" + ssl;
    // The literal is UTF-8 and the section name has an accent, so the text is converted to ANSI
    // before it is written.
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  std::filesystem::path Shelf(const std::string& key, const std::string& kind) const {
    // Digits 3 to 6 of an access key are its year and month: a key starting with 352405 gives the
    // folder `notas/202405`, followed by `kind`.
    return work_ / "notas" / ("20" + key.substr(2, 4)) / kind;
  }
  test::RunResult Run(const std::vector<std::string>& input, int code, const std::string& environment) {
    Input(input);
    return RunVelnor("entrada.txt " + std::to_string(code), environment);
  }
};

// Each case is one chain over the same note: the key and protocol returned by the sending feed the
// query, the correction letter and the cancellation. The query expects status 100, so it has to
// run before the cancellation.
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
  // Declared outside the loop so that both cases send different notes to the one authority: 701
  // and 702, then 703 and 704.
  int number = 700;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path store = work_ / "data" / "velnor" / "certs";
    // Both cases ask for the same serial number, so a PFX left over from the first would hide a
    // failure to reach the token in the second.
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
    // Four lines a note: key, status, protocol, reason.
    const std::string answer = AnswerText();
    // Status 100 is part of the pattern, so a note answered with any other status is not matched
    // and the count below falls short of two.
    const std::regex note(R"((\d{44})\r\n100\r\n(\d{15})\r\nAutorizado o uso da NF-e\r\n)");
    // The matches hold iterators into `answer`, which therefore has to stay alive and unchanged
    // while they are used.
    const std::vector<std::smatch> authorised(std::sregex_iterator(answer.begin(), answer.end(), note),
                                              std::sregex_iterator());
    ASSERT_EQ(authorised.size(), 2u) << answer << sent.err;
    for (const std::smatch& match : authorised)
      EXPECT_EQ(SignatureErrors(Shelf(match[1], "NFe") / (match[1].str() + "-ProcNFE.xml"), "infNFe"), "");
    const std::string key = authorised[0][1];
    const std::string nProt = authorised[0][2];

    // Columns count from 1: the record type fills 1 and 2, the 44-digit key 3 to 46, the state 47
    // and 48, and the CNPJ 49 to 62.
    ASSERT_EQ(Run({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, cnpj).At(63, "1").At(64, "N")}, 2,
                  c.environment)
                  .status,
              0);
    // The query has to return the very protocol that the sending reported.
    EXPECT_EQ(AnswerText(), key + "\r\n100\r\n" + nProt + "\r\nAutorizado o uso da NF-e\r\n");

    ASSERT_EQ(Run({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, test::BrasiliaToday()).At(189, cnpj),
                   FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"},
                  7, c.environment)
                  .status,
              0);
    // Only the title, key and status are compared; whatever follows the 135 line is left
    // unchecked.
    EXPECT_TRUE(AnswerText().starts_with("Retorno - Carta de Correção Eletrônica - CCe\r\n" + key + "\r\n135\r\n"))
        << AnswerText();
    EXPECT_EQ(SignatureErrors(Shelf(key, "CCe") / (key + "-1-Proc-CCe.xml"), "infEvento"), "");

    // The 15-digit protocol fills columns 47 to 61, just ahead of the state at 62.
    ASSERT_EQ(Run({FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP")
                       .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, cnpj)},
                  5, c.environment)
                  .status,
              0);
    EXPECT_EQ(AnswerText(), "135 - Cancelamento de NFe Homologado");
    EXPECT_EQ(SignatureErrors(Shelf(key, "Can") / (key + "-ProcCAN.xml"), "infEvento"), "");

    // The expiry answer is checked for shape only: a date, with or without a time, and a line
    // break.
    ASSERT_EQ(Run({""}, 12, c.environment).status, 0);
    EXPECT_TRUE(std::regex_match(AnswerText(), std::regex(R"(\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?\r\n)")))
        << AnswerText();
  }
}

// A type the screen offers that names no TLS version asks for any.
TEST_F(SecurityChoicesCliTest, AnSslTypeNamingNoTlsVersionAnswersTheStatus) {
  const std::filesystem::path store = work_ / "data" / "velnor" / "certs";
  std::filesystem::create_directories(store);
  // `copy_file` throws if the target already exists, so the store must not yet hold this file.
  std::filesystem::copy_file(TestPki().company_pfx, store / "empresa.pfx");
  // The token's serial number also finds the PFX, since both hold the same certificate; the
  // password is the PFX's.
  Settings(test::TestToken().serial, TestPki().password, "SSLType=SSHv2\r\n");
  const test::RunResult r = RunVelnor("SP 9");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
}

// A value the screen does not offer is named before anything is tried: no
// certificate is looked for, nothing reaches the authority, and each operation
// answers it in its own error form.
TEST_F(SecurityChoicesCliTest, AnSslLibOrSslTypeTheScreenDoesNotOfferIsNamed) {
  const std::string cnpj = TestPki().cnpj;
  WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.block = 2, .number = 731}, cnpj)}));
  // Columns 47 to 61, where the protocol goes, are not set: the run is expected to stop at the
  // setting.
  WriteBytes(work_ / "cancelar.txt",
             FixedWidthLine("15").At(3, "35" + std::string(42, '1')).At(62, "SP").At(448, cnpj).Bytes() + "\r\n");
  WriteBytes(work_ / "validade.txt", "01" + cnpj + "\r\n");
  // The lower-case `openssl` shows that case counts. The last case gives a valid SSLLib so that
  // the SSLType is the value refused.
  const struct {
    const char* ssl;
    const char* arguments;
    std::string answer;
  } cases[] = {
      {"SSLLib=OpenSLL", "SP 9", "999 - SSLLib desconhecido: OpenSLL\r\n"},
      {"SSLLib=OpenSLL", "envio.txt 1", "Erro envio da NF-e: [chNFe:]\r\nSSLLib desconhecido: OpenSLL\r\n"},
      {"SSLLib=OpenSLL", "cancelar.txt 5", "SSLLib desconhecido: OpenSLL"},
      {"SSLLib=OpenSLL", "validade.txt 12", "Erro: SSLLib desconhecido: OpenSLL\r\n"},
      {"SSLLib=openssl", "SP 9", "999 - SSLLib desconhecido: openssl\r\n"},
      {"SSLLib=OpenSSL\r\nSSLType=TLSv1_3", "SP 9", "999 - SSLType desconhecido: TLSv1_3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ssl) + " " + c.arguments);
    // Written directly because `Settings` always puts `SSLLib=Capicom` first. The PFX and its
    // password are real, which leaves the SSL value as the reason for the refusal.
    WriteBytes(program_ / "VELNOR.INI",
               text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + Folder("ret") + "\r\nArquivo_PFX=" +
                                TestPki().company_pfx.string() + "\r\nSenha_Arq_PFX=" + TestPki().password +
                                "\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n[SSL]\r\n" + c.ssl + "\r\n"));
    const test::RunResult r = RunVelnor(c.arguments);
    // These refusals still exit with status 0; the error is told by the answer file alone.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(AnswerText(), c.answer);
  }
  // Checked once after the loop, so it covers the runs of all the cases together.
  EXPECT_TRUE(authority_->Records().empty());
}

}  // namespace
}  // namespace velnor
