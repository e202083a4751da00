// The built program filing in an archive folder other users may write: a
// folder the run enters below it is a real folder of its own, never one
// another user put at its name.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"
#include "tests/support/second_user.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

class EnteredFoldersCliTest : public test::AuthorityOperationsTest {
 protected:
  EnteredFoldersCliTest() {
    authority_ = std::make_unique<test::FakeAuthority>();
    WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Mensagens]", "MostraErros=F"});
  }

  RunResult Send(int number) {
    WriteBytes(work_ / "envio.txt",
               test::SendFileText({test::ExampleBlock({.number = number}, test::TestPki().cnpj)}));
    return RunVelnor("envio.txt 1");
  }
  // This month's folder of the archive, where today's notes are filed.
  fs::path MonthFolder() const {
    const std::string today = test::BrasiliaToday();
    return work_ / "notas" / ("20" + today.substr(8, 2) + today.substr(3, 2));
  }
  // Every file below `folder`, folders left out.
  static std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (!entry.is_directory()) files.push_back(entry.path().string());
    return files;
  }
};

TEST_F(EnteredFoldersCliTest, ASecondUsersLinkAtTheMonthFolderReceivesNothingAndTheNoteIsFiledOnceItIsGone) {
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to act as a second user";
  // The archive folder anyone may write; the second user's folder, and its link
  // at this month's name.
  ASSERT_EQ(::chmod((work_ / "notas").c_str(), 0777), 0);
  const fs::path theirs = work_ / "alheia";
  fs::create_directories(theirs / "NFe");
  fs::create_directory_symlink(theirs, MonthFolder());
  test::GiveToNobody(theirs);
  ASSERT_EQ(::lchown(MonthFolder().c_str(), test::kNobody, test::kNobody), 0);

  const RunResult r = Send(901);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = test::CrLfLines(AnswerText());
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  const std::string key = lines[0];
  EXPECT_EQ(lines[1], "100");
  EXPECT_NE(r.err.find("Nota " + key + " autorizada, mas não arquivada: A pasta \"" + MonthFolder().string() +
                       "\" é um link simbólico e não foi usada; a cópia "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(FilesBelow(theirs), std::vector<std::string>{});
  EXPECT_NE(ReadBytes(work_ / "xml" / (key + "-nfe.xml")).find("<nProt>" + lines[2] + "</nProt>"),
            std::string::npos);

  // The link removed, the same note sent again is filed, under its protocol.
  fs::remove(MonthFolder());
  const RunResult again = Send(901);
  EXPECT_EQ(again.status, 0) << again.err;
  const std::vector<std::string> answer = test::CrLfLines(AnswerText());
  ASSERT_EQ(answer.size(), 4u) << AnswerText();
  EXPECT_EQ(answer[0], key);
  EXPECT_EQ(answer[1], "100");
  const fs::path filed = MonthFolder() / "NFe" / (key + "-ProcNFE.xml");
  EXPECT_FALSE(fs::is_symlink(MonthFolder()));
  EXPECT_NE(ReadBytes(filed).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
  EXPECT_EQ(FiledSchemaErrors(filed, "procNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(FilesBelow(theirs), std::vector<std::string>{});
}

// A return file named below the folder of "Recibo" is written only in a real
// folder: a link there ends the run before anything is sent.
TEST_F(EnteredFoldersCliTest, AReturnFileBelowALinkIsNotWritten) {
  const fs::path theirs = work_ / "alheia";
  fs::create_directories(theirs);
  fs::create_directory_symlink(theirs, work_ / "ret" / "sub");
  WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.number = 902}, test::TestPki().cnpj)}));
  const RunResult r = RunVelnor("envio.txt 1 sub/recibo.txt");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "A pasta \"" + (work_ / "ret" / "sub").string() + "\" é um link simbólico e não foi usada\n");
  EXPECT_EQ(FilesBelow(theirs), std::vector<std::string>{});
  EXPECT_TRUE(authority_->Records().empty());
}

}  // namespace
}  // namespace velnor
