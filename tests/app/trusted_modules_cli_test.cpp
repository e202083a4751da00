// A PKCS #11 module is code the program runs as its user: it is loaded only as
// the dynamic loader's own libraries are trusted. As root, with a second user:
// a module that user planted in a shared folder, a link to it, the user's own
// module in a folder others may write, a link the other user planted, and a
// relative path are never loaded (a module whose constructor writes a marker
// writes none), and the run tells which module it refused and why; the
// program's own module, and the same through a link of the user's, still sign.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/fake_authority.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class TrustedModulesCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  void SetUp() override {
    if (!test::CanRunAsNobody()) FAIL() << test::kSecondUserNeeded;
    InstallSchemasAndTestCa();
    fs::create_directory(work_ / "ret");
    fs::copy_file(authority_.ServicesIni(), work_ / "NFeServicos.ini");
    ::chmod(shared_.path().c_str(), 01777);
    ::chmod(open_.path().c_str(), 0777);
  }

  // "VELNOR.INI": the store back-end with the token's certificate, the
  // modules `modules`.
  void Settings(const std::string& modules) {
    const test::TestTokenFiles& token = test::TestToken();
    const std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() + "ret/\r\nUtilizaCertPadrao=S\r\n" +
                             "Certificado_Digital=" + token.serial + "\r\nCertificado_Senha=" + token.pin +
                             "\r\n[SSL]\r\nSSLLib=WinCrypt\r\nModulosPKCS11=" + modules +
                             "\r\n[Configuracoes]\r\nGravar Log=1\r\n[WebServices]\r\nTimeOut=3000\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  // The status query (code 9) with `modules`: its run, its answer in `answer`.
  test::RunResult Status(const std::string& modules, std::string& answer, const std::string& environment = "") {
    Settings(modules);
    fs::remove(marker_);
    fs::remove(work_ / "ret" / "recibo.txt");
    const test::RunResult r =
        RunVelnor("SP 9", "SOFTHSM2_CONF='" + test::TestToken().conf.string() + "' VELNOR_MODULE_MARKER='" +
                              marker_.string() + "' " + environment);
    answer = text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt"));
    return r;
  }

  // The marker module copied to `path`, of `owner`.
  static void PlaceModule(const fs::path& path, uid_t owner) {
    fs::copy_file(MARKER_MODULE, path, fs::copy_options::overwrite_existing);
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), 0755);
  }

  test::FakeAuthority authority_;
  test::TempDir shared_;  // mode 1777: anyone may put a file there
  test::TempDir open_;    // mode 0777: anyone may put, remove or rename a file there
  test::TempDir own_;     // the user's own folder
  fs::path marker_ = own_ / "marcador";
};

TEST_F(TrustedModulesCliTest, NoModuleAnotherUserCouldPutThereIsEverLoaded) {
  PlaceModule(shared_ / "alheio.so", test::kNobody);
  PlaceModule(open_ / "proprio.so", 0);
  PlaceModule(shared_ / "proprio.so", 0);
  fs::create_symlink(shared_ / "alheio.so", own_ / "link-para-alheio.so");
  fs::create_symlink(test::TestToken().module, shared_ / "link-alheio.so");
  ::lchown((shared_ / "link-alheio.so").c_str(), test::kNobody, test::kNobody);
  PlaceModule(work_ / "relativo.so", 0);
  PlaceModule(own_ / "marcador.so", 0);
  const std::string shared = shared_.path().string();
  const std::string open = open_.path().string();
  const struct Case {
    std::string what;
    std::string modules;
    std::string told;  // what stderr says after "O módulo PKCS #11 "<module>" não foi carregado: "
  } cases[] = {
      {"another user's module in a folder of mode 1777", shared + "/alheio.so",
       "o arquivo \"" + shared + "/alheio.so\" é de outro usuário"},
      {"the user's own module in a folder of mode 0777", open + "/proprio.so",
       "a pasta \"" + open + "\" pode ser gravada por outros usuários"},
      {"the user's own module in a folder of mode 1777", shared + "/proprio.so",
       "a pasta \"" + shared + "\" pode ser gravada por outros usuários"},
      {"the user's own link to another user's module", (own_ / "link-para-alheio.so").string(),
       "o arquivo \"" + shared + "/alheio.so\" é de outro usuário"},
      {"another user's link to the token's own module", shared + "/link-alheio.so",
       "o link \"" + shared + "/link-alheio.so\" é de outro usuário"},
      {"a relative path", "./relativo.so", "o caminho não é absoluto"},
      {"a relative path without a folder", "relativo.so", "o caminho não é absoluto"},
      {"a bad module before the token's own", shared + "/alheio.so;" + test::TestToken().module,
       "o arquivo \"" + shared + "/alheio.so\" é de outro usuário"},
      {"the user's own module named with a final \"/\"", (own_ / "marcador.so").string() + "/",
       "\"" + (own_ / "marcador.so").string() + "\" não é uma pasta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string answer;
    const test::RunResult r = Status(c.modules, answer);
    EXPECT_FALSE(fs::exists(marker_)) << "the module ran: " << ReadBytes(marker_);
    const std::string module = c.modules.substr(0, c.modules.find(';'));
    const std::string told = "O módulo PKCS #11 \"" + module + "\" não foi carregado: " + c.told;
    EXPECT_NE(r.err.find(told + "\n"), std::string::npos) << r.err;
    EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(told), std::string::npos);
    // No certificate, no status: the refusal is the answer's reason.
    EXPECT_EQ(answer.find("107 - "), std::string::npos) << answer;
    EXPECT_NE(answer.find(told), std::string::npos) << answer;
  }
  // The planted files are as they were.
  EXPECT_EQ(ReadBytes(shared_ / "alheio.so"), ReadBytes(MARKER_MODULE));
}

TEST_F(TrustedModulesCliTest, TheProgramsOwnModuleIsLoadedAndSigns) {
  // The marker module in a folder of the user's own is loaded: the marker
  // the cases above look for is written when a module runs.
  PlaceModule(own_ / "marcador.so", 0);
  std::string answer;
  test::RunResult r = Status((own_ / "marcador.so").string(), answer);
  EXPECT_EQ(ReadBytes(marker_), "carregado\n") << r.err;
  EXPECT_NE(answer.find("Falha ao carregar o módulo PKCS #11"), std::string::npos) << answer;

  // The token's module as the system installed it (through its links), and
  // through a link of the user's own.
  fs::create_symlink(test::TestToken().module, own_ / "token.so");
  for (const std::string& module : {test::TestToken().module, (own_ / "token.so").string()}) {
    SCOPED_TRACE(module);
    r = Status(module, answer);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(answer, "107 - Serviço em Operação\r\n") << r.err;
    EXPECT_EQ(r.err.find("não foi carregado"), std::string::npos) << r.err;
  }
}

TEST_F(TrustedModulesCliTest, AModuleFindsTheLibrariesBesideItAndALoadThatFailsSaysWhy) {
  // A card maker's module built with the run path $ORIGIN, its library beside it.
  fs::create_directory(own_ / "cartao");
  fs::copy_file(BESIDE_MODULE, own_ / "cartao" / "modulo.so");
  fs::copy_file(BESIDE_DEPENDENCY, own_ / "cartao" / fs::path(BESIDE_DEPENDENCY).filename());
  const std::string module = (own_ / "cartao" / "modulo.so").string();
  std::string answer;
  test::RunResult r = Status(module, answer, "VELNOR_BESIDE_MODULE='" + test::TestToken().module + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(answer, "107 - Serviço em Operação\r\n") << r.err;

  // Without its library, the loader's reason reaches the answer.
  fs::remove(own_ / "cartao" / fs::path(BESIDE_DEPENDENCY).filename());
  r = Status(module, answer);
  EXPECT_NE(answer.find("Falha ao carregar o módulo PKCS #11 \"" + module + "\": " +
                        fs::path(BESIDE_DEPENDENCY).filename().string() +
                        ": cannot open shared object file: No such file or directory"),
            std::string::npos)
      << answer;
}

}  // namespace
}  // namespace velnor
