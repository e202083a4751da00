// Where the return file lies and how it and the journal are written.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "operations/operation_table.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "shell/return_file.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Gives each test its own program folder, where the settings, the journal and the log lie.
// program_ is declared first because the folder override and the configuration path are built from
// it. Most tests build a TFrmPrincipal and call the writers on its Run directly, without
// FormCreate.
class ReturnFileTest : public ::testing::Test {
 protected:
  void Settings(const std::string& text) {
    // The accented section name [Diretórios] must be in Windows-1252, as the program's settings
    // file is.
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  // Start-up writes the registry file there.
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
};

TEST_F(ReturnFileTest, RetornoFolderIsGluedToTheNameWithoutASeparator) {
  std::filesystem::create_directory(program_ / "ret");
  struct Case {
    std::string recibo, argument, expected;
  };
  // The folder setting and the name are joined as they stand: "ret" and "r1.txt" give retr1.txt
  // beside the folder, not in it. An empty name becomes recibo.txt, and blanks around a name are
  // dropped.
  const Case cases[] = {
      {program_.folder() + "ret/", "r1.txt", "ret/r1.txt"},
      {program_.folder() + "ret", "r1.txt", "retr1.txt"},
      {program_.folder() + "ret/", "", "ret/recibo.txt"},
      {program_.folder() + "ret/", "  r2.txt ", "ret/r2.txt"},
  };
  const std::string input = (program_ / "versao.txt").string();
  WriteBytes(input, "01VERSAOVELNOR\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recibo + " + '" + c.argument + "'");
    Settings("[Diretórios]\r\nRecibo=" + c.recibo + "\r\n");
    TFrmPrincipal form({input, "11", c.argument});
    // The table must be in place before FormCreate, which runs the operation for the code, here
    // 11.
    form.UseOperations(MainFormOperations());
    form.FormCreate();
    const std::filesystem::path answer = program_ / c.expected;
    EXPECT_EQ(ReadBytes(answer), form.mVersaoVelnor + "\r\n");
    EXPECT_EQ(form.ReturnFilePath(), answer.string());
    std::filesystem::remove(answer);
  }
}

TEST_F(ReturnFileTest, WritersWriteTheTextAsGivenInWindows1252) {
  Settings("[Diretórios]\r\nRecibo=" + program_.folder() + "\r\n");
  TFrmPrincipal form({"x", "5", "r.txt"});
  // FormCreate is not called, so the name is set by hand. The folder is left unset, and the
  // writers take it from the settings, as the check of DirRecibo shows.
  form.ArqRecibo = "r.txt";
  AppendToReturnFile(form.Run, "Cancelamento não homologado");
  // Appending adds no line break of its own, so the text brings the one that ends the first line.
  AppendToReturnFile(form.Run, "\r\nsegunda\r\n");
  EXPECT_EQ(form.DirRecibo, program_.folder());
  EXPECT_EQ(ReadBytes(program_ / "r.txt"), "Cancelamento n\xE3o homologado\r\nsegunda\r\n");
  RewriteReturnFile(form.Run, "Retorno: falha");
  EXPECT_EQ(ReadBytes(program_ / "r.txt"), "Retorno: falha");
  DeleteReturnFile(form.Run);
  EXPECT_FALSE(std::filesystem::exists(program_ / "r.txt"));
  DeleteReturnFile(form.Run);  // none: nothing to do
}

// Once the run removed the earlier answer, a file another hand puts at the
// name is never the run's answer: no line goes into it, and at the run's end
// the answer is put back, or the run ends with exit status 2.
TEST_F(ReturnFileTest, AFileAnotherHandPutsAtTheNameIsNeverTakenForTheRunsAnswer) {
  Settings("[Diretórios]\r\nRecibo=" + program_.folder() + "\r\n");
  TFrmPrincipal form({"x", "1", "r.txt"});
  form.ArqRecibo = "r.txt";
  const std::filesystem::path answer = program_ / "r.txt";
  // Removes the file first, so that a new one stands at the name instead of the run's own file
  // with other content.
  const auto plant = [&] {
    std::filesystem::remove_all(answer);
    WriteBytes(answer, "107 - FORJADO\r\n");
  };
  WriteBytes(answer, "resposta anterior\r\n");
  // From here on the run keeps account of its own answer; the steps below depend on this call
  // coming first.
  ASSERT_TRUE(RemoveEarlierAnswer(form.Run));
  plant();
  AppendToReturnFile(form.Run, "linha 1\r\n");
  plant();
  AppendToReturnFile(form.Run, "linha 2\r\n");
  AppendToReturnFile(form.Run, "linha 3\r\n");
  EXPECT_EQ(ReadBytes(answer), "linha 1\r\nlinha 2\r\nlinha 3\r\n");
  plant();
  KeepAnswerInPlace(form.Run);
  // No append follows this planting, so it is KeepAnswerInPlace that restores the three lines.
  EXPECT_EQ(ReadBytes(answer), "linha 1\r\nlinha 2\r\nlinha 3\r\n");
  EXPECT_EQ(form.Run.Application().ExitStatus(), 0);

  // A run that answers nothing: what was put there goes.
  ASSERT_TRUE(RemoveEarlierAnswer(form.Run));
  plant();
  KeepAnswerInPlace(form.Run);
  EXPECT_FALSE(std::filesystem::exists(answer));
  EXPECT_EQ(form.Run.Application().ExitStatus(), 0);
  // Unless it cannot go.
  ASSERT_TRUE(RemoveEarlierAnswer(form.Run));
  // A folder that is not empty cannot be deleted as a file, so the name stays taken and the run
  // must report it by its exit status.
  std::filesystem::create_directories(answer / "pasta");
  KeepAnswerInPlace(form.Run);
  EXPECT_EQ(form.Run.Application().ExitStatus(), kExitNoAnswer);
  // The journal is in Windows-1252 and the expected message in UTF-8, so it is converted before
  // the search.
  const std::string journal = text::AnsiToUtf8(ReadBytes(program_ / "retorno.txt"));
  EXPECT_NE(journal.find(std::string(kReturnFileTaken) + "Não foi possível excluir o arquivo \"" + answer.string()),
            std::string::npos)
      << journal;
}

// The log copies what the run wrote to its return file, never what another
// hand put at its name since: a link there is not followed.
TEST_F(ReturnFileTest, TheLogCopiesOnlyWhatTheRunWroteToItsReturnFile) {
  Settings("[Configuracoes]\r\nGravar Log=1\r\n[Diretórios]\r\nRecibo=" + program_.folder() + "\r\n");
  const std::filesystem::path secret = program_ / "segredo.txt";
  WriteBytes(secret, "Senha_Arq_PFX=1234\r\n");
  const auto linkAt = [&](const std::filesystem::path& at) {
    std::filesystem::remove(at);
    std::filesystem::create_symlink(secret, at);
  };
  const auto log = [&] { return ReadBytes(program_ / "LOG_VELNOR.TXT"); };

  TFrmPrincipal form({"x", "9", "r.txt"});
  // FormCreate, which would start the operation, is not called here, so the log is switched on by
  // hand.
  form.Run.SetLogEnabled(true);
  form.ArqRecibo = "r.txt";
  ASSERT_TRUE(RemoveEarlierAnswer(form.Run));
  AppendToReturnFile(form.Run, "107 - Serviço em Operação\r\n");
  // The link is made after the answer was written and before the log copies it, so the log line
  // must come from the run's account.
  linkAt(program_ / "r.txt");
  EndOperation(form.Run);
  EXPECT_NE(log().find(": " + form.ReturnFilePath() + " 107 - Servi\xE7o em Opera\xE7\xE3o\r\n"), std::string::npos)
      << log();
  // The link is replaced by the run's own text.
  KeepAnswerInPlace(form.Run);
  EXPECT_EQ(ReadBytes(program_ / "r.txt"), "107 - Servi\xE7o em Opera\xE7\xE3o\r\n");

  // A run that keeps no account of its answer copies the file at the name
  // only when it is the user's own.
  TFrmPrincipal other({"x", "9", "s.txt"});
  other.Run.SetLogEnabled(true);
  other.ArqRecibo = "s.txt";
  // This run neither removes an earlier answer nor writes one, so the folder has to be set by
  // hand.
  other.DirRecibo = program_.folder();
  linkAt(program_ / "s.txt");
  EndOperation(other.Run);
  // The line is still logged, with the path and no text after it.
  EXPECT_NE(log().find(": " + other.ReturnFilePath() + " \r\n"), std::string::npos) << log();
  EXPECT_EQ(log().find("Senha_Arq_PFX"), std::string::npos) << log();
}

TEST_F(ReturnFileTest, JournalLinesCarryTheDateAndTimeExceptAtMidnight) {
  const RunContext run({});
  {
    const ScopedClock clock(EncodeDate(2024, 5, 3) + EncodeTime(9, 5, 7));
    AppendToJournal(run, "Transmissão Iniciada...");
  }
  {
    // Exactly midnight has a time part of zero, and the date is then written without a time.
    const ScopedClock clock(EncodeDate(2024, 5, 4));
    AppendToJournal(run, "Transmissão Finalizada");
  }
  EXPECT_EQ(ReadBytes(program_ / "retorno.txt"),
            "03/05/2024 09:05:07: Transmiss\xE3o Iniciada...\r\n"
            "04/05/2024: Transmiss\xE3o Finalizada\r\n");
}

TEST_F(ReturnFileTest, ErrorBoxesFollowMostraErrosButTheUnexpectedOneAlwaysShows) {
  // Only a capital T switches the ordinary box on. An entry that is present but empty switches it
  // off, unlike the missing file at the end.
  for (const std::string value : {"T", "A", "t", ""}) {
    SCOPED_TRACE(value);
    dialogs_.get()->messages.clear();
    // Rewritten in each round without a new form, so the functions must read the setting at each
    // call.
    Settings("[Mensagens]\r\nMostraErros=" + value + "\r\n");
    ShowErrorBoxIfEnabled("Erro na chamada do WS (enviar lote)...");
    ShowUnexpectedError("falha");
    ASSERT_EQ(dialogs_.get()->messages.size(), value == "T" ? 2u : 1u);
    EXPECT_EQ(dialogs_.get()->messages.back().text, "Ocorreu um erro: falha");
  }
  dialogs_.get()->messages.clear();
  // Without a settings file the box is shown, so a broken installation does not hide its errors.
  std::filesystem::remove(program_ / "VELNOR.INI");
  ShowErrorBoxIfEnabled("sem arquivo de configurações");
  EXPECT_EQ(dialogs_.get()->messages.size(), 1u);
}

TEST_F(ReturnFileTest, EndLogsTheReturnFileAndAsksToTerminate) {
  Settings("[Configuracoes]\r\nGravar Log=1\r\n[Diretórios]\r\nRecibo=" + program_.folder() +
           "\r\n");
  // No third argument is given, so the answer goes to recibo.txt.
  TFrmPrincipal form({"x", "11"});
  form.UseOperations(MainFormOperations());
  form.FormCreate();  // code 11 ends through EndOperation
  EXPECT_TRUE(form.Run.Application().Terminated());
  const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
  const std::string prefix = ": " + program_.folder() + "recibo.txt ";
  // The two searches cannot match the same line: one needs an empty text after the path, the other
  // a text that begins with "Erro: ".
  EXPECT_NE(log.find(prefix + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(prefix + "Erro: "), std::string::npos) << log;
}

}  // namespace
}  // namespace velnor
