// The built program sending notes against the fake authority while a folder it
// writes is full (a small tmpfs filled to a few free pages, swept over the
// points where its writes fail), then run again once space is freed; and run
// with a program folder it may not write. Mounting needs the superuser: these
// tests skip without it.

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/ended_process.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kAuthorised = "Autorizado o uso da NF-e";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// One note's lines in the return file.
struct Group {
  std::string key, status, protocol;
  bool failure = false;
};

// The return file as groups of four lines (key, status, protocol, reason) or
// two (the failure shape); nullopt, with the reason, when it holds anything else.
std::optional<std::vector<Group>> Groups(const std::string& text, std::string& why) {
  static const std::regex key(R"(\d{44})"), status(R"(\d{3})"), protocol(R"(\d{15})");
  if (!text.empty() && !text.ends_with("\r\n")) {
    why = "a última linha não termina com CR LF";
    return std::nullopt;
  }
  const std::vector<std::string> lines = Lines(text);
  std::vector<Group> groups;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& first = lines[at];
    if (first.starts_with("Erro envio da NF-e: [chNFe:") && first.ends_with("]") && at + 1 < lines.size() &&
        !lines[at + 1].empty()) {
      groups.push_back({first.substr(27, 44), "", "", true});
      at += 2;
    } else if (std::regex_match(first, key) && at + 3 < lines.size() && std::regex_match(lines[at + 1], status) &&
               (lines[at + 2].empty() || std::regex_match(lines[at + 2], protocol)) && !lines[at + 3].empty()) {
      groups.push_back({first, lines[at + 1], lines[at + 2], false});
      at += 4;
    } else {
      why = "linha " + std::to_string(at + 1) + " fora de grupo: '" + first + "'";
      return std::nullopt;
    }
  }
  return groups;
}

// Every journal line begins with a date and ends with CR LF.
std::string JournalFault(const std::string& journal) {
  static const std::regex stamped(R"(\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?: .*)");
  if (!journal.empty() && !journal.ends_with("\r\n")) return "a última linha não termina com CR LF";
  for (const std::string& line : Lines(journal))
    if (!std::regex_match(line, stamped)) return "linha sem data: '" + line + "'";
  return "";
}

// Files the program writes before renaming them, left behind.
std::vector<std::string> Temporaries(const fs::path& folder) {
  static const std::regex temporary(R"(^\.velnor-tmp-\d+-[A-Za-z0-9]{6}$)");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (std::regex_search(entry.path().filename().string(), temporary)) found.push_back(entry.path().string());
  return found;
}

class WriteFailuresTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  enum class Place { Xml, Archive, Return, Program };

  WriteFailuresTest() {
    InstallSchemasAndTestCa();
    fs::copy_file(authority_.ServicesIni(), work_ / "NFeServicos.ini");
  }

  // Puts the folder of `place` on a tmpfs of `pages` pages (the program folder
  // with the program in it); false when it cannot be mounted.
  bool OnSmallDisk(Place place, std::size_t pages) {
    place_ = place;
    if (place == Place::Program) {
      // The program and its libraries take their pages too.
      const fs::path build = fs::path(VELNOR_EXECUTABLE).parent_path();
      std::size_t program = fs::file_size(VELNOR_EXECUTABLE) / 4096 + 16;
      for (const char* library : test::kProgramLibraries) program += fs::file_size(build / library) / 4096 + 1;
      disk_.emplace(program_.path(), program + pages);
      if (!disk_->Mounted()) return false;
      fs::copy_file(VELNOR_EXECUTABLE, program_ / "velnor");
      for (const char* library : test::kProgramLibraries) fs::copy_file(build / library, program_ / library);
      InstallSchemasAndTestCa();
    } else {
      disk_.emplace(work_ / "disco", pages);
      if (!disk_->Mounted()) return false;
    }
    for (const Place p : {Place::Xml, Place::Archive, Place::Return}) fs::create_directories(Folder(p));
    return true;
  }

  fs::path Folder(Place p) const {
    static const std::map<Place, std::string> names{{Place::Xml, "xml"}, {Place::Archive, "notas"},
                                                    {Place::Return, "ret"}};
    return (p == place_ && p != Place::Program ? work_ / "disco" : work_.path()) / names.at(p);
  }

  // "VELNOR.INI": the three folders, the company's PFX file, layout 4.00, then `more`.
  void Settings(bool synchronous = true, const std::string& more = "") {
    const auto& pki = test::TestPki();
    const std::string text =
        "[Diretórios]\r\nRecibo=" + Folder(Place::Return).string() + "/\r\nXml=" + Folder(Place::Xml).string() +
        "/\r\nXml_Notas=" + Folder(Place::Archive).string() + "/\r\nArquivo_PFX=" + pki.company_pfx.string() +
        "\r\nSenha_Arq_PFX=" + pki.password +
        "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\nModo Sincrono NF-e=" +
        (synchronous ? "1" : "0") + "\r\nTimeOut=3000\r\nAguardarConsultaRet=50\r\n[Mensagens]\r\nMostraErros=F\r\n" +
        more;
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  // An input of `count` notes of the example's block 2, numbered from `first`.
  void Input(int first, int count) {
    std::vector<test::SendLines> notes;
    for (int number = first; number < first + count; ++number) {
      test::SendLines lines = ExampleBlock(test::ExampleNote{.block = 2, .number = number}, test::TestPki().cnpj);
      for (std::string& line : lines)
        if (line.starts_with("02")) test::PutField(line, 531, "N");
      notes.push_back(lines);
    }
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
  }

  fs::path Answer() const { return Folder(Place::Return) / "recibo.txt"; }
  fs::path Journal() const { return program_ / "retorno.txt"; }
  fs::path Filed(const std::string& key) const {
    return Folder(Place::Archive) / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  }

  // The keys of the notes the authority received for authorisation since
  // request `from`: the first request of a key authorises it.
  std::set<std::string> KeysSent(std::size_t from) const {
    static const std::regex id(R"(Id="NFe(\d{44})\")");
    std::set<std::string> keys;
    const std::vector<test::AuthorityRecord> records = authority_.Records();
    for (std::size_t i = from; i < records.size(); ++i) {
      if (records[i].service != "autorizacao") continue;
      const std::string body = ReadBytes(authority_.RecordFolder() / (records[i].sequence + "-autorizacao.xml"));
      for (std::sregex_iterator m(body.begin(), body.end(), id), end; m != end; ++m) keys.insert((*m)[1].str());
    }
    return keys;
  }

  // Sends `count` fresh notes with the disk as it is, then again with space
  // freed, and checks both runs; `journalLines` is what a whole first run adds.
  void SendThenSendAgain(int first, int count, std::size_t journalLines = 0) {
    Input(first, count);
    const std::size_t before = authority_.Records().size();
    const std::size_t journalBefore = Lines(ReadBytes(Journal())).size();
    const RunResult r1 = RunVelnor("envio.txt 1");
    const std::string t1 = text::AnsiToUtf8(ReadBytes(Answer()));
    const std::set<std::string> authorised = KeysSent(before);
    const std::string journal1 = text::AnsiToUtf8(ReadBytes(Journal()));
    disk_->FreeAll();

    std::string why;
    const std::optional<std::vector<Group>> g1 = Groups(t1, why);
    ASSERT_TRUE(g1) << why << "\n" << t1 << r1.err;
    EXPECT_EQ(JournalFault(journal1), "") << journal1;
    std::map<std::string, std::string> reported;  // key -> protocol of the first run
    for (const Group& g : *g1) {
      if (g.failure) continue;
      EXPECT_EQ(g.status, "100") << g.key;
      EXPECT_TRUE(authorised.count(g.key)) << g.key;
      reported[g.key] = g.protocol;
    }
    // Exit status 0: every note has its lines, every authorised one as 100.
    if (r1.status == 0) {
      EXPECT_EQ(g1->size(), static_cast<std::size_t>(count)) << t1 << r1.err;
      for (const std::string& key : authorised) EXPECT_TRUE(reported.count(key)) << key << "\n" << t1 << r1.err;
    }
    if (journalLines > 0 && Lines(journal1).size() < journalBefore + journalLines) {
      EXPECT_EQ(r1.status, 1) << r1.err;
      const std::string told = "Não foi possível gravar o arquivo \"" + Journal().string() + "\"";
      EXPECT_EQ(std::count(r1.err.begin(), r1.err.end(), '\n'), 1) << r1.err;
      EXPECT_TRUE(r1.err.starts_with(told)) << r1.err;
    }

    const RunResult r2 = RunVelnor("envio.txt 1");
    EXPECT_EQ(r2.status, 0) << r2.err;
    const std::string t2 = text::AnsiToUtf8(ReadBytes(Answer()));
    const std::optional<std::vector<Group>> g2 = Groups(t2, why);
    ASSERT_TRUE(g2) << why << "\n" << t2;
    ASSERT_EQ(g2->size(), static_cast<std::size_t>(count)) << t2 << r2.err;
    for (const Group& g : *g2) {
      EXPECT_EQ(g.status, "100") << g.key << "\n" << t2 << r2.err;
      // Reported once authorised, it keeps its protocol: the note was not authorised again.
      if (reported.count(g.key)) {
        EXPECT_EQ(g.protocol, reported[g.key]) << g.key;
      }
      const std::string filed = ReadBytes(Filed(g.key));
      EXPECT_TRUE(filed.find("<nfeProc") != std::string::npos &&
                  filed.find("<chNFe>" + g.key + "</chNFe>") != std::string::npos &&
                  filed.find("<nProt>" + g.protocol + "</nProt>") != std::string::npos)
          << g.key << "\n" << filed.substr(0, 300);
    }
    EXPECT_EQ(JournalFault(text::AnsiToUtf8(ReadBytes(Journal()))), "");
    EXPECT_EQ(Temporaries(work_.path()), std::vector<std::string>{});
    EXPECT_EQ(Temporaries(program_.path()), std::vector<std::string>{});
  }

  // Pages the folder's disk had used after an unhindered send of `count` notes.
  std::size_t PagesOfOneSend(int first, int count) {
    const std::size_t free = disk_->FreePages();
    Input(first, count);
    EXPECT_EQ(RunVelnor("envio.txt 1").status, 0);
    return free - disk_->FreePages();
  }

  // The folder of `place` full at every point of a send of two notes: from no
  // free page to past what a send leaves and its temporary files take.
  void SweepFreePages(Place place, int base, bool synchronous = true) {
    if (!OnSmallDisk(place, 4096)) GTEST_FAIL() << test::kRootNeeded << "to mount a small tmpfs: " << disk_->Error();
    Settings(synchronous);
    const std::size_t pages = PagesOfOneSend(base, 2) + 4;
    for (std::size_t free = 0; free <= pages; ++free) {
      SCOPED_TRACE("páginas livres: " + std::to_string(free));
      disk_->LeaveFree(free);
      SendThenSendAgain(base + 10 + 2 * static_cast<int>(free), 2);
      if (HasFatalFailure()) return;
    }
  }

  test::FakeAuthority authority_;
  Place place_ = Place::Xml;
  std::optional<test::ScopedTmpfs> disk_;
};

#define FAIL_WITHOUT_SMALL_DISK(place, pages)                                        \
  if (!OnSmallDisk(place, pages)) GTEST_FAIL() << test::kRootNeeded << "to mount a small tmpfs: " << disk_->Error()

// The working folder: before the signature, between the send and the answer's
// files, at the authorised document.
TEST_F(WriteFailuresTest, AFullWorkingFolderLosesNoNoteSentSynchronously) { SweepFreePages(Place::Xml, 1000); }

TEST_F(WriteFailuresTest, AFullWorkingFolderLosesNoNoteSentWithReceipt) { SweepFreePages(Place::Xml, 2000, false); }

TEST_F(WriteFailuresTest, AFullArchiveLosesNoAuthorisedNote) { SweepFreePages(Place::Archive, 3000); }

// The journal's last page holds `room` bytes more, and no page is free: each of
// its lines in turn is the one that does not fit.
TEST_F(WriteFailuresTest, AFullJournalCutsNoLineAndStopsNoNote) {
  FAIL_WITHOUT_SMALL_DISK(Place::Program, 256);
  Settings();
  for (std::size_t room = 0; room <= 160; room += 10) {
    SCOPED_TRACE("bytes livres no diário: " + std::to_string(room));
    // Whole lines up to the room left in the journal's last page.
    std::string journal;
    while (journal.size() < 4096 - room) {
      const std::size_t left = 4096 - room - journal.size();
      const std::size_t length = left >= 200 ? 100 : left;
      journal += "01/01/2020 00:00:01: " + std::string(length - 23, 'x') + "\r\n";
    }
    WriteBytes(Journal(), journal);
    disk_->LeaveFree(0);
    SendThenSendAgain(4000 + 2 * static_cast<int>(room), 2, 3);
    if (HasFatalFailure()) return;
  }
}

// One free page holds some forty notes' lines: the note whose lines do not fit
// leaves none, and the run stops there.
TEST_F(WriteFailuresTest, AFullReturnFolderLeavesWholeNotesOnly) {
  FAIL_WITHOUT_SMALL_DISK(Place::Return, 64);
  Settings();
  disk_->LeaveFree(1);
  SendThenSendAgain(5000, 45);
  const std::vector<std::string> lines = Lines(ReadBytes(Answer()));
  EXPECT_EQ(lines.size(), 4u * 45);
}

// A temporary file a killed or failed run left is removed by the next run of
// its folder; one of a run still alive stays.
TEST_F(WriteFailuresTest, TemporaryFilesOfEndedRunsAreRemoved) {
  for (const Place p : {Place::Xml, Place::Archive, Place::Return}) fs::create_directories(Folder(p));
  Settings();
  const std::string ended = std::to_string(test::EndedProcess());
  const std::string alive = std::to_string(::getpid());
  const fs::path month = Folder(Place::Archive) / ("20" + test::BrasiliaToday().substr(8, 2) +
                                                   test::BrasiliaToday().substr(3, 2)) / "NFe";
  fs::create_directories(month);
  const std::vector<fs::path> stale{Folder(Place::Xml) / (".velnor-tmp-" + ended + "-fgQxUR"),
                                    Folder(Place::Xml) / "NFe" / (".velnor-tmp-" + ended + "-AbCdEf"),
                                    month / (".velnor-tmp-" + ended + "-c0p1a0"),
                                    Folder(Place::Return) / (".velnor-tmp-" + ended + "-x1y2z3")};
  const fs::path running = Folder(Place::Xml) / (".velnor-tmp-" + alive + "-fgQxUS");
  fs::create_directories(Folder(Place::Xml) / "NFe");
  for (const fs::path& path : stale) WriteBytes(path, "");
  WriteBytes(running, "");
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::path& path : stale) fs::last_write_time(path, hourAgo);
  fs::last_write_time(running, hourAgo);

  Input(6000, 1);
  const RunResult r = RunVelnor("envio.txt 1");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const fs::path& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(running));
}

// The archive held the bare signed note (an earlier version filed the copy that
// lost its protocol): the next send of it files the authorised document.
TEST_F(WriteFailuresTest, ANoteFiledWithoutItsProtocolIsFiledAgainWithIt) {
  for (const Place p : {Place::Xml, Place::Archive, Place::Return}) fs::create_directories(Folder(p));
  Settings(true, "[Configuracoes]\r\nGravar Log=1\r\n");
  Input(8000, 1);
  ASSERT_EQ(RunVelnor("envio.txt 1").status, 0);
  const std::vector<std::string> first = Lines(text::AnsiToUtf8(ReadBytes(Answer())));
  ASSERT_EQ(first.size(), 4u);
  const std::string proc = ReadBytes(Filed(first[0]));
  const std::size_t start = proc.find("<NFe "), end = proc.find("</NFe>");
  ASSERT_NE(end, std::string::npos) << proc;
  WriteBytes(Filed(first[0]), proc.substr(0, proc.find("<nfeProc")) + proc.substr(start, end + 6 - start));

  const RunResult r = RunVelnor("envio.txt 1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(text::AnsiToUtf8(ReadBytes(Answer()))), first);
  EXPECT_EQ(ReadBytes(Filed(first[0])), proc);
  EXPECT_EQ(test::SchemaErrors(proc, test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
            std::vector<std::string>{});
  const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
  EXPECT_NE(log.find("Documento arquivado " + Filed(first[0]).string() + " substituído pelo da nota autorizada"),
            std::string::npos)
      << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

// A program folder the run may not write: nothing is sent, no line is written,
// no earlier answer stays, stderr names the journal and the reason, exit 2.
TEST_F(WriteFailuresTest, AProgramFolderThatCannotBeWrittenWritesNothing) {
  for (const Place p : {Place::Xml, Place::Archive, Place::Return}) fs::create_directories(Folder(p));
  Settings();
  Input(7000, 1);
  WriteBytes(work_ / "consulta.txt", "13" + std::string(44, '3') + "SP" + test::TestPki().cnpj + "1N\r\n");
  // As another user: the folders it must write are open to all.
  for (const fs::path& folder : {work_.path(), work_ / "config", Folder(Place::Xml), Folder(Place::Archive),
                                 Folder(Place::Return)})
    fs::permissions(folder, fs::perms::all);
  fs::permissions(program_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);

  struct Case {
    const char* how;
    std::string reason;
  };
  for (const Case& c : {Case{"pasta de outro usuário", "Permission denied"},
                        Case{"montagem somente leitura", "Read-only file system"}}) {
    SCOPED_TRACE(c.how);
    const bool bound = std::string(c.how).starts_with("montagem");
    if (bound && (::mount(program_.path().c_str(), program_.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                  ::mount(nullptr, program_.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0))
      GTEST_FAIL() << test::kRootNeeded << "to bind a folder read-only";
    const std::string as = bound ? "" : "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // Each user's registry folder is its own: the other user's is not used.
    fs::remove_all(work_ / "config" / "velnor");
    for (const char* operation : {"envio.txt 1", "consulta.txt 2"}) {
      SCOPED_TRACE(operation);
      WriteBytes(Answer(), "resposta anterior\r\n");
      fs::permissions(Answer(), fs::perms::all);
      const std::size_t before = authority_.Records().size();
      const RunResult r = RunVelnor(operation, as);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_FALSE(fs::exists(Answer())) << ReadBytes(Answer());
      EXPECT_EQ(r.err, "Não foi possível gravar o arquivo \"" + Journal().string() + "\": " + c.reason + "\n");
      EXPECT_EQ(authority_.Records().size(), before);
      EXPECT_FALSE(fs::exists(Journal()));
    }
    if (bound) ::umount2(program_.path().c_str(), MNT_DETACH);
  }
}

}  // namespace
}  // namespace velnor
