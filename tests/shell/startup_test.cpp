/*
 * Runs the start of the program from its argument list to its end and checks what it leaves
 * behind: form fields, message boxes, registry values, log, return file and exit status. Most
 * tests write a VELNOR.INI if they need one, then call Start, which builds the form and runs
 * FormCreate, so that the form they get back has already done its work. Two go through RunProgram
 * instead, to see the exit status. The fixture points the program folder and the user's
 * configuration folder at temporary directories and records the dialogs instead of showing them.
 */
#include <sys/stat.h>

#include <map>

#include <gtest/gtest.h>

#include "fiscal/codes/event_converter_registry.h"
#include "operations/operation_table.h"
#include "platform/base/program_folder.h"
#include "platform/base/program_version.h"
#include "platform/base/warnings.h"
#include "platform/ini/registry.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "shell/program_entry.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::WriteBytes;

constexpr const char* kMissingInput =
    "É necessário passar um arquivo como parametro. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.";
constexpr const char* kMissingOperation =
    "É necessário informar o tipo de transmissão. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.";

class StartupTest : public ::testing::Test {
 protected:
  // The operation table must be given before FormCreate, since FormCreate looks up the code and
  // runs its operation. Settings must be written before this call, because it reads them.
  std::unique_ptr<TFrmPrincipal> Start(std::vector<std::string> arguments) {
    auto form = std::make_unique<TFrmPrincipal>(std::move(arguments));
    form->UseOperations(MainFormOperations());
    form->FormCreate();
    return form;
  }
  void WriteSettings(std::string_view text) { WriteBytes(dir_ / "VELNOR.INI", text); }
  // The texts in the order shown. They pile up over several Start calls in one test, so loops
  // clear dialogs_->messages first.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& m : dialogs_->messages) texts.push_back(m.text);
    return texts;
  }
  std::vector<std::string> FilesInProgramFolder() const { return test::FileNames(dir_.path()); }

  // Declaration order matters: xdg_ and folder_ take their paths from the two directories, so
  // these must exist first. Destruction runs in reverse, so the directories outlive whatever
  // points at them.
  test::TempDir dir_;
  test::TempDir config_;
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path().string()};
  ScopedProgramFolder folder_{dir_.folder()};
  test::ScopedRecordingDialogs recording_;
  // Borrowed from recording_, which must therefore be declared above it.
  test::RecordingDialogs* dialogs_ = recording_.get();
};

// The file sets the log and Ambiente to values that would show in the form. LogEnabled() staying
// false and mVersao staying empty prove that it was not read.
TEST_F(StartupTest, NoArgumentShowsTheMessageAndReadsNoSettings) {
  WriteSettings("[Configuracoes]\nGravar Log=1\n[WebServices]\nAmbiente=1\n");
  const auto form = Start({});
  EXPECT_EQ(Messages(), std::vector<std::string>{kMissingInput});
  EXPECT_EQ(dialogs_->messages[0].caption, kApplicationTitle);
  EXPECT_EQ(dialogs_->messages[0].kind, MessageKind::Information);
  EXPECT_FALSE(form->Run.LogEnabled());
  EXPECT_EQ(form->mVersao, "");
  EXPECT_EQ(form->mDiretorioXml, "");
  EXPECT_EQ(form->TipoTransmissao, 0);
  // The program version is set even on this early exit, unlike the fields that come from the
  // settings.
  EXPECT_EQ(form->mVersaoVelnor, VersionText(ProgramVersion()));
  EXPECT_TRUE(form->Run.Application().Terminated());

  // An empty first argument counts as missing.
  dialogs_->messages.clear();
  // The code "1" is valid here, so the message can only be due to the empty file name.
  Start({"", "1"});
  EXPECT_EQ(Messages(), std::vector<std::string>{kMissingInput});
}

// "1x" shows that the whole text must be a number, not just its start. "99" is treated like a
// missing code, although 99999 in the next test is not.
TEST_F(StartupTest, MissingOrNonNumericCodeShowsTheMessage) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"nfe.txt"}, {"nfe.txt", "abc"}, {"nfe.txt", "99"}, {"nfe.txt", "1x"}, {"nfe.txt", ""}}) {
    dialogs_->messages.clear();
    const auto form = Start(arguments);
    EXPECT_EQ(Messages(), std::vector<std::string>{kMissingOperation}) << arguments.size();
    EXPECT_EQ(form->TipoTransmissao, 0);
    EXPECT_EQ(form->ArqRecibo, "");
    EXPECT_EQ(form->Arquivo, "nfe.txt");
    EXPECT_EQ(form->mVersao, "2");  // the settings were read
  }
  // Refused runs leave no file in the program folder, neither a log nor a settings file.
  EXPECT_EQ(FilesInProgramFolder(), std::vector<std::string>{});
}

// These codes are kept in TipoTransmissao as given, even a negative one, and no dialog is shown.
// The third argument is a single blank, which counts as none, so the return file gets its default
// name.
TEST_F(StartupTest, CodesWithoutAnOperationEndSilently) {
  for (const char* code : {"13", "0", "32", "-1", "10", "99999"}) {
    const auto form = Start({"nfe.txt", code, " "});
    EXPECT_TRUE(dialogs_->messages.empty()) << code;
    EXPECT_EQ(form->TipoTransmissao, std::stoi(code));
    EXPECT_EQ(form->ArqRecibo, "recibo.txt");
    EXPECT_TRUE(form->Run.Application().Terminated());
  }
  EXPECT_EQ(FilesInProgramFolder(), std::vector<std::string>{});
}

// Event codes of NF-e events read through the general converter once started.
TEST_F(StartupTest, RegistersTheNFeEventConverter) {
  // Starts as false so that the last check proves the conversion set it. Start gets no arguments:
  // the converter is registered even when the run ends at the first message.
  bool ok = false;
  Start({});
  EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "110111", "NFe"), teCancelamento);
  EXPECT_TRUE(ok);
}

TEST_F(StartupTest, FieldsComeFromTheSettingsFile) {
  // \xF3 is the single Latin-1 byte for "ó", so the section name is not UTF-8 here.
  WriteSettings(
      "[Diret\xF3rios]\r\nXml=/srv/xml/\r\nXml_Notas=/srv/notas\r\nLogo=empresa.bmp\r\n"
      "Layout=/srv/l/Danfe.rtm\r\nLayoutNFCe=/srv/l/N.rtm\r\nLayoutNFCeRed=/srv/l/R.rtm\r\n"
      // The send that code 1 starts writes its return file here, not in the current folder.
      "Recibo=" + dir_.folder() + "\r\n"
      "[WebServices]\r\nAmbiente=1\r\n[Configuracoes]\r\nGravar Log=1\r\n");
  const auto form = Start({"nfe.txt", "1", "  saida.txt  "});
  EXPECT_EQ(form->mDiretorioXml, "/srv/xml//");  // the "/" is added unconditionally
  // Without a final "/" in the setting, the added one gives the normal folder form.
  EXPECT_EQ(form->mDiretorioXmlNotas, "/srv/notas/");
  EXPECT_EQ(form->mArquivoLogo, "empresa.bmp");
  EXPECT_EQ(form->mLayoutDanfe, "/srv/l/Danfe.rtm");
  EXPECT_EQ(form->mLayoutDanfeNFCe, "/srv/l/N.rtm");
  EXPECT_EQ(form->mLayoutDanfeNFCeRed, "/srv/l/R.rtm");
  // mVersao takes the value of Ambiente, which is "2" when the key is missing.
  EXPECT_EQ(form->mVersao, "1");
  EXPECT_TRUE(form->Run.LogEnabled());
  EXPECT_EQ(form->TipoTransmissao, 1);
  // Blanks around the name are trimmed. The folder from Recibo is not part of this field.
  EXPECT_EQ(form->ArqRecibo, "saida.txt");
  EXPECT_EQ(form->Arquivo, "nfe.txt");
}

TEST_F(StartupTest, MissingKeysGiveTheDefaults) {
  // Code 13 has no operation, so the settings are read and nothing else is started. Other tests
  // use it for the same reason.
  const auto form = Start({"nfe.txt", "13"});
  const std::string f = dir_.folder();
  EXPECT_EQ(form->mDiretorioXml, f + "xmlsalvo/");
  EXPECT_EQ(form->mDiretorioXmlNotas, f + "xml_notas/");
  // The logo default is a bare name, while the layouts get the program folder in front.
  EXPECT_EQ(form->mArquivoLogo, "LOGO.bmp");
  EXPECT_EQ(form->mLayoutDanfe, f + "Danfe.rtm");
  EXPECT_EQ(form->mLayoutDanfeNFCe, f + "DanfeNFCe.rtm");
  EXPECT_EQ(form->mLayoutDanfeNFCeRed, f + "DanfeNFCeRed.rtm");
  EXPECT_EQ(form->mVersao, "2");
  EXPECT_FALSE(form->Run.LogEnabled());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "VELNOR.INI"));  // reading creates nothing
}

TEST_F(StartupTest, DispatchTableHas32Entries) {
  using F = TFrmPrincipal;
  // FormCreate is not called, so the lookup is tested without running an operation.
  F form({});
  EXPECT_EQ(form.OperationOfCode(1), nullptr);  // no table given
  form.UseOperations(MainFormOperations());
  const std::map<int, std::string_view> expected = {
      {1, "SendDocuments"},           {2, "QueryDocumentSituation"},
      {3, "PrintDocuments"},          {4, "Configura"},
      {5, "CancelDocument"},          {6, "VoidNumberRange"},
      {7, "SendCorrectionLetter"},    {8, "ReprintCorrectionLetter"},
      {9, "QueryServiceStatus"},      {11, "QueryProgramVersion"},
      {12, "QueryCertificateExpiry"}, {21, "QueryPostalCode"},
      {22, "QueryStreet"},            {30, "ShowPurchaseNotesForm"},
      {31, "SendRecipientManifestations"}};
  // Starts below the lowest named code and ends above the highest, so gaps such as 10 and codes
  // outside the table must give null too.
  for (int code = -2; code <= 33; ++code) {
    const auto it = expected.find(code);
    const F::Operation* operation = form.OperationOfCode(code);
    // A null operation is turned into "" to compare equal with a code missing from the map.
    EXPECT_EQ(operation ? operation->name : "", it == expected.end() ? "" : it->second) << code;
  }
}

TEST_F(StartupTest, WritesTheInternetSettingsToTheUsersRegistry) {
  Start({});
  // Opened after Start, so it reads the file the form left below the redirected configuration
  // folder.
  Registry registry(config_ / "velnor" / "registry.ini");
  const std::string internet = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  // ASSERT stops the test here, since the reads below mean nothing without the key.
  ASSERT_TRUE(registry.OpenKey(internet, false));
  EXPECT_EQ(registry.ReadInteger("CertificateRevocation"), 0);
  EXPECT_EQ(registry.ReadInteger("SecureProtocols"), 2208);
  EXPECT_EQ(registry.ReadInteger("GlobalUserOffline"), 0);
  ASSERT_TRUE(registry.OpenKey(
      "Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software "
      "Publishing",
      false));
  EXPECT_EQ(registry.ReadInteger("State"), 146944);
}

// The registry file exists but is read-only. The run must still reach its code, and the file must
// stay empty.
TEST_F(StartupTest, RegistryFailuresAreIgnored) {
  std::filesystem::create_directories(config_ / "velnor");
  WriteBytes(config_ / "velnor" / "registry.ini", "");
  ::chmod((config_ / "velnor" / "registry.ini").c_str(), 0444);
  const auto form = Start({"nfe.txt", "13"});
  EXPECT_EQ(form->TipoTransmissao, 13);
  EXPECT_EQ(test::ReadBytes(config_ / "velnor" / "registry.ini"), "");
}

// Settings that cannot be read: no return file is known, so an earlier answer
// may stand, and exit status 2 says that it is not this run's.
TEST_F(StartupTest, UnreadableSettingsEndTheRunWithNoAnswer) {
  // A directory of that name makes the settings exist without being a readable file.
  std::filesystem::create_directory(dir_ / "VELNOR.INI");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram({"nfe.txt", "1"}, MainFormOperations()), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // The whole output is compared, so a second warning would fail the test as well.
  EXPECT_EQ(err, "Arquivo não é um arquivo comum: " + (dir_ / "VELNOR.INI").string() + "\n");
}

TEST_F(StartupTest, WarningsGoToTheLogWhileTheFormLives) {
  WriteSettings("[Configuracoes]\r\nGravar Log=1\r\n");
  testing::internal::CaptureStderr();
  {
    // The inner block ends the form's life between the two warnings. Both reach stderr, but only
    // the first may reach the log file.
    const auto form = Start({"nfe.txt", "13"});
    LogWarning("aviso com o programa em curso");
  }
  LogWarning("aviso depois do fim");
  const std::string err = testing::internal::GetCapturedStderr();
  // (Code 13 has no operation: the run says so first.)
  EXPECT_EQ(err, "Nenhuma operação para o tipo de transmissão 13\naviso com o programa em curso\naviso depois do fim\n");
  const std::string log = test::ReadBytes(dir_ / "LOG_VELNOR.TXT");
  // The text before the colon is left unchecked. The entry ends with a blank and CRLF.
  EXPECT_NE(log.find(": aviso com o programa em curso \r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("depois do fim"), std::string::npos) << log;
}

// The earlier run's answer goes before any operation that answers in the return
// file reads its input; the two windows and the codes without an operation
// leave it alone.
TEST_F(StartupTest, AnEarlierAnswerIsDeletedBeforeEveryOperationThatAnswers) {
  WriteSettings("[Diret\xF3rios]\r\nRecibo=" + dir_.folder() + "\r\n");
  WriteBytes(dir_ / "nfe.txt", "01VERSAOVELNOR\r\n");
  const struct {
    const char* code;
    // True when the old answer must still be there after the run.
    bool kept;
  } cases[] = {{"4", true}, {"30", true}, {"13", true}, {"0", true}, {"11", false}, {"3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Written again for each code, because the run before may have deleted it. No third argument
    // is given, so the default name recibo.txt applies.
    WriteBytes(dir_ / "recibo.txt", "resposta anterior");
    testing::internal::CaptureStderr();
    Start({"nfe.txt", c.code});
    // Ends the capture and drops the text, as only the return file matters here.
    testing::internal::GetCapturedStderr();
    // Compares the start only, so text added after the old answer would still count as kept.
    EXPECT_EQ(test::ReadBytes(dir_ / "recibo.txt").starts_with("resposta anterior"), c.kept);
  }
}

TEST_F(StartupTest, PendingOperationsEndTheRun) {
  testing::internal::CaptureStderr();
  // The input, missing here, is refused: exit status 1.
  EXPECT_EQ(RunProgram({"nfe.txt", "2"}, MainFormOperations()), 1);
  // The same run again through Start, because RunProgram returns only the status and the form is
  // needed to see that the application was terminated with that status.
  const auto form = Start({"nfe.txt", "2"});
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form->Run.Application().Terminated());
  EXPECT_EQ(form->Run.Application().ExitStatus(), 1);
}

}  // namespace
}  // namespace velnor
