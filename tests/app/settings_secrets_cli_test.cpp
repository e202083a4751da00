// The built program with every secret key of the settings table set: its log,
// its answers and its messages hold none of their values, while the log does
// name the plain settings of the same runs.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/every_secret_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

class SettingsSecretsCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  SettingsSecretsCliTest() {
    InstallSchemasAndTestCa();
    std::filesystem::create_directory(work_ / "ret");
    WriteBytes(work_ / "cert.txt", "0111222333000181\r\n");
  }

  // Every secret of the table, the log on, the return folder and `plain`.
  void Settings(std::map<std::string_view, std::vector<std::string>> plain) {
    plain[kSectionDiretorios].push_back("Recibo=" + work_.folder() + "ret/");
    plain[kSectionConfiguracoes].push_back("Gravar Log=1");
    const test::SecretSettings settings = test::EverySecretSetting(plain);
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(settings.ini));
    secrets_ = settings.secrets;
  }

  // Runs `arguments`; no secret in what the run wrote or said.
  void RunHoldingNoSecret(const std::string& arguments) {
    SCOPED_TRACE(arguments);
    const RunResult r = RunVelnor(arguments);
    const std::string answer = ReadBytes(work_ / "ret" / "recibo.txt");
    EXPECT_FALSE(answer.empty());
    for (const std::string& secret : secrets_) {
      EXPECT_EQ(Log().find(secret), std::string::npos) << secret << "\n" << Log();
      EXPECT_EQ(answer.find(secret), std::string::npos) << secret << "\n" << answer;
      EXPECT_EQ(r.out.find(secret), std::string::npos) << secret;
      EXPECT_EQ(r.err.find(secret), std::string::npos) << secret;
    }
  }

  std::string Log() const { return text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")); }

  // The serial number of the test company's certificate, in hexadecimal.
  std::string CompanySerial() {
    const std::string command = "openssl x509 -noout -serial -in '" + test::TestPki().company_cert.string() +
                                "' >'" + (work_ / "serial").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string serial = ReadBytes(work_ / "serial");
    serial = serial.substr(serial.find('=') + 1);
    serial.erase(serial.find_last_not_of("\r\n") + 1);
    return serial;
  }

  std::vector<std::string> secrets_;
};

TEST_F(SettingsSecretsCliTest, APfxFileThatTheSecretDoesNotOpen) {
  const std::string pfx = test::TestPki().company_pfx.string();
  Settings({{kSectionDiretorios, {"Arquivo_PFX=" + pfx}}, {kSectionSSL, {"SSLLib=OpenSSL"}}});
  RunHoldingNoSecret("cert.txt 12");
  RunHoldingNoSecret("SP 9");
  EXPECT_NE(Log().find("Provavelmente a senha está errada"), std::string::npos) << Log();
  EXPECT_NE(Log().find(work_.folder() + "ret/recibo.txt"), std::string::npos) << Log();
}

TEST_F(SettingsSecretsCliTest, AStoreCertificateThatTheSecretsDoNotOpen) {
  std::filesystem::create_directories(work_ / "data/velnor/certs");
  std::filesystem::copy_file(test::TestPki().company_pfx, work_ / "data/velnor/certs/a.pfx");
  const std::string serial = CompanySerial();
  Settings({{kSectionDiretorios, {"UtilizaCertPadrao=S", "Certificado_Digital=" + serial}},
            {kSectionCertificados, {"CertCNPJ1=11222333000181", "CertNSerie1=" + serial}}});
  RunHoldingNoSecret("cert.txt 12");
  RunHoldingNoSecret("SP 9");
  EXPECT_NE(Log().find("Certificado Série: \"" + serial + "\", não encontrado!"), std::string::npos) << Log();
}

}  // namespace
}  // namespace velnor
