// The files a run opens by the names the user gave are its own: as root, with
// the business application's working folder shared with a second user (mode
// 1777), another user's "NFeServicos.ini" or "CCe.rtm" there, or a link at its
// name, is refused and told, and the run uses what the program has built in:
// the authorities' own addresses, never a server of the other user's; the
// built-in correction letter, never the other user's layout.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/example_send_input.h"
#include "tests/support/second_user.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

class OtherUsersFilesCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
    StartAuthority();
    ::chmod(work_.path().c_str(), 01777);
  }

  // `name` in the working folder: another user's file of `bytes`, or a link
  // to a file of the user's own holding them.
  enum class Plant { kOtherUsersFile, kLink };
  void PlantAt(const std::string& name, const std::string& bytes, Plant plant) {
    const fs::path at = work_ / name;
    fs::remove(at);
    if (plant == Plant::kLink) {
      WriteBytes(own_ / name, bytes);
      fs::create_symlink(own_ / name, at);
      return;
    }
    WriteBytes(at, bytes);
    ::chown(at.c_str(), test::kNobody, test::kNobody);
  }

  test::TempDir own_;
};

TEST_F(OtherUsersFilesCliTest, AnotherUsersAddressTableIsNeverTheOneTheRunTalksTo) {
  test::FakeAuthority planted;
  Settings({"TimeOut=3000", "Modo Sincrono NF-e=1"});
  test::ExampleNote example;
  for (const auto plant : {Plant::kOtherUsersFile, Plant::kLink}) {
    SCOPED_TRACE(plant == Plant::kLink ? "link" : "another user's file");
    PlantAt("NFeServicos.ini", ReadBytes(planted.ServicesIni()), plant);

    const test::RunResult status = RunVelnor("SP 9");
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())).rfind("999 - ", 0), 0u) << ReadBytes(Answer());
    EXPECT_NE(status.err.find("NFeServicos.ini\" "), std::string::npos) << status.err;
    EXPECT_NE(status.err.find("Usada a tabela de endereços interna do programa"), std::string::npos) << status.err;

    Input(test::ExampleBlock(example, test::TestPki().cnpj));
    const test::RunResult send = Run(1);
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    EXPECT_EQ(answer.find("\r\n100\r\n"), std::string::npos) << answer;
    EXPECT_NE(send.err.find("Usada a tabela de endereços interna do programa"), std::string::npos) << send.err;
    EXPECT_EQ(Archived(), std::vector<std::string>{});
  }
  EXPECT_EQ(planted.Connections(), 0);
  EXPECT_EQ(authority_->Connections(), 0);

  // The user's own file is the table used.
  fs::remove(work_ / "NFeServicos.ini");
  WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
  EXPECT_EQ(RunVelnor("SP 9").status, 0);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), "107 - Serviço em Operação\r\n");
}

// A layout whose title is `title`: the built-in letter's own, retitled.
std::string LetterLayout(const std::string& title) {
  std::string layout = ReadBytes(test::SourceDir() / "printing" / "main_form" / "layouts" / "ppReport2.json");
  const std::string builtIn = "Carta de Correção Eletrônica - CC-e";
  const std::size_t at = layout.find(builtIn);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) layout.replace(at, builtIn.size(), title);
  return layout;
}

TEST_F(OtherUsersFilesCliTest, TheLetterPrintsTheBuiltInLayoutNeverAnotherUsersCCeRtm) {
  const test::NoteFields fields;
  const std::string key = test::NoteKey(fields);
  Authorise(fields);
  Settings({"TimeOut=30000"});
  const fs::path pdf = work_ / "xml" / (key + "-1-CCe.pdf");
  const auto letter = [&](const std::string& sequence) {
    Input({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, sequence).At(51, "10/03/2026")
               .At(189, test::TestPki().cnpj).At(203, "4"),
           FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"});
    fs::remove(pdf);
    return Run(7);
  };
  // The user's own layout is the one printed.
  WriteBytes(work_ / "CCe.rtm", LetterLayout("CARTA DO PROPRIO USUARIO"));
  ASSERT_EQ(letter("1").status, 0);
  EXPECT_NE(test::PdfRawText(pdf).find("CARTA DO PROPRIO USUARIO"), std::string::npos);

  for (const auto plant : {Plant::kOtherUsersFile, Plant::kLink}) {
    SCOPED_TRACE(plant == Plant::kLink ? "link" : "another user's file");
    PlantAt("CCe.rtm", LetterLayout("CARTA DE OUTRO USUARIO"), plant);
    const test::RunResult r = letter("1");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = test::PdfRawText(pdf);
    EXPECT_EQ(text.find("CARTA DE OUTRO USUARIO"), std::string::npos);
    EXPECT_NE(text.find("Carta de Corre"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(r.err.find("CCe.rtm\" "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Impresso o layout interno, não o modelo \"CCe.rtm\""), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace velnor
