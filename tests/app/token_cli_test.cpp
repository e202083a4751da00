// The built program signing and authenticating with a certificate on a token
// (a software token playing the card), found through "VELNOR.INI" alone.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs the built program twice against a local authority, each time with two example notes to sign
// using the token's certificate. The constructor lays out the work folder, then each case rewrites
// the settings and the input file, runs the program and reads the return file. The keys found
// there lead to the filed documents, whose signatures xmlsec1 verifies independently of the
// program.
class TokenCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  TokenCliTest() {
    InstallSchemasAndTestCa();
    std::filesystem::create_directory(work_ / "ret");
    std::filesystem::copy_file(authority_.ServicesIni(), work_ / "NFeServicos.ini");
  }

  // "VELNOR.INI": the return folder, the store back-end with the token's
  // module, layout 4.00, then `certificate` lines.
  void Settings(const std::string& certificate) {
    // The certificate lines land inside the still open [Diretórios] section, so a case with plain
    // keys needs no header, while one that opens another section does so from here.
    const std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() +
                             "ret/\r\nUtilizaCertPadrao=S\r\n" + certificate +
                             "[SSL]\r\nSSLLib=WinCrypt\r\nModulosPKCS11=" + test::TestToken().module +
                             "\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\nTimeOut=3000\r\n"
                             "Modo Sincrono NF-e=1\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  // The return file's lines.
  std::vector<std::string> AnswerLines() const {
    std::vector<std::string> lines;
    const std::string text = text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt"));
    std::size_t start = 0;
    // A last line without CRLF is dropped, so only terminated lines count.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  std::filesystem::path Filed(const std::string& key) const {
    // Characters 2 to 5 of the key are year and month: a key starting 352603 is filed under
    // 202603.
    return program_ / "xml_notas" / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  }

  // Constructed before the constructor's body runs, which already copies its address table.
  test::FakeAuthority authority_;
};

TEST_F(TokenCliTest, TheExampleNotesAreAuthorisedWithTheTokensCertificate) {
  const test::TestTokenFiles& token = test::TestToken();
  const struct {
    const char* where;
    std::string lines;
  } cases[] = {
      {"default certificate",
       "Certificado_Digital=" + token.serial + "\r\nCertificado_Senha=" + token.pin + "\r\n"},
      {"issuer's certificate", "[Certificados]\r\nCertCNPJ1=" + test::TestPki().cnpj +
                                   "\r\nCertNSerie1=" + token.serial + "\r\nCertSenha1=" + token.pin +
                                   "\r\n[Diretórios]\r\n"},
  };
  int number = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Settings(c.lines);
    std::vector<test::SendLines> notes;
    // Numbers run on across the cases, 501 and 502 then 503 and 504, so no note is sent twice to
    // the shared authority.
    for (int block : {1, 2})
      notes.push_back(test::ExampleBlock({.block = block, .number = ++number}, test::TestPki().cnpj));
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));

    const test::RunResult r = RunVelnor("envio.txt 1", "SOFTHSM2_CONF='" + token.conf.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    // Two notes of four lines each; stopping here keeps the indexing below in range, up to
    // lines[7].
    ASSERT_EQ(lines.size(), 8u) << r.err;
    for (std::size_t note = 0; note < 2; ++note) {
      const std::string key = lines[note * 4];
      EXPECT_EQ(lines[note * 4 + 1], "100") << lines[note * 4 + 3];
      // Without a DTD, xmlsec1 must be told that Id on infNFe is an ID, or the signature's
      // reference would not resolve.
      const std::string command = "xmlsec1 --verify --trusted-pem '" + test::TestPki().ca_cert.string() +
                                  "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" +
                                  Filed(key).string() + "' >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << key;
    }
  }
}

}  // namespace
}  // namespace velnor
