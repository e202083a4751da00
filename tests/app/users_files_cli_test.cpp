// What the program leaves alone in the folders it writes, which others may
// write too: files of the user's that look like backups or temporary files
// survive every operation, and a link another user plants at a name the
// program writes is replaced, never written through.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/temporary_files.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/support/access_key_digit.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/ended_process.h"
#include "tests/support/example_send_input.h"
#include "tests/support/second_user.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kUsers = "do usuário\r\n";

// The key of note number `number` of the same series, issuer, month and code
// as `key`, with its check digit.
std::string KeyOfNumber(std::string key, int number) {
  const std::string digits = std::to_string(number);
  key.replace(25, 9, std::string(9 - digits.size(), '0') + digits);
  return test::WithCheckDigit(std::string_view(key).substr(0, 43));
}

// The authority keeps its own clock: the example notes are issued today.
class UsersFilesCliTest : public test::AuthorityOperationsTest {
 protected:
  UsersFilesCliTest() {
    authority_ = std::make_unique<test::FakeAuthority>();
    WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Configuracoes]", "Gravar Log=1"});
  }

  // Sends note `number`; the return file's lines.
  std::vector<std::string> Send(int number) {
    WriteBytes(work_ / "envio.txt",
               test::SendFileText({test::ExampleBlock({.number = number}, test::TestPki().cnpj)}));
    const RunResult r = RunVelnor("envio.txt 1");
    EXPECT_EQ(r.status, 0) << r.err;
    return test::CrLfLines(AnswerText());
  }
  // The company's certificate where the second user reads it.
  void CertificateTheSecondUserReads() {
    fs::copy_file(test::TestPki().company_pfx, work_ / "empresa.pfx");
    std::string settings = ReadBytes(program_ / "VELNOR.INI");
    const std::string pfx = test::TestPki().company_pfx.string();
    settings.replace(settings.find(pfx), pfx.size(), (work_ / "empresa.pfx").string());
    WriteBytes(program_ / "VELNOR.INI", settings);
  }
  // The files a run as root is given are root's own: another user's, in a
  // folder others may write, are not read.
  void GiveInputsToRoot() {
    for (const char* name : {"envio.txt", "NFeServicos.ini", "empresa.pfx"}) {
      if (fs::exists(work_ / name)) {
        ASSERT_EQ(::chown((work_ / name).c_str(), 0, 0), 0);
      }
    }
  }
  // The working folder's copy of the note of `key`, where the send writes it.
  fs::path WorkingCopy(const std::string& key) const {
    for (const auto& entry : fs::recursive_directory_iterator(work_ / "xml"))
      if (entry.path().filename() == key + "-nfe.xml") return entry.path();
    ADD_FAILURE() << "no working copy of " << key;
    return {};
  }
};

// Names a user's files have: backups, editors' and office suites' leftovers,
// and names earlier versions of the program took for their own.
std::vector<std::string> OrdinaryNames() {
  const std::string ended = std::to_string(test::EndedProcess());
  return {"contrato.copia-99999",
          ".planilha.backup",
          ".orcamento.xlsx.2024.final1",
          "nota.xml.copia-" + ended,
          ".recibo.txt." + ended + ".AbCdEf",
          ".3510-nfe.xml.fgQxUR",
          ".bashrc",
          ".nota.xml.swp",
          "~$planilha.xlsx",
          ".~lock.notas.ods#",
          "recibo.txt.bak",
          "recibo.txt~",
          ".velnor-tmp",
          ".velnor-tmp-" + ended + "-abc",
          "velnor-tmp-" + ended + "-AbCdEf"};
}

TEST_F(UsersFilesCliTest, OrdinaryFilesInEveryFolderSurviveEveryOperation) {
  const std::vector<std::string> first = Send(801);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(first[1], "100");
  const std::string key = first[0], nProt = first[2], cnpj = test::TestPki().cnpj;

  // Two days old, in every folder under the program's and the working folder.
  const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
  std::vector<fs::path> folders{program_.path(), work_.path()};
  for (const fs::path& top : {program_.path(), work_.path()})
    for (const auto& entry : fs::recursive_directory_iterator(top))
      // The authorities' roots are the installer's, not a folder the program writes.
      if (entry.is_directory() && !entry.is_symlink() && entry.path().filename() != "ICP-Brasil")
        folders.push_back(entry.path());
  std::vector<fs::path> planted;
  for (const fs::path& folder : folders) {
    for (const std::string& name : OrdinaryNames()) {
      WriteBytes(folder / name, kUsers);
      fs::last_write_time(folder / name, twoDaysAgo);
      planted.push_back(folder / name);
    }
  }

  const std::string today = test::BrasiliaToday();
  struct Operation {
    int code;
    std::vector<std::string> input;
  };
  const std::vector<Operation> operations{
      {2, {FixedWidthLine("13").At(3, key).At(47, "SP").At(49, cnpj)}},
      {3, {FixedWidthLine("14").At(3, key).At(47, "4NN2")}},
      {7, {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, today).At(189, cnpj),
           FixedWidthLine("41").At(3, "Peso bruto: 12 kg")}},
      {8, {FixedWidthLine("42").At(3, key).At(47, "01").At(50, "4")}},
      {5, {FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP").At(64, "Pedido cancelado pelo cliente")
               .At(448, cnpj)}},
      {6, {FixedWidthLine("16").At(3, cnpj).At(17, today.substr(8, 2) + "SP55").At(23, "1").At(26, "900")
               .At(35, "901").At(44, "Numeros pulados pelo sistema")}},
      {9, {}},
      {11, {"01VERSAO"}},
      {12, {"01"}},
      {21, {"01CEP01310100"}},
      {22, {"01LOGRADOUROSão Paulo", "03LOGRADOUROAugusta", "04LOGRADOUROSP"}},
      {31, {FixedWidthLine("42").At(3, cnpj).At(17, key).At(61, "91").At(63, "0")}},
  };
  const auto missing = [&] {
    std::vector<std::string> gone;
    for (const fs::path& path : planted)
      if (ReadBytes(path) != kUsers) gone.push_back(path.string());
    return gone;
  };
  EXPECT_EQ(Send(802).at(1), "100");
  EXPECT_EQ(missing(), std::vector<std::string>{}) << "after code 1";
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.code);
    Input(operation.input);
    // The postal-code service is out of reach at once.
    const RunResult r = operation.code == 9 ? RunVelnor("SP 9")
                                            : RunVelnor("entrada.txt " + std::to_string(operation.code),
                                                        "http_proxy=http://127.0.0.1:9 QT_QPA_PLATFORM=offscreen");
    EXPECT_NE(r.status, 2) << r.err;
    EXPECT_EQ(missing(), std::vector<std::string>{});
  }
  // The program's own temporary files are gone with their runs.
  for (const fs::path& top : {program_.path(), work_.path()})
    for (const auto& entry : fs::recursive_directory_iterator(top))
      EXPECT_LT(TemporaryFileWriter(entry.path().filename().string()), 0) << entry.path();
}

// Another user with write access to the shared folders plants links while a
// send waits for a slow authority: at the return file, at the journal and at
// the next note's working copy. Nothing is written through them.
TEST_F(UsersFilesCliTest, LinksPlantedDuringASlowExchangeAreReplacedNeverFollowed) {
  const std::vector<std::string> first = Send(811);
  ASSERT_EQ(first.size(), 4u);
  const std::string key = KeyOfNumber(first[0], 812);
  const fs::path working = WorkingCopy(first[0]).parent_path() / (key + "-nfe.xml");

  test::TempDir elsewhere;
  const fs::path victims[] = {elsewhere / "segredo-recibo.txt", elsewhere / "segredo-diario.txt",
                              elsewhere / "segredo-nota.xml"};
  for (const fs::path& victim : victims) {
    WriteBytes(victim, "segredo\r\n");
    ::chmod(victim.c_str(), 0600);
  }
  // As root, the links are another user's, as they would be.
  const auto plant = [](const fs::path& at, const fs::path& victim) {
    std::error_code ignored;
    fs::remove(at, ignored);
    fs::create_symlink(victim, at);
    if (::geteuid() == 0) {
      ASSERT_EQ(::lchown(at.c_str(), 65534, 65534), 0);
    }
  };
  plant(program_ / "retorno.txt", victims[1]);
  plant(working, victims[2]);

  authority_->Control("delay 3000");
  const int connections = authority_->Connections();
  WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.number = 812}, test::TestPki().cnpj)}));
  std::future<RunResult> run = std::async(std::launch::async, [&] { return RunVelnor("envio.txt 1"); });
  // Once the run waits for the authority, its earlier answer is gone.
  while (authority_->Connections() == connections &&
         run.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
  }
  plant(Answer(), victims[0]);
  plant(program_ / "retorno.txt", victims[1]);
  const RunResult r = run.get();
  authority_->Control("delay 0");

  EXPECT_EQ(r.status, 0) << r.err;
  for (const fs::path& victim : victims) EXPECT_EQ(ReadBytes(victim), "segredo\r\n") << victim;
  for (const fs::path& name : {Answer(), program_ / "retorno.txt", working}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
  }
  const std::vector<std::string> answer = test::CrLfLines(AnswerText());
  ASSERT_EQ(answer.size(), 4u) << AnswerText();
  EXPECT_EQ(answer[0], key);
  EXPECT_EQ(answer[1], "100");
  EXPECT_NE(Journal().back().find("Transmissão Finalizada"), std::string::npos);
}

// Another user plants a forged answer at the return file's name while the
// run waits for the authority, in a shared return folder with or without the
// sticky bit. The run replaces it with its own answer, or, where it cannot
// (sticky, the run not root), ends with exit status 2 and says why on stderr:
// never 0 or 1 with another hand's answer in place.
TEST_F(UsersFilesCliTest, AReturnFilePlantedDuringTheExchangeIsReplacedOrTheRunEndsWith2) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  CertificateTheSecondUserReads();
  constexpr const char* kForged = "107 - FORJADO\r\n";
  const struct {
    const char* name;
    bool asNobody;
    mode_t folder;
    std::string operation;
    int status;
  } cases[] = {
      {"status as root, 1777", false, 01777, "SP 9", 0},
      {"status as nobody, 0777", true, 0777, "SP 9", 0},
      {"status as nobody, 1777", true, 01777, "SP 9", 2},
      {"send as nobody, 1777", true, 01777, "envio.txt 1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.number = 831}, test::TestPki().cnpj)}));
    test::GiveToNobody(program_.path());
    test::GiveToNobody(work_.path());
    if (!c.asNobody) GiveInputsToRoot();
    const fs::path shared = work_ / "ret";
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder), 0);
    fs::remove(Answer());

    authority_->Control("delay 2000");
    const int connections = authority_->Connections();
    std::future<RunResult> run = std::async(std::launch::async, [&] {
      return RunVelnor(c.operation, c.asNobody ? test::kAsNobody : "");
    });
    while (authority_->Connections() == connections &&
           run.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
    }
    // The other user: root for a run as nobody, nobody for a run as root.
    WriteBytes(Answer(), kForged);
    if (!c.asNobody) {
      ASSERT_EQ(::chown(Answer().c_str(), test::kNobody, test::kNobody), 0);
    }
    const RunResult r = run.get();
    authority_->Control("delay 0");

    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("Operation not permitted"), std::string::npos) << r.err;
      EXPECT_EQ(AnswerText(), kForged);
    } else {
      EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
      struct stat info {};
      ASSERT_EQ(::lstat(Answer().c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, c.asNobody ? test::kNobody : 0u);
    }
  }
}

// Another user of a shared program folder makes the log and the journal
// first, writable by all, or puts there hard links to a file of theirs: no
// line of the run goes into their files. The run makes its own in their
// place, or, where it cannot (a folder with the sticky bit, the run not root),
// writes no line into them and says why on stderr: the send, which keeps the
// journal, then does nothing (exit status 2); the status query goes on
// without its log line (exit status 1).
TEST_F(UsersFilesCliTest, ALogOrJournalAnotherUserMadeFirstReceivesNoLineOfTheRun) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  CertificateTheSecondUserReads();
  const fs::path names[] = {program_ / "LOG_VELNOR.TXT", program_ / "retorno.txt"};
  const auto refusal = [](const fs::path& file) {
    return "O arquivo \"" + file.string() + "\" é de outro usuário e não pôde ser substituído: Operation not permitted";
  };
  const struct {
    const char* name;
    bool hardLink, asNobody;
    mode_t folder;
    std::string operation;
    int status;
    bool replaced;
    std::string err;
  } cases[] = {
      {"made first, send as root, 0777", false, false, 0777, "envio.txt 1", 0, true, ""},
      {"made first, send as root, 1777", false, false, 01777, "envio.txt 1", 0, true, ""},
      {"made first, send as nobody, 0777", false, true, 0777, "envio.txt 1", 0, true, ""},
      {"made first, send as nobody, 1777", false, true, 01777, "envio.txt 1", 2, false, refusal(names[1])},
      {"made first, status as nobody, 1777", false, true, 01777, "SP 9", 1, false,
       "O log não pôde ser gravado: " + refusal(names[0])},
      {"hard links, send as root, 0777", true, false, 0777, "envio.txt 1", 0, true, ""},
      {"hard links, send as root, 1777", true, false, 01777, "envio.txt 1", 0, true, ""},
  };
  int number = 840;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(work_ / "envio.txt",
               test::SendFileText({test::ExampleBlock({.number = ++number}, test::TestPki().cnpj)}));
    for (const fs::path& name : names) fs::remove(name);
    test::GiveToNobody(program_.path());
    test::GiveToNobody(work_.path());
    if (!c.asNobody) GiveInputsToRoot();
    ASSERT_EQ(::chown(program_.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(program_.path().c_str(), c.folder), 0);
    // The other user: root for a run as nobody, nobody for a run as root.
    const uid_t other = c.asNobody ? 0 : test::kNobody;
    std::vector<int> held;
    for (const fs::path& name : names) {
      const fs::path theirs = c.hardLink ? name.parent_path() / ("meu-" + name.filename().string()) : name;
      WriteBytes(theirs, "do outro\r\n");
      ASSERT_EQ(::chown(theirs.c_str(), other, other), 0);
      ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
      if (c.hardLink) fs::create_hard_link(theirs, name);
      held.push_back(::open(theirs.c_str(), O_RDONLY | O_CLOEXEC));
    }

    const RunResult r = RunVelnor(c.operation, c.asNobody ? test::kAsNobody : "");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    for (std::size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(test::ReadOpenFile(held[i]), "do outro\r\n");
      struct stat theirs {}, at {};
      ::fstat(held[i], &theirs);
      ::close(held[i]);
      ASSERT_EQ(::lstat(names[i].c_str(), &at), 0);
      EXPECT_EQ(at.st_ino != theirs.st_ino, c.replaced);
      if (c.replaced) {
        EXPECT_EQ(at.st_uid, c.asNobody ? test::kNobody : 0u);
        EXPECT_EQ(at.st_nlink, 1u);
      }
    }
    if (c.replaced) {
      EXPECT_NE(ReadBytes(names[0]).find(": Envio de Nota envio.txt"), std::string::npos);
      EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
    }
  }
}

// Another user plants a link to a file only the run's user reads at the
// return file's name, again and again, while runs answer there: its text
// never reaches the log or the journal.
TEST_F(UsersFilesCliTest, ALinkPlantedAtTheReturnFileDuringRunsNeverBringsItsTargetIntoTheLogOrJournal) {
  test::TempDir elsewhere;
  const fs::path secret = elsewhere / "segredo.txt";
  WriteBytes(secret, "Senha_Arq_PFX=1234\r\n");
  ::chmod(secret.c_str(), 0600);
  Input({"01VERSAO"});
  int number = 860;
  for (const mode_t folder : {mode_t{0777}, mode_t{01777}}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(::chmod((work_ / "ret").c_str(), folder), 0);
    std::atomic<bool> stop{false};
    std::thread planter([&] {
      while (!stop) {
        std::error_code ignored;
        fs::remove(Answer(), ignored);
        fs::create_symlink(secret, Answer(), ignored);
        if (::geteuid() == 0) ::lchown(Answer().c_str(), test::kNobody, test::kNobody);
      }
    });
    for (int run = 0; run < 2; ++run) {
      WriteBytes(work_ / "envio.txt",
                 test::SendFileText({test::ExampleBlock({.number = ++number}, test::TestPki().cnpj)}));
      for (const char* operation : {"envio.txt 1", "SP 9", "entrada.txt 11"}) RunVelnor(operation);
    }
    stop = true;
    planter.join();
  }
  EXPECT_EQ(ReadBytes(secret), "Senha_Arq_PFX=1234\r\n");
  EXPECT_NE(ReadBytes(program_ / "LOG_VELNOR.TXT").find("Consulta Status"), std::string::npos);
  EXPECT_EQ(ReadBytes(program_ / "LOG_VELNOR.TXT").find("Senha_Arq_PFX"), std::string::npos);
  EXPECT_EQ(ReadBytes(program_ / "retorno.txt").find("Senha_Arq_PFX"), std::string::npos);
}

// A run killed in the same second as the next one started leaves a temporary
// file the next run's clean-up removes; one of a run still alive stays.
TEST_F(UsersFilesCliTest, ATemporaryOfARunKilledInTheSameSecondIsRemovedByTheNext) {
  const fs::path killed = work_ / "ret" / (".velnor-tmp-" + std::to_string(test::EndedProcess()) + "-MoRtO1");
  const fs::path alive = work_ / "ret" / (".velnor-tmp-" + std::to_string(::getpid()) + "-ViVo01");
  Input({"01VERSAO"});
  // Early in a second, so that the run starts in the same one.
  timespec now{};
  do {
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_nsec > 300000000) std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000 - now.tv_nsec));
    ::clock_gettime(CLOCK_REALTIME, &now);
  } while (now.tv_nsec > 300000000);
  WriteBytes(killed, "");
  WriteBytes(alive, "");
  const RunResult r = Run(11);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(alive));
}

}  // namespace
}  // namespace velnor
