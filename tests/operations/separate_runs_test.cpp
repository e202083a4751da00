// Two runs in one process: the second behaves as if it were alone. Nothing of
// a run (its exit status, end, answer written, log switch, what it told) is
// kept outside the run's value.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "operations/archive.h"
#include "operations/operation_table.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/program_entry.h"
#include "shell/return_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr int kCode = 11;

// The archive folder asked for twice (its warning told once a run), a line
// answered, and a note not filed.
void FailingRun(TFrmPrincipal& form) {
  ArchiveFolder();
  ArchiveFolder();
  AppendToReturnFile(form.Run, "primeira\r\n");
  form.Run.Application().RaiseExitStatus(kExitNoteNotFiled);
}

void GoodRun(TFrmPrincipal& form) {
  ArchiveFolder();
  AppendToReturnFile(form.Run, "segunda\r\n");
}

class SeparateRunsTest : public ::testing::Test {
 protected:
  void Settings(bool log) {
    WriteBytes(program_ / "VELNOR.INI",
               text::Utf8ToAnsi("[Configuracoes]\r\nGravar Log=" + std::string(log ? "1" : "0") +
                                "\r\n[Diretórios]\r\nRecibo=" + program_.folder() + "\r\nXml_Notas=" +
                                program_.folder() + "sumiu\r\n"));
  }
  // One whole run of `operation` for the code; its stderr in `told`.
  int Run(void (*operation)(TFrmPrincipal&), std::string& told) {
    TFrmPrincipal::OperationTable table = MainFormOperations();
    table[kCode].run = operation;
    testing::internal::CaptureStderr();
    const int status = RunProgram({(program_ / "entrada.txt").string(), std::to_string(kCode)}, table);
    told = testing::internal::GetCapturedStderr();
    return status;
  }
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  const std::string warning_ = "Pasta Xml_Notas não encontrada: " + program_.folder() + "sumiu";
};

TEST_F(SeparateRunsTest, AFailingRunThenAGoodOneThatBehavesAsIfAlone) {
  WriteBytes(program_ / "entrada.txt", "01VERSAOVELNOR\r\n");
  Settings(true);
  std::string told;
  EXPECT_EQ(Run(FailingRun, told), kExitNoteNotFiled);
  EXPECT_EQ(Count(told, warning_), 1) << told;
  EXPECT_EQ(ReadBytes(program_ / "recibo.txt"), "primeira\r\n");
  const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
  EXPECT_EQ(Count(text::AnsiToUtf8(log), warning_), 1) << log;

  // The log off, the same return file: exit 0, its own answer alone, its
  // warning told again, and no line in the log.
  Settings(false);
  EXPECT_EQ(Run(GoodRun, told), kExitDone);
  EXPECT_EQ(Count(told, warning_), 1) << told;
  EXPECT_EQ(ReadBytes(program_ / "recibo.txt"), "segunda\r\n");
  EXPECT_EQ(ReadBytes(program_ / "LOG_VELNOR.TXT"), log);

  // And the other way round: a run that logs after one that did not.
  Settings(true);
  EXPECT_EQ(Run(GoodRun, told), kExitDone);
  EXPECT_GT(ReadBytes(program_ / "LOG_VELNOR.TXT").size(), log.size());
}

}  // namespace
}  // namespace velnor
