// The built program where other users of the machine or the network could get
// in: the return file's lock lives in the user's own folder, nothing of the
// user's lands in the shared temporary folder, the log keeps the CSC out and
// only its owner reads it, and the authorities are reached over HTTPS alone,
// with TLS 1.2 or later and ECDHE AEAD suites.

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/fnv_hash.h"
#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/support/client_hello_recorder.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/second_user.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kLockFailure = "Não foi possível obter a trava do arquivo de retorno: ";
using test::kNobody;

class SharedPlacesCliTest : public test::AuthorityOperationsTest {
 protected:
  SharedPlacesCliTest() { StartAuthority(); }

  // The temporary folder the runs are given, and the user's own folder in it.
  std::string Environment() const { return "TMPDIR='" + temp_.path().string() + "'"; }
  fs::path OwnFolder() const { return temp_ / ("velnor-" + std::to_string(::geteuid())); }
  RunResult Status() {
    WriteBytes(Answer(), "resposta anterior\r\n");
    return RunVelnor("SP 9", Environment());
  }
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  test::TempDir temp_;
};

TEST_F(SharedPlacesCliTest, AnotherUsersLockOnTheOldLockNameHasNoEffect) {
  // The name every run of earlier versions locked, in the shared temporary folder.
  std::error_code error;
  const std::string returnFile = fs::weakly_canonical(Answer(), error).string();
  char name[40];
  std::snprintf(name, sizeof name, "velnor-retorno-%016llx.lock",
                static_cast<unsigned long long>(text::Fnv1a(returnFile)));
  WriteBytes(temp_ / name, "");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((temp_ / name).c_str(), kNobody, kNobody), 0);
  }
  const int held = ::open((temp_ / name).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const RunResult r = Status();
  ::close(held);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
  EXPECT_EQ(Mode(OwnFolder()), 0700u);
}

// Another user who makes (or plants something at) the lock folder's name in the
// temporary folder first stops no run: the lock goes to the user's own cache
// folder. Only when that cannot be had either does the run end before
// anything is sent.
TEST_F(SharedPlacesCliTest, AnythingButTheUsersFolderAtTheLocksPlaceSendsTheLockToTheUsersCacheFolder) {
  const std::string quoted = "\"" + OwnFolder().string() + "\"";
  const fs::path cache = work_ / ".cache" / "velnor";
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string reason;
  };
  std::vector<Case> cases{
      {"FIFO", [&] { ::mkfifo(OwnFolder().c_str(), 0600); }, quoted + " não é uma pasta"},
      {"link to a missing folder", [&] { fs::create_directory_symlink(temp_ / "sumiu", OwnFolder()); },
       quoted + " não é uma pasta"},
      {"link to a folder of the user's",
       [&] {
         ::mkdir((temp_ / "outra").c_str(), 0700);
         fs::create_directory_symlink(temp_ / "outra", OwnFolder());
       },
       quoted + " não é uma pasta"},
      {"folder others can enter",
       [&] {
         ::mkdir(OwnFolder().c_str(), 0700);
         ::chmod(OwnFolder().c_str(), 0755);
       },
       "a pasta " + quoted + " não tem permissão 0700"},
  };
  if (::geteuid() == 0) {
    cases.push_back({"another user's folder",
                     [&] {
                       ::mkdir(OwnFolder().c_str(), 0777);
                       ::chmod(OwnFolder().c_str(), 0777);
                       ASSERT_EQ(::chown(OwnFolder().c_str(), kNobody, kNobody), 0);
                     },
                     "a pasta " + quoted + " é de outro usuário"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(OwnFolder());
    fs::remove_all(work_ / ".cache");
    c.plant();
    const RunResult r = Status();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
    EXPECT_EQ(Mode(cache), 0700u);
    // The run's lock file went with it.
    EXPECT_EQ(test::FileNames(cache), std::vector<std::string>{});

    // Neither place: nothing is sent, and both reasons are told.
    fs::remove_all(work_ / ".cache");
    WriteBytes(work_ / ".cache", "");
    const std::size_t sent = authority_->Records().size();
    const RunResult refused = Status();
    const std::string reason = c.reason + "; a pasta \"" + cache.string() + "\" não pôde ser criada: Not a directory";
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(refused.err, kLockFailure + reason + "\n");
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().back(), kLockFailure + reason);
    EXPECT_EQ(AnswerText(), "resposta anterior\r\n");
    EXPECT_EQ(authority_->Records().size(), sent);
    fs::remove(work_ / ".cache");
  }
  EXPECT_FALSE(fs::exists(temp_ / "sumiu"));
}

// Each run removes its return file's lock file, under the lock: however many
// return files were answered, no lock file is left behind.
TEST_F(SharedPlacesCliTest, RunsOnManyReturnFilesLeaveNoLockFiles) {
  Input({"01VERSAO"});
  const RunResult r = RunVelnorEach(300, "entrada.txt 11 resposta{}.txt", Environment());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::FileNames(OwnFolder()), std::vector<std::string>{});
  for (const int i : {0, 150, 299}) EXPECT_NE(ReadBytes(work_ / "ret" / ("resposta" + std::to_string(i) + ".txt")), "");
}

TEST_F(SharedPlacesCliTest, WithoutHomeNothingButTheLockFolderIsWrittenUnderTheTemporaryFolder) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const passwd* nobody = ::getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr);
  const fs::path home = nobody->pw_dir;
  if (fs::exists(home))
    GTEST_FAIL() << "nobody's home " << home << " exists here: the test needs it absent, as Debian leaves it";
  Settings({"[Configuracoes]", "Gravar Log=1"});
  Input({"01VERSAO"});
  ::chmod(temp_.path().c_str(), 01777);
  for (const fs::path& folder : {program_.path(), work_.path()}) test::GiveToNobody(folder);
  const RunResult r = RunVelnor("entrada.txt 11", Environment() + " " + test::kAsNobody +
                                                      " env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u "
                                                      "XDG_RUNTIME_DIR");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(AnswerText(), "");
  EXPECT_EQ(test::FileNames(temp_.path()), std::vector<std::string>{"velnor-65534"});
  struct stat info {};
  ASSERT_EQ(::stat((temp_ / "velnor-65534").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // The registry is left alone, and the log says why.
  EXPECT_FALSE(fs::exists(home));
  const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
  EXPECT_NE(log.find("Registro do usuário não gravado: a pasta \"" + (home / ".config").string() +
                     "\" não pôde ser criada: No such file or directory"),
            std::string::npos)
      << log;
}

// Whatever the input's encoding: the log copies the input as the operation
// read it, in Windows-1252, the CSC of its record "01", "13" or "14" starred.
TEST_F(SharedPlacesCliTest, TheCscIsNowhereInTheLogAndOnlyTheUserReadsIt) {
  const std::string csc = "CSC0SEGREDO0123456789ABCDEFGHIJKLMN";
  Settings({"[Configuracoes]", "Gravar Log=1"});
  const std::string cnpj = test::TestPki().cnpj;
  // The issuer's name holds accented letters before the CSC; so does the CSC id
  // of the other records.
  const test::SendLines send = test::ExampleBlock({.model = "65", .idCsc = "000001", .csc = csc}, cnpj);
  const std::string key = test::NoteKey(test::NoteFields{});
  struct Case {
    int code;
    std::string record;  // Windows-1252, without its line end
    int position;        // of the CSC
  };
  const Case cases[] = {
      {1, send.front(), 445},
      {2, test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, cnpj).At(68, "ÇÃ0001").At(74, csc).Bytes(), 74},
      {3, test::FixedWidthLine("14").At(3, key).At(51, "ÇÃ0001").At(57, csc).Bytes(), 57},
  };
  struct Encoding {
    const char* name;
    std::string mark;
    bool utf8;
  };
  const Encoding encodings[] = {
      {"Windows-1252", "", false}, {"UTF-8", "", true}, {"UTF-8 com BOM", "\xEF\xBB\xBF", true}};
  for (const Case& c : cases) {
    const std::string ansi = c.code == 1 ? test::SendFileText({send}) : c.record + "\r\n";
    std::string masked = c.record;
    masked.replace(c.position - 1, csc.size(), std::string(csc.size(), '*'));
    for (const Encoding& encoding : encodings) {
      SCOPED_TRACE(std::to_string(c.code) + ", " + encoding.name);
      fs::remove(program_ / "LOG_VELNOR.TXT");
      WriteBytes(work_ / "entrada.txt", encoding.mark + (encoding.utf8 ? text::AnsiToUtf8(ansi) : ansi));
      Run(c.code);
      const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
      EXPECT_EQ(log.find(csc.substr(csc.size() - 4)), std::string::npos) << log;
      EXPECT_NE(log.find("entrada.txt " + masked + "\r\n"), std::string::npos) << log;
      // Windows-1252 throughout: no UTF-8 sequence of the input's letters.
      EXPECT_EQ(log.find("\xC3\x87"), std::string::npos);
    }
  }
  EXPECT_EQ(Mode(program_ / "LOG_VELNOR.TXT"), 0600u);
}

TEST_F(SharedPlacesCliTest, TheHelloToTheAuthorityOffersTls12OrLaterWithEcdheAeadSuitesOnly) {
  test::ClientHelloRecorder recorder;
  WriteBytes(work_ / "NFeServicos.ini",
             authority_->ServicesIniWith("https://127.0.0.1:" + std::to_string(recorder.Port()) + "/"));
  for (const char* type : {"all", "TLSv1", "SSLv3"}) {
    SCOPED_TRACE(type);
    Settings({});
    std::string settings = ReadBytes(program_ / "VELNOR.INI");
    const std::string library = "SSLLib=OpenSSL\r\n";
    settings.replace(settings.find(library), library.size(), library + "SSLType=" + type + "\r\n");
    WriteBytes(program_ / "VELNOR.INI", settings);
    const RunResult r = Status();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
    ASSERT_FALSE(recorder.Hellos().empty());
    EXPECT_EQ(test::TlsPolicyFaults(recorder.Hellos().back()), std::vector<std::string>{});
  }
}

TEST_F(SharedPlacesCliTest, AnAuthorityAddressWithoutHttpsIsRefusedWithoutAConnection) {
  test::ClientHelloRecorder recorder;
  const std::string to = "http://127.0.0.1:" + std::to_string(recorder.Port()) + "/";
  WriteBytes(work_ / "NFeServicos.ini", authority_->ServicesIniWith(to));

  const RunResult status = Status();
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
  EXPECT_NE(AnswerText().find("Endereço do WebService sem HTTPS: " + to), std::string::npos) << AnswerText();

  WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.number = 611}, test::TestPki().cnpj)}));
  const RunResult send = RunVelnor("envio.txt 1", Environment());
  EXPECT_EQ(send.status, 0) << send.err;
  EXPECT_TRUE(AnswerText().starts_with("Erro envio da NF-e: [chNFe:")) << AnswerText();
  EXPECT_NE(AnswerText().find("Endereço do WebService sem HTTPS: " + to), std::string::npos) << AnswerText();
  EXPECT_EQ(recorder.Connections(), 0);
}

// An authority address that answers 307 towards an http:// address: neither
// back-end follows it, and nothing reaches the address in the clear.
TEST_F(SharedPlacesCliTest, ARedirectThatLeavesHttpsIsRefusedByBothBackEnds) {
  test::ClientHelloRecorder plain;
  const std::string clear = "http://127.0.0.1:" + std::to_string(plain.Port()) + "/ws/NFeStatusServico4";
  test::FakeHttpServer redirecting;
  redirecting.UseTls(test::TestPki().server_cert.string(), test::TestPki().server_key.string());
  redirecting.SetFallback([&](const test::RecordedRequest&) { return test::CannedResponse::Redirect(307, clear); });
  redirecting.Start();
  WriteBytes(work_ / "NFeServicos.ini", authority_->ServicesIniWith(redirecting.Url("/")));
  // The store back-end finds the company's certificate by its serial number.
  fs::create_directories(work_ / "data" / "velnor" / "certs");
  fs::copy_file(test::TestPki().company_pfx, work_ / "data" / "velnor" / "certs" / "empresa.pfx");
  const struct {
    const char* library;
    std::string refusal;
  } cases[] = {
      {"OpenSSL", "Erro HTTP: 307"},
      {"WinCrypt", "Redirecionamento para endereço sem HTTPS recusado: " + clear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    WriteBytes(program_ / "VELNOR.INI",
               text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + Folder("ret") + "\r\nArquivo_PFX=" +
                                test::TestPki().company_pfx.string() + "\r\nSenha_Arq_PFX=" + test::TestPki().password +
                                "\r\nUtilizaCertPadrao=S\r\nCertificado_Digital=" +
                                test::CertificateSerial(test::TestPki().company_cert) + "\r\nCertificado_Senha=" +
                                test::TestPki().password + "\r\n[SSL]\r\nSSLLib=" + c.library +
                                "\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n"));
    redirecting.ClearRequests();
    const RunResult r = Status();
    // The request went out and no status came back: unknown.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
    EXPECT_NE(AnswerText().find(c.refusal), std::string::npos) << AnswerText();
    EXPECT_EQ(redirecting.RequestCount(), 1u);
  }
  EXPECT_EQ(plain.Connections(), 0);
}

// A status answer is read by its elements' namespace, not their prefix, each
// at its place: the cStat child of the root; one that holds no status of the
// NF-e, or whose reason holds elements, is unreadable (exit status 1), never a
// status 0 answered with exit status 0.
TEST_F(SharedPlacesCliTest, AStatusAnswerIsReadByNamespaceNotByPrefix) {
  const std::string nfe = "http://www.portalfiscal.inf.br/nfe";
  const auto fields = [](const std::string& p) {
    return "<" + p + "tpAmb>2</" + p + "tpAmb><" + p + "verAplic>SP_NFE_PL</" + p + "verAplic><" + p +
           "cStat>107</" + p + "cStat><" + p + "xMotivo>Servi\xC3\xA7o em Opera\xC3\xA7\xC3\xA3o</" + p +
           "xMotivo><" + p + "cUF>35</" + p + "cUF><" + p + "dhRecbto>2026-12-13T10:00:00-03:00</" + p +
           "dhRecbto><" + p + "tMed>1</" + p + "tMed>";
  };
  const std::string unreadable = "999 - Retorno da SEFAZ ilegível: nenhum código de situação (cStat) da NF-e no retorno\r\n";
  const struct {
    const char* name;
    std::string document, answer;
    int status;
  } cases[] = {
      {"every element prefixed",
       "<n:retConsStatServ xmlns:n=\"" + nfe + "\" versao=\"4.00\">" + fields("n:") + "</n:retConsStatServ>",
       "107 - Serviço em Operação\r\n", 0},
      // Its children in no namespace, or in another: no status of the NF-e there.
      {"root alone prefixed",
       "<n:retConsStatServ xmlns:n=\"" + nfe + "\" versao=\"4.00\">" + fields("") + "</n:retConsStatServ>",
       unreadable, 1},
      {"children of another namespace",
       "<n:retConsStatServ xmlns:n=\"" + nfe + "\" xmlns:o=\"urn:outro\" versao=\"4.00\">" + fields("o:") +
           "</n:retConsStatServ>",
       unreadable, 1},
      {"root of another namespace",
       "<o:retConsStatServ xmlns:o=\"urn:outro\" versao=\"4.00\">" + fields("o:") + "</o:retConsStatServ>",
       unreadable, 1},
      {"root of another default namespace",
       "<retConsStatServ xmlns=\"urn:outro\" versao=\"4.00\">" + fields("") + "</retConsStatServ>", unreadable, 1},
      {"a cStat of another namespace alone",
       "<retConsStatServ xmlns=\"" + nfe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat xmlns=\"urn:outro\">107</cStat>"
       "<xMotivo>x</xMotivo></retConsStatServ>",
       unreadable, 1},
      {"a cStat of another namespace before the NF-e's",
       "<retConsStatServ xmlns=\"" + nfe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat xmlns=\"urn:outro\">107</cStat>"
       "<cStat>108</cStat><xMotivo>Servi\xC3\xA7o Paralisado Momentaneamente</xMotivo></retConsStatServ>",
       "108 - Serviço Paralisado Momentaneamente\r\n", 0},
      {"a cStat in another element before the root's",
       "<retConsStatServ xmlns=\"" + nfe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><obs><cStat>107</cStat></obs>"
       "<cStat>108</cStat><xMotivo>Paralisado</xMotivo></retConsStatServ>",
       "108 - Paralisado\r\n", 0},
      {"a reason holding elements",
       "<retConsStatServ xmlns=\"" + nfe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><xMotivo>a<cStat>107</cStat></xMotivo>"
       "<cStat>108</cStat></retConsStatServ>",
       "999 - Retorno da SEFAZ ilegível: o elemento xMotivo traz elementos onde se espera texto\r\n", 1},
  };
  test::FakeHttpServer server;
  server.UseTls(test::TestPki().server_cert.string(), test::TestPki().server_key.string());
  std::string document;
  server.SetFallback([&](const test::RecordedRequest&) {
    return test::CannedResponse::Text(
        200,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" +
            document + "</nfeResultMsg></soap:Body></soap:Envelope>",
        "application/soap+xml; charset=utf-8");
  });
  server.Start();
  WriteBytes(work_ / "NFeServicos.ini", authority_->ServicesIniWith(server.Url("/")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document = c.document;
    const RunResult r = Status();
    const std::string answer = AnswerText();
    EXPECT_FALSE(answer.starts_with("0 - ")) << answer;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(answer, c.answer);
  }
}

// The address table a user may put in the working folder is read only when it
// is a regular file of 4 MB at most; anything else is refused at once, with
// its name, before anything is sent.
TEST_F(SharedPlacesCliTest, AnAddressTableThatIsHugeOrNotAFileIsRefusedAtOnce) {
  const fs::path table = work_ / "NFeServicos.ini";
  const struct {
    const char* name;
    std::function<void()> plant;
    std::string refusal;
  } cases[] = {
      {"200 MB",
       [&] {
         WriteBytes(table, ReadBytes(authority_->ServicesIni()));
         fs::resize_file(table, std::uintmax_t{200} << 20);
       },
       "Arquivo de Parâmetro maior que 4 MB: NFeServicos.ini"},
      {"FIFO", [&] { ::mkfifo(table.c_str(), 0600); }, "Arquivo de Parâmetro não é um arquivo comum: NFeServicos.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(table);
    c.plant();
    const RunResult r = Status();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
    EXPECT_NE(AnswerText().find(c.refusal), std::string::npos) << AnswerText();
  }
  EXPECT_TRUE(authority_->Records().empty());
}

// A filed note in UTF-16 holding a DTD gets the DTD's refusal, as in UTF-8.
TEST_F(SharedPlacesCliTest, AFiledNoteWithADtdInUtf16IsRefusedForItsDtd) {
  const std::string key = test::NoteKey(test::NoteFields{});
  const fs::path shelf = work_ / "notas" / ("20" + key.substr(2, 4)) / "NFe";
  fs::create_directories(shelf);
  const std::string note = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE nfeProc [<!ENTITY x \"y\">]>"
                           "<nfeProc><NFe>&x;</NFe></nfeProc>";
  std::string utf16 = "\xFF\xFE";
  for (const char c : note) utf16 += std::string{c, '\0'};
  WriteBytes(shelf / (key + "-ProcNFE.xml"), utf16);
  Input({test::FixedWidthLine("14").At(3, key).At(47, "4NN2")});
  const RunResult r = RunVelnor("entrada.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(AnswerText().find("XML da NF-e ilegível: documento com DTD (<!DOCTYPE) não é aceito"), std::string::npos)
      << AnswerText();
}

}  // namespace
}  // namespace velnor
