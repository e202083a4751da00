// The first half of the send operation: tables, log, input file, return file and
// the reading of the notes. The second half runs against the fake authority in
// tests/app.

#include <gtest/gtest.h>

#include "operations/send_documents.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "shell/txt/record_readers.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// These tests run the complete send over a temporary program folder and judge it by the bytes of
// the return file, the log and the staged tables. The constructor body runs after the members are
// built, so VELNOR.INI appears only once form_ exists, and the send has to read the return folder
// from it by itself. Each test puts something at the input's path, or leaves it absent, then calls
// Send once and inspects what is left.
class SendDocumentsTest : public ::testing::Test {
 protected:
  SendDocumentsTest() {
    // Turned on directly, because the VELNOR.INI written below has no "Gravar Log" key.
    form_.Run.SetLogEnabled(true);
    std::filesystem::create_directory(dir_ / "recibos");
    // WriteBytes takes raw bytes, so the accented letter is spelled as its Windows-1252 byte. The
    // escape ends at "r" only because "r" is no hexadecimal digit; a letter from a to f there
    // would be swallowed by it.
    WriteBytes(dir_ / "VELNOR.INI",
               "[Diret\xF3rios]\r\nRecibo=" + (dir_ / "recibos").string() + "/\r\n");
    form_.Arquivo = (dir_ / "envio.txt").string();
    form_.ArqRecibo = "recibo.txt";
    // An earlier result is planted so that a test can tell a replaced return file from one that
    // was appended to.
    WriteBytes(ReturnFile(), "resultado antigo\r\n");
  }

  std::filesystem::path ReturnFile() const { return dir_ / "recibos" / "recibo.txt"; }
  std::string Log() const { return ReadBytes(dir_ / "LOG_VELNOR.TXT"); }

  // Runs the operation with stderr captured; returns it.
  std::string Send() {
    // GoogleTest allows one stderr capture at a time, so starting and ending it both stay inside
    // this function.
    testing::internal::CaptureStderr();
    SendDocuments(form_.Run, form_.Txt, form_.Engine, form_.SettingsScreen, form_.Printing);
    return testing::internal::GetCapturedStderr();
  }

  // Declaration order matters: folder_ takes its path from dir_, and form_ is built last and
  // destroyed first, while the folder and the dialogs are still replaced.
  test::TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  test::ScopedRecordingDialogs recording_;
  TFrmPrincipal form_{{"envio.txt", "1"}};
};

TEST_F(SendDocumentsTest, AnInputThatCannotBeOpenedIsReportedInAFreshReturnFile) {
  // Nothing has created envio.txt, so opening it fails with the system's text for a missing file.
  Send();
  const std::string expected =
      "Erro na abertura do arquivo de envio da nota: N\xE3o foi poss\xEDvel abrir o arquivo \"" +
      form_.Arquivo + "\": No such file or directory\r\n";
  // Comparing the whole file also proves that the planted old result is gone.
  EXPECT_EQ(ReadBytes(ReturnFile()), expected);
  EXPECT_NE(Log().find("Envio de Nota " + form_.Arquivo + " \r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(": Erro na abertura do arquivo de envio da nota: "), std::string::npos);
  EXPECT_TRUE(form_.Run.Application().Terminated());
  EXPECT_TRUE(recording_.get()->messages.empty());
}

TEST_F(SendDocumentsTest, AnUnreadableInputIsReportedAlikeWithTheLogOn) {
  // Copying the input into the log is the first read of it.
  std::filesystem::create_directory(form_.Arquivo);
  Send();
  const std::string expected =
      "Erro na abertura do arquivo de envio da nota: Arquivo de entrada n\xE3o \xE9 um arquivo comum: " +
      form_.Arquivo + "\r\n";
  EXPECT_EQ(ReadBytes(ReturnFile()), expected);
  EXPECT_NE(Log().find(": Erro na abertura do arquivo de envio da nota: "), std::string::npos);
  EXPECT_TRUE(form_.Run.Application().Terminated());
}

TEST_F(SendDocumentsTest, StagesEveryNoteThenHandsOver) {
  // The two "02" lines become two rows of TbNotas, and the single "04" becomes the one row of
  // TbItensNota.
  WriteBytes(dir_ / "envio.txt", "01\r\n02\r\n04\r\n01\r\n02\r\n99\r\n");
  Send();
  EXPECT_EQ(form_.TbNotas.RecordCount(), 2);
  EXPECT_EQ(form_.TbItensNota.RecordCount(), 1);
  // The old run's result is gone; the notes, which hold nothing, failed.
  EXPECT_EQ(ReadBytes(ReturnFile()).find("resultado antigo"), std::string::npos);
  EXPECT_TRUE(ReadBytes(ReturnFile()).starts_with("Erro envio da NF-e: [chNFe:"));
  EXPECT_EQ(form_.DirRecibo, (dir_ / "recibos").string() + "/");
  // The input's lines go to the log.
  EXPECT_NE(Log().find(": Envio de Nota " + form_.Arquivo + " 04\r\n"), std::string::npos);
  EXPECT_TRUE(form_.Run.Application().Terminated());
}

TEST_F(SendDocumentsTest, AReadingErrorIsShownAndWrittenToTheReturnFile) {
  TxtRecordReaders readers;
  readers.noteHeader = [](TxtReader& form, std::string_view) {
    form.Tables.TbNotas.Edit();
    form.Tables.TbNotas.FieldByName("vTroco").SetAsString("x");
  };
  form_.Txt.SetTxtRecordReaders(&readers);
  WriteBytes(dir_ / "envio.txt", "01\r\n02\r\n99\r\n");
  Send();
  const std::string line =
      "Ocorreu um erro: 'x' não é um valor numérico válido para o campo 'vTroco'";
  // One message, two encodings: the return file and the log hold it in Windows-1252, the dialog in
  // UTF-8.
  EXPECT_EQ(ReadBytes(ReturnFile()), text::Utf8ToAnsi(line) + "\r\n");
  ASSERT_EQ(recording_.get()->messages.size(), 1u);
  EXPECT_EQ(recording_.get()->messages[0].text, line);
  EXPECT_NE(Log().find(": " + ReturnFile().string() + " " + text::Utf8ToAnsi(line) + "\r\n"), std::string::npos)
      << Log();
  EXPECT_TRUE(form_.Run.Application().Terminated());
}

}  // namespace
}  // namespace velnor
