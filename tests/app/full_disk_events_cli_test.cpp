// The events, the voiding and the status with each folder they write on a
// small tmpfs filled to each of its last free pages, then run again once space
// is freed: what the authority registered is never reported as a failure with
// exit status 0, and the run again files it (a voiding answered 563 says its
// protocol is not on file). And a send whose settings cannot be read leaves no
// earlier answer to be read as its own. Mounting needs the superuser: the disk
// cases skip without it.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/second_user.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

// The folder put on the small disk. Xml, Archive and Return are folders named in the settings;
// Program is the one the executable runs from, so it has no entry in folders_.
enum class Place { Xml, Archive, Return, Program };
constexpr Place kPlaces[] = {Place::Xml, Place::Archive, Place::Return, Place::Program};
const char* PlaceName(Place place) {
  switch (place) {
    case Place::Xml: return "Xml";
    case Place::Archive: return "Xml_Notas";
    case Place::Return: return "Recibo";
    case Place::Program: return "programa";
  }
  // Reached by no enumerator; it gives the function a value on the path after a switch that has no
  // default.
  return "";
}
// The free pages a folder is left with: its last ones, where its writes fail.
constexpr std::size_t kFreePages[] = {0, 1, 2, 3, 5, 8};

// The parameter is the operation code passed to the program. Sweep drives each test: OnSmallDisk
// mounts and writes the settings, Prepare makes the input and sets key_, and Check judges two runs
// of the same arguments, one on the filled disk and one with space.
class FullDiskEventsTest : public test::AuthorityOperationsTest, public ::testing::WithParamInterface<int> {
 protected:
  // One authority serves the whole sweep and its records accumulate, which is why Sweep notes
  // their count at each step.
  void SetUp() override { StartAuthority(); }

  // The folder of `place` on a tmpfs of its own; false when it cannot be mounted.
  bool OnSmallDisk(Place place) {
    place_ = place;
    if (place == Place::Program) {
      const fs::path build = fs::path(VELNOR_EXECUTABLE).parent_path();
      // The mount hides what program_ held, so the executable, libraries and schemas are copied in
      // again and the disk is sized for them. Division rounds down: a library of 10000 bytes gives
      // 2, and the 1 added makes the 3 pages it takes. The 64 extra pages leave room for the rest.
      std::size_t pages = fs::file_size(VELNOR_EXECUTABLE) / 4096 + 64;
      for (const char* library : test::kProgramLibraries) pages += fs::file_size(build / library) / 4096 + 1;
      disk_.emplace(program_.path(), pages);
      if (!disk_->Mounted()) return false;
      fs::copy_file(VELNOR_EXECUTABLE, program_ / "velnor");
      for (const char* library : test::kProgramLibraries) fs::copy_file(build / library, program_ / library);
      InstallSchemasAndTestCa();
    } else {
      disk_.emplace(work_ / "disco", 256);
      if (!disk_->Mounted()) return false;
    }
    const std::map<Place, std::string> names{{Place::Xml, "xml"}, {Place::Archive, "notas"}, {Place::Return, "ret"}};
    for (const auto& [p, name] : names) {
      // Just the folder under test goes on the small disk, so a failed write can be put down to
      // that folder. For Program no name matches and all three stay under work_.
      folders_[p] = p == place ? work_ / "disco" / name : work_ / name;
      fs::create_directories(folders_[p]);
    }
    // The folders move with each place, so the settings are written anew, and after the mount: for
    // Program they would otherwise be hidden beneath it.
    const std::string text =
        "[Diretórios]\r\nRecibo=" + folders_[Place::Return].string() + "/\r\nXml=" + folders_[Place::Xml].string() +
        "/\r\nXml_Notas=" + folders_[Place::Archive].string() + "/\r\nArquivo_PFX=" +
        test::TestPki().company_pfx.string() + "\r\nSenha_Arq_PFX=" + test::TestPki().password +
        "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n[Mensagens]\r\nMostraErros=F\r\n"
        "[Configuracoes]\r\nGravar Log=1\r\n";
    // The section name has an accented letter, two bytes in UTF-8 and one in Windows-1252, hence
    // the conversion.
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
    return true;
  }

  fs::path ReturnFile() const { return folders_.at(Place::Return) / "recibo.txt"; }
  // Matches the subject anywhere in the path, folder names included, and returns bare file names.
  // The archive folder must exist, or the iterator throws; OnSmallDisk creates it.
  std::vector<std::string> FiledFor(const std::string& subject) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folders_.at(Place::Archive)))
      if (entry.is_regular_file() && entry.path().string().find(subject) != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }
  // `from` is a record count taken earlier, used as an index: with 7 records then, the search
  // starts at records[7] and passes over the older ones.
  bool Taken(const std::string& service, std::size_t from) const {
    const std::vector<test::AuthorityRecord> records = authority_->Records();
    for (std::size_t i = from; i < records.size(); ++i)
      if (records[i].service == service) return true;
    return false;
  }

  // Runs code `code` at each free page of each place's disk, then again with space.
  void Sweep(int code) {
    int subject = 0;
    for (const Place place : kPlaces) {
      // The status code is swept on one place, giving 6 steps against the 24 of the other codes.
      // Check wants exit 0 and the whole answer from its first run at each free count.
      if (code == 9 && place != Place::Xml) continue;
      SCOPED_TRACE(PlaceName(place));
      // Xml, Archive and Return share the mount point "disco", so the previous disk is let go
      // before the next is mounted.
      disk_.reset();
      if (!OnSmallDisk(place))
        GTEST_FAIL() << test::kRootNeeded << "to mount a small tmpfs: " << disk_->Error();
      for (const std::size_t free : kFreePages) {
        SCOPED_TRACE("páginas livres: " + std::to_string(free));
        ++subject;
        // Each step has a number of its own, so nothing filed by an earlier step can match: code 5
        // uses 501 to 524 and code 31 uses 3101 to 3124. It runs before the disk is filled and the
        // records counted, so the note's own authorisation is neither hampered nor counted.
        const std::string arguments = Prepare(code, 100 * code + subject);
        disk_->LeaveFree(free);
        const std::size_t from = authority_->Records().size();
        const RunResult first = RunVelnor(arguments);
        // The answer and the filed names are read now, because the second run writes to the same
        // folders.
        const std::string answer = text::AnsiToUtf8(ReadBytes(ReturnFile()));
        const std::vector<std::string> filed = FiledFor(key_);
        disk_->FreeAll();
        const RunResult again = RunVelnor(arguments);
        const std::string answerAgain = text::AnsiToUtf8(ReadBytes(ReturnFile()));
        Check(code, from, first, answer, !filed.empty(), again, answerAgain);
        // A fatal assertion leaves just the function it stands in, so the sweep has to stop
        // itself.
        if (HasFatalFailure()) return;
      }
    }
  }

  // Returns the program's arguments and leaves in key_ what the step's files are searched by.
  std::string Prepare(int code, int number) {
    test::NoteFields fields;
    fields.number = number;
    // The manifestation line below is sent under the company's CNPJ, so the note is made out to
    // that same CNPJ.
    if (code == 31) fields.recipient = test::TestPki().cnpj;
    key_ = test::NoteKey(fields);
    std::string line;
    switch (code) {
      case 5:
        line = FixedWidthLine("15").At(3, key_).At(47, Authorise(fields)).At(62, "SP")
                   .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, test::TestPki().cnpj);
        break;
      case 6:
        // Replaces the note's key by the number padded to nine digits, 601 becoming 000000601. The
        // line carries it at both 26 and 35, so a single number is voided.
        key_ = std::string(9 - std::to_string(number).size(), '0') + std::to_string(number);
        line = FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
                   .At(26, key_).At(35, key_).At(44, "Numeração pulada por falha do sistema");
        break;
      case 7:
        Authorise(fields);
        WriteBytes(work_ / "entrada.txt",
                   FixedWidthLine("40").At(3, "SP").At(5, key_).At(49, "1").At(51, "10/03/2026")
                           .At(189, test::TestPki().cnpj).Bytes() +
                       "\r\n" + FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100").Bytes() +
                       "\r\n");
        // This input has two records and is already written, so the one-line write at the end is
        // bypassed.
        return "entrada.txt 7";
      case 31:
        Authorise(fields);
        line = FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, key_).At(61, "91").At(63, "0");
        break;
      case 9:
        return "SP 9";
    }
    WriteBytes(work_ / "entrada.txt", text::Utf8ToAnsi(line) + "\r\n");
    return "entrada.txt " + std::to_string(code);
  }

  void Check(int code, std::size_t from, const RunResult& first, const std::string& answer, bool filed,
             const RunResult& again, const std::string& answerAgain) {
    // Sweep does not delete the return file between steps, so after exit status 2 its text may be
    // an earlier step's and is not judged.
    const bool answered = first.status != 2 && !answer.empty();
    switch (code) {
      case 5:
      case 7:
      case 31:
        if (Taken("evento", from)) {
          // Registered: reported so, or the run says it could not tell.
          if (answered) {
            EXPECT_NE(answer.find("135"), std::string::npos) << answer << first.err;
          }
          // Exit 0 promises a filed event. Code 31 is left out because its document is looked for
          // under the Xml folder further down, not in the archive.
          if (first.status == 0 && code != 31) {
            EXPECT_TRUE(filed) << answer << first.err;
          }
        }
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_NE(answerAgain.find("135"), std::string::npos) << answerAgain << again.err;
        if (code != 31) {
          // Exactly one: the run again must neither lose the event nor file it a second time.
          EXPECT_EQ(FiledFor(key_).size(), 1u) << again.err;
        }
        if (code == 31) {
          EXPECT_TRUE(fs::exists(folders_.at(Place::Xml) / "Evento" / "ManifDestCiencia" /
                                 ("210210" + key_ + "01-procEventoNFe.xml")));
        }
        break;
      case 6:
        if (Taken("inutilizacao", from)) {
          if (answered) {
            EXPECT_TRUE(answer.starts_with("102-")) << answer << first.err;
          }
          if (first.status == 0) {
            EXPECT_TRUE(filed) << answer << first.err;
          }
        }
        if (filed || !Taken("inutilizacao", from)) {
          EXPECT_EQ(again.status, 0) << again.err;
          EXPECT_TRUE(answerAgain.starts_with("102-")) << answerAgain;
        } else {
          EXPECT_EQ(again.status, 1) << again.err;
          EXPECT_NE(answerAgain.find("o protocolo da inutilização não está no arquivo"), std::string::npos)
              << answerAgain;
          EXPECT_NE(first.err.find("registrada pela SEFAZ, protocolo "), std::string::npos) << first.err;
        }
        break;
      case 9:
        EXPECT_EQ(first.status, 0) << first.err;
        // Compared whole, line end included, so a truncated answer fails too.
        EXPECT_EQ(answer, "107 - Serviço em Operação\r\n") << first.err;
        break;
    }
  }

  Place place_ = Place::Xml;
  std::map<Place, fs::path> folders_;
  // Optional so that each place can have a new disk. As a member of the derived class it is
  // destroyed before the base's folders that it is mounted in.
  std::optional<test::ScopedTmpfs> disk_;
  // A note's access key, or for code 6 the padded number.
  std::string key_;
};

TEST_P(FullDiskEventsTest, WhatTheAuthorityRegisteredIsNeverAFailureWithExitZero) { Sweep(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Codigos, FullDiskEventsTest, ::testing::Values(5, 6, 7, 31, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest accepts only letters, digits and underscores here; code 31
                           // is named Codigo31.
                           return "Codigo" + std::to_string(info.param);
                         });

// Settings the program's user cannot read (root's file of mode 0600, the
// README's recipe run as root) or that are a folder: the send does nothing, and
// no earlier answer is left to be read as its own (exit status 2).
class UnreadableSettingsTest : public test::AuthorityOperationsTest {};

TEST_F(UnreadableSettingsTest, ASendLeavesNoEarlierAnswerAsItsOwn) {
  StartAuthority();
  Input({"01"});
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "pasta" : "de outro usuário");
    // A planted answer from an earlier send; its 1101 is the mark searched for after the run.
    WriteBytes(Answer(), "1101\r\n100\r\n135000000000001\r\nAutorizado o uso da NF-e\r\n");
    std::string as;
    if (folder) {
      // A folder cannot be read as a file even by root, so this case needs no change of user.
      fs::rename(program_ / "VELNOR.INI", work_ / "VELNOR.INI");
      fs::create_directory(program_ / "VELNOR.INI");
    } else {
      ::chmod((program_ / "VELNOR.INI").c_str(), 0600);
      // The folders the run would write are open to the other user.
      for (const fs::path& each : {work_.path(), work_ / "ret", work_ / "xml", work_ / "notas", work_ / "config",
                                   program_.path()})
        fs::permissions(each, fs::perms::all);
      // The answer was created by the test's user; opened up, it can be rewritten by the other
      // one, leaving the settings as the file that is closed to it.
      fs::permissions(Answer(), fs::perms::all);
      // Mode 0600 does not stop root, so the program is run under another user and group, with no
      // supplementary groups.
      const std::string nobody = std::to_string(test::kNobody);
      as = "setpriv --reuid=" + nobody + " --regid=" + nobody + " --clear-groups ";
    }
    const std::size_t before = authority_->Records().size();
    const RunResult r = RunVelnor("entrada.txt 1", as);
    EXPECT_EQ(authority_->Records().size(), before);
    // Two outcomes are accepted: the old answer is gone or replaced, or it is still there and exit
    // status 2 tells the caller not to read it.
    const bool earlierLeft = fs::exists(Answer()) && ReadBytes(Answer()).find("1101") != std::string::npos;
    if (earlierLeft) {
      EXPECT_EQ(r.status, 2) << r.err;
    }
    EXPECT_NE(r.err.find("VELNOR.INI"), std::string::npos) << r.err;
    if (folder) {
      // Removes only an empty folder and throws otherwise, so a run that wrote inside it would
      // fail the test here.
      fs::remove(program_ / "VELNOR.INI");
      fs::rename(work_ / "VELNOR.INI", program_ / "VELNOR.INI");
    }
  }
}

}  // namespace
}  // namespace velnor
