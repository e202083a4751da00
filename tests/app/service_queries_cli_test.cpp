// The built program answering codes 9, 11 and 12 from its own program folder,
// against the fake tax authority on loopback.

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/program_version.h"
#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tools/testpki/test_pki.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kOldAnswer = "resposta de outra execução\r\n";
constexpr const char* kStatusFailure =
    "999 - WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";

// The sections of an INI text whose names `keep` accepts.
template <class Keep>
std::string KeepSections(const std::string& ini, Keep keep) {
  std::string out;
  std::size_t pos = ini.find("\r\n[");
  while (pos != std::string::npos) {
    const std::size_t next = ini.find("\r\n[", pos + 3);
    const std::string section = ini.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (keep(section.substr(3, section.find(']') - 3))) out += section;
    pos = next;
  }
  return out + "\r\n";
}

class ServiceQueriesCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  ServiceQueriesCliTest() {
    InstallSchemasAndTestCa();
    std::filesystem::create_directory(work_ / "ret");
    WriteBytes(Answer(), text::Utf8ToAnsi(kOldAnswer));
  }

  std::filesystem::path Answer() const { return work_ / "ret" / "recibo.txt"; }

  // "VELNOR.INI" with the return folder and `lines`.
  void Settings(const std::vector<std::string>& lines) {
    std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() + "ret/\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  // The test company's PFX file through the OpenSSL back-end.
  std::vector<std::string> PfxSettings(const std::filesystem::path& pfx) const {
    return {"Arquivo_PFX=" + pfx.string(), "Senha_Arq_PFX=" + test::TestPki().password, "[SSL]",
            "SSLLib=OpenSSL"};
  }
  // The authority's address table in the working folder, with the sections `keep` accepts.
  template <class Keep>
  void AddressTable(const test::FakeAuthority& authority, Keep keep) {
    WriteBytes(work_ / "NFeServicos.ini", KeepSections(ReadBytes(authority.ServicesIni()), keep));
  }

  std::string AnswerText() const { return text::AnsiToUtf8(ReadBytes(Answer())); }
  // Nothing in the journal beside the program.
  bool JournalUntouched() const { return !std::filesystem::exists(program_ / "retorno.txt"); }
};

TEST_F(ServiceQueriesCliTest, StatusOfTheNFeAndTheNFCeServices) {
  test::FakeAuthority authority;
  std::vector<std::string> settings = PfxSettings(test::TestPki().company_pfx);
  settings.insert(settings.end(), {"[WebServices]", "VersaoLeiaute=4.00"});
  Settings(settings);
  struct Case {
    std::string argument;
    const char* model;  // the only model the address table answers for
  };
  for (const Case& c : {Case{"SP", "NFe_"}, Case{"sp", "NFe_"}, Case{"SP-NFC", "NFe_"},
                        Case{"SP-NFC-E", "NFCe_"}, Case{"'sp nfc-e'", "NFCe_"}}) {
    SCOPED_TRACE(c.argument);
    AddressTable(authority, [&](const std::string& name) { return name.starts_with(c.model); });
    WriteBytes(Answer(), kOldAnswer);
    const RunResult r = RunVelnor(c.argument + " 9");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
  }
  EXPECT_EQ(authority.Records().size(), 5u);
  EXPECT_TRUE(JournalUntouched());
}

TEST_F(ServiceQueriesCliTest, StatusOfAnotherStateAndARejection) {
  test::FakeAuthorityOptions options;
  options.uf = "RS";
  test::FakeAuthority authority(options);
  AddressTable(authority, [](const std::string&) { return true; });
  Settings(PfxSettings(test::TestPki().company_pfx));
  ASSERT_EQ(RunVelnor("RS 9").status, 0);
  EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
  authority.Control("reject 108");
  ASSERT_EQ(RunVelnor("RS 9").status, 0);
  EXPECT_TRUE(AnswerText().starts_with("108 - ")) << AnswerText();
  // A state the address table does not know: the engine's error, not a crash.
  ASSERT_EQ(RunVelnor("PR 9").status, 0);
  EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
}

TEST_F(ServiceQueriesCliTest, AuthorityDownOrSilentAnswers999WithinTheTimeOut) {
  auto authority = std::make_unique<test::FakeAuthority>();
  AddressTable(*authority, [](const std::string&) { return true; });
  std::vector<std::string> settings = PfxSettings(test::TestPki().company_pfx);
  settings.insert(settings.end(), {"[WebServices]", "TimeOut=1500"});
  Settings(settings);

  // Far above what a run needs besides its time-out; far below the silence.
  const auto bound = std::chrono::milliseconds(1500 + 10000);
  authority->Control("delay 60000");
  auto start = std::chrono::steady_clock::now();
  // Asked and not answered: the status is unknown.
  ASSERT_EQ(RunVelnor("SP 9").status, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
  EXPECT_TRUE(AnswerText().starts_with(kStatusFailure)) << AnswerText();

  authority.reset();
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunVelnor("SP 9").status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
  const std::string answer = AnswerText();
  EXPECT_TRUE(answer.starts_with(kStatusFailure)) << answer;
  EXPECT_NE(answer.find("Erro Interno: "), std::string::npos) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n"));
  EXPECT_TRUE(JournalUntouched());
}

// The status query decrypts its certificate ahead, while it prepares the
// call; a certificate that cannot be opened still fails the query with the
// error the certificate's own load gives (code 12 loads it with no work ahead),
// and nothing reaches the authority.
TEST_F(ServiceQueriesCliTest, AStatusWhoseCertificateCannotBeOpenedAnswersTheLoadsError) {
  test::FakeAuthority authority;
  AddressTable(authority, [](const std::string&) { return true; });
  WriteBytes(work_ / "cert.txt", "0111222333000181\r\n");
  WriteBytes(work_ / "not.pfx", "not a certificate");
  struct Case {
    const char* name;
    std::vector<std::string> settings;
  };
  std::vector<std::string> wrongPassword = PfxSettings(test::TestPki().company_pfx);
  wrongPassword[1] = "Senha_Arq_PFX=errada";
  ::mkfifo((work_ / "fila.pfx").c_str(), 0600);
  for (const Case& c : {Case{"wrong password", wrongPassword}, Case{"not a PFX", PfxSettings(work_ / "not.pfx")},
                        Case{"missing file", PfxSettings(work_ / "missing.pfx")},
                        Case{"FIFO", PfxSettings(work_ / "fila.pfx")}}) {
    SCOPED_TRACE(c.name);
    Settings(c.settings);
    ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
    const std::string load = AnswerText();
    ASSERT_TRUE(load.starts_with("Erro: ")) << load;
    if (std::string(c.name) == "FIFO") {
      EXPECT_EQ(load, "Erro: Arquivo do certificado não é um arquivo comum: " + (work_ / "fila.pfx").string() + "\r\n");
    }
    ASSERT_EQ(RunVelnor("SP 9").status, 0);
    const std::string status = AnswerText();
    EXPECT_TRUE(status.starts_with("999 - ")) << status;
    EXPECT_NE(status.find(load.substr(6)), std::string::npos) << status << load;
  }
  EXPECT_TRUE(authority.Records().empty());
}

TEST_F(ServiceQueriesCliTest, VersionWithAnEmptyOrAMissingInput) {
  Settings({});
  WriteBytes(work_ / "versao.txt", "");
  WriteBytes(program_ / "retorno.txt", "jornal\r\n");
  ASSERT_EQ(RunVelnor("versao.txt 11").status, 0);
  // The program is built with the project's version, as this test is.
  const std::string version = VersionText(ProgramVersion());
  EXPECT_EQ(ReadBytes(Answer()), version + "\r\n");

  WriteBytes(work_ / "versao.txt", "01VERSAOVELNOR\r\n");
  ASSERT_EQ(RunVelnor("versao.txt 11 outro.txt").status, 0);
  EXPECT_EQ(ReadBytes(work_ / "ret" / "outro.txt"), version + "\r\n");

  // No "Recibo": the return file lies in the current folder.
  WriteBytes(program_ / "VELNOR.INI", "");
  ASSERT_EQ(RunVelnor("versao.txt 11").status, 0);
  EXPECT_EQ(ReadBytes(work_ / "recibo.txt"), version + "\r\n");

  Settings({});
  // The input refused: exit status 1.
  ASSERT_EQ(RunVelnor("sumiu.txt 11").status, 1);
  EXPECT_EQ(AnswerText(), "Erro: Não foi possível abrir o arquivo \"sumiu.txt\": No such file or "
                          "directory\r\n");
  EXPECT_EQ(ReadBytes(program_ / "retorno.txt"), "jornal\r\n");
}

TEST_F(ServiceQueriesCliTest, ALogThatCannotBeWrittenIsToldOnceAndTheQueryAnswers) {
  WriteBytes(program_ / "VELNOR.INI",
             text::Utf8ToAnsi("[Configuracoes]\r\nGravar Log=1\r\n[Diretórios]\r\nRecibo=" +
                              work_.folder() + "ret/\r\n"));
  std::filesystem::create_directory(program_ / "LOG_VELNOR.TXT");
  WriteBytes(work_ / "versao.txt", "");
  const RunResult r = RunVelnor("versao.txt 11");
  // The answer is whole; the run's record is not.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "O log não pôde ser gravado: Não foi possível gravar o arquivo \"" +
                       (program_ / "LOG_VELNOR.TXT").string() + "\": Is a directory\n");
  EXPECT_EQ(ReadBytes(Answer()), VersionText(ProgramVersion()) + "\r\n");
}

// A query given the engine checks its return folder first, as every operation
// that may call the authority does: nothing is done without one.
TEST_F(ServiceQueriesCliTest, AReturnFolderMissingEndsTheRunBeforeAnything) {
  WriteBytes(program_ / "VELNOR.INI",
             text::Utf8ToAnsi("[Configuracoes]\r\nGravar Log=1\r\n[Diretórios]\r\nRecibo=" +
                              work_.folder() + "sumiu/\r\n"));
  WriteBytes(work_ / "versao.txt", "");
  const RunResult r = RunVelnor("versao.txt 11");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("Pasta do arquivo de retorno inacessível: " + work_.folder() + "sumiu")) << r.err;
  const std::string journal = text::AnsiToUtf8(ReadBytes(program_ / "retorno.txt"));
  EXPECT_NE(journal.find(": Pasta do arquivo de retorno inacessível: "), std::string::npos) << journal;
  EXPECT_FALSE(std::filesystem::exists(work_ / "sumiu"));
}

TEST_F(ServiceQueriesCliTest, CertificateExpiryFromThePfxFileOrTheStore) {
  WriteBytes(work_ / "cert.txt", "0111222333000181\r\n");
  Settings(PfxSettings(test::TestPki().company_pfx));
  ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
  const std::string fromPfx = AnswerText();
  EXPECT_TRUE(std::regex_match(fromPfx, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\r\n)")))
      << fromPfx;

  // The same certificate chosen by serial number in the store.
  std::filesystem::create_directories(work_ / "data/velnor/certs");
  std::filesystem::copy_file(test::TestPki().company_pfx, work_ / "data/velnor/certs/a.pfx");
  const std::string command = "openssl x509 -noout -serial -in '" +
                              test::TestPki().company_cert.string() + "' >'" +
                              (work_ / "serial").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string serial = ReadBytes(work_ / "serial");
  serial = serial.substr(serial.find('=') + 1);
  serial.erase(serial.find_last_not_of("\r\n") + 1);
  Settings({"UtilizaCertPadrao=S", "Certificado_Digital=" + serial,
            "Certificado_Senha=" + test::TestPki().password});
  ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
  EXPECT_EQ(AnswerText(), fromPfx);
  EXPECT_TRUE(JournalUntouched());
}

TEST_F(ServiceQueriesCliTest, CertificateExpiringAtLocalMidnightOrNone) {
  // A certificate that expires at midnight, local time, twenty days from now.
  std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_mday += 20;
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  testpki::TestPkiOptions options;
  options.folder = work_ / "pki";
  options.expiring = std::mktime(&day);
  testpki::WriteTestPki(options);
  char expected[16];
  std::strftime(expected, sizeof expected, "%d/%m/%Y", &day);

  WriteBytes(work_ / "cert.txt", "");
  Settings(PfxSettings(options.folder / testpki::files::kExpiringPfx));
  ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
  EXPECT_EQ(AnswerText(), std::string(expected) + "\r\n");

  // No certificate: the headless picker chooses none.
  Settings({});
  ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
  EXPECT_EQ(AnswerText(),
            "Erro: DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !\r\n");

  // The Capicom choice picks from the same store: the same answer.
  Settings({"[SSL]", "SSLLib=Capicom", "[Mensagens]", "MostraErros=A"});
  ASSERT_EQ(RunVelnor("cert.txt 12").status, 0);
  EXPECT_EQ(AnswerText(),
            "Erro: DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !\r\n");
  EXPECT_TRUE(JournalUntouched());
}

}  // namespace
}  // namespace velnor
