#include "shell/log.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/program_folder.h"
#include "shell/frm_principal.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    form_.mVersaoVelnor = "4.0.12";
    SetLogEnabled(true);
  }
  ~LogTest() override { SetLogEnabled(false); }

  std::string Log() const { return ReadBytes(dir_ / "LOG_VELNOR.TXT"); }

  test::TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  ScopedClock clock_{EncodeDate(2024, 3, 10) + EncodeTime(14, 5, 9)};
  TFrmPrincipal form_{{}};
};

TEST_F(LogTest, LineHasTheExactPrefixAndTrailingBlank) {
  form_.GravaLog("Configuracao");
  form_.GravaLog("Configuracao");
  EXPECT_EQ(Log(),
            "10/03/2024 14:05:09 4.0.12: Configuracao \r\n"
            "10/03/2024 14:05:09 4.0.12: Configuracao \r\n");
}

TEST_F(LogTest, SwitchOffWritesNothing) {
  SetLogEnabled(false);
  form_.GravaLog("Configuracao");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "LOG_VELNOR.TXT"));
}

TEST_F(LogTest, AttachedFileLinesFollowWithTheSamePrefix) {
  // The attached file is copied byte for byte (an ANSI input file), CR LF or LF.
  WriteBytes(dir_ / "nfe.txt", "01VERSAO\r\n02Jo\xE3o\n99");
  form_.GravaLog("Envio de Nota " + (dir_ / "nfe.txt").string(), (dir_ / "nfe.txt").string());
  const std::string prefix =
      "10/03/2024 14:05:09 4.0.12: Envio de Nota " + (dir_ / "nfe.txt").string() + " ";
  EXPECT_EQ(Log(), prefix + "\r\n" + prefix + "01VERSAO\r\n" + prefix + "02Jo\xE3o\r\n" +
                       prefix + "99\r\n");
}

TEST_F(LogTest, EmptyOrMissingAttachmentAddsNothing) {
  WriteBytes(dir_ / "empty.txt", "");
  form_.GravaLog("A", (dir_ / "empty.txt").string());
  form_.GravaLog("B", (dir_ / "missing.txt").string());
  EXPECT_EQ(Log(), "10/03/2024 14:05:09 4.0.12: A \r\n10/03/2024 14:05:09 4.0.12: B \r\n");
}

TEST_F(LogTest, MidnightDropsTheTimeAndTextIsWindows1252) {
  const ScopedClock midnight(EncodeDate(2024, 3, 11));
  form_.GravaLog("Erro na abertura do arquivo: não encontrado");
  EXPECT_EQ(Log(), "11/03/2024 4.0.12: Erro na abertura do arquivo: n\xE3o encontrado \r\n");
}

TEST_F(LogTest, UnreadableAttachmentRaisesAfterTheCallsLine) {
  std::filesystem::create_directory(dir_ / "folder.txt");
  EXPECT_ANY_THROW(form_.GravaLog("A", (dir_ / "folder.txt").string()));
  EXPECT_EQ(Log(), "10/03/2024 14:05:09 4.0.12: A \r\n");
}

TEST_F(LogTest, ALogThatCannotBeWrittenIsToldOnceAndRaisesNothing) {
  std::filesystem::create_directory(dir_ / "LOG_VELNOR.TXT");
  WriteBytes(dir_ / "nfe.txt", "01VERSAO\r\n");
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(form_.GravaLog("A"));
  EXPECT_NO_THROW(form_.GravaLog("B", (dir_ / "nfe.txt").string()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "O log não pôde ser gravado: Não foi possível gravar o arquivo \"" +
                (dir_ / "LOG_VELNOR.TXT").string() + "\": Is a directory\n");
  // An unreadable attachment still raises.
  std::filesystem::create_directory(dir_ / "folder.txt");
  testing::internal::CaptureStderr();
  EXPECT_ANY_THROW(form_.GravaLog("C", (dir_ / "folder.txt").string()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace velnor
