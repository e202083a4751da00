/*
 * Checks the settings screen in both directions, from VELNOR.INI to the fields and from the fields
 * to the file, plus the side effects of its click and change handlers. Assigning a field of
 * SettingsScreen runs no handler, so a test that wants one calls it explicitly. OK writes what the
 * fields hold, so tests that press it load the screen first with FormShow. Where a load must start
 * from clean fields, a second TFrmPrincipal is built over the same folder.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "shell/log.h"
#include "tests/shell/settings_screen_fixture.h"

namespace velnor {
namespace {

class SettingsScreenTest : public test::SettingsScreenFixture, public ::testing::Test {};

TEST_F(SettingsScreenTest, ConfiguraShowsEverySetting) {
  WriteSettings(test::kFullSettings);
  // Called without FormShow, so that only the loading itself is under test.
  form_.Screen.Configura();
  const SettingsScreenFields& s = form_.SettingsScreen;
  EXPECT_EQ(s.EdDirXML, "/dados/xml");
  EXPECT_EQ(s.edDirXmlNotas, "/dados/notas");
  EXPECT_EQ(s.EdDirRecibo, "/dados/recibo/");
  // The radio groups hold positions, not stored values: Ambiente "1" is item 0, and VersaoLeiaute
  // "3.10" is item 0 with "4.00" as item 1.
  EXPECT_EQ(s.rdgAmbiente, 0);
  EXPECT_EQ(s.rdgVersaoLeiauteNFe, 0);
  EXPECT_EQ(s.EdLayoutDanfe, "/dados/Danfe1.rtm");
  EXPECT_EQ(s.EdLayoutDanfeNFCe, "/dados/NFCe1.rtm");
  EXPECT_EQ(s.EdLayoutDanfeNFCeRed, "/dados/NFCeRed1.rtm");
  EXPECT_EQ(s.edLayoutCCe, "/dados/CCe1.rtm");
  EXPECT_TRUE(s.chkDanfeModelo2);
  // Follows from "Modelo 2=1": that model switches the layout controls off.
  EXPECT_FALSE(s.layoutControlsEnabled);
  EXPECT_EQ(s.edtLogoDANFE, "/dados/logo.jpg");
  EXPECT_EQ(s.edtLogoDanfeNFCe, "/dados/logo65.jpg");
  EXPECT_TRUE(s.ChkDanfeMod2NFeLogoEmCima && s.ChkDanfeMod2LogoLateral &&
              s.ChkDanfeMod2QrCodeLateral);
  EXPECT_EQ(s.EdUtilizaCertPadrao, "S");
  EXPECT_EQ(s.EdCertificado, "0A1B2C");
  EXPECT_EQ(s.EdSenhaCert, "segredo");
  EXPECT_EQ(s.EdArquivoPFX, "/dados/empresa.pfx");
  EXPECT_EQ(s.EdSenhaArquivoPFX, "pfx123");
  EXPECT_EQ(s.edUtilizaEmail, "S");
  EXPECT_EQ(s.edEmail, "fiscal@empresa.com.br");
  EXPECT_EQ(s.EdSenha, "mail123");
  EXPECT_EQ(s.EdHost, "smtp.empresa.com.br");
  EXPECT_EQ(s.edPorta, "587");
  EXPECT_EQ(s.EdAssunto, "Nota fiscal");
  // NumLinhasMsg=2 makes the load take Mensagem0 and Mensagem1.
  EXPECT_EQ(s.EdMensagem, (std::vector<std::string>{"Prezado cliente,", "segue a nota."}));
  EXPECT_EQ(s.edConexaoSegura, "S");
  EXPECT_EQ(s.EdCCEmail, "copia@empresa.com.br");
  EXPECT_EQ(s.edMensagens, "A");
  EXPECT_EQ(s.EdCasasDecVlUnit, 4);
  EXPECT_EQ(s.EdCasasDecQdte, 3);
  EXPECT_EQ(s.EdImpA4, "Laser");
  EXPECT_EQ(s.EdImpRed, "Bobina");
  EXPECT_EQ(s.edPdfNotas, "S");
  EXPECT_EQ(s.EdTimeOut, 9000);
  EXPECT_EQ(s.EdTentativas, 7);
  EXPECT_EQ(s.EdIntervaloTentativas, 2000);
  EXPECT_EQ(s.EdAguardaConsRet, 3000);
  EXPECT_EQ(s.CbSSLLib, "OpenSSL");
  EXPECT_EQ(s.CbSSLType, "TLSv1_2");
  EXPECT_EQ(s.CbTagsRejeicao938, 2);
  // The positions run against the stored values here: item 0 is "log on", stored as "Gravar
  // Log=1".
  EXPECT_EQ(s.RadioGroupLog, 0);
  EXPECT_TRUE(form_.Run.LogEnabled());
  EXPECT_TRUE(s.CheckBoxSincronoNFe);
  EXPECT_FALSE(s.CheckBoxSincronoNFCe);
  // Loading shows no message: the SSL library's handler is for the user's change.
  EXPECT_TRUE(dialogs_.get()->messages.empty());
}

TEST_F(SettingsScreenTest, OkWritesBackWhatConfiguraLoaded) {
  WriteSettings(test::kFullSettings);
  form_.Screen.FormShow();
  form_.Screen.BitBtn1Click();
  EXPECT_TRUE(form_.Run.Application().Terminated());
  // A new form has none of the first one's field values, so whatever matches below must have
  // travelled through the file.
  TFrmPrincipal reloaded({"entrada.txt", "4"});
  reloaded.Screen.FormShow();
  EXPECT_EQ(Setting(kSectionWebServices, "Ambiente"), "1");
  EXPECT_EQ(Setting(kSectionWebServices, "VersaoLeiaute"), "3.10");
  EXPECT_EQ(Setting(kSectionDanfe, "Modelo 2"), "1");
  EXPECT_EQ(Setting(kSectionConfiguracoes, "Gravar Log"), "1");
  EXPECT_EQ(Setting(kSectionEmail, "NumLinhasMsg"), "2");
  EXPECT_EQ(Setting(kSectionEmail, "Mensagem1"), "segue a nota.");
  EXPECT_EQ(Setting(kSectionCertificados, "CertNSerie2"), "BB22");
  // Everything the screen shows comes back the same.
  const SettingsScreenFields& a = form_.SettingsScreen;
  const SettingsScreenFields& b = reloaded.SettingsScreen;
  EXPECT_EQ(a.EdDirRecibo, b.EdDirRecibo);
  EXPECT_EQ(a.EdCertificado, b.EdCertificado);
  EXPECT_EQ(a.EdMensagem, b.EdMensagem);
  EXPECT_EQ(a.CbTagsRejeicao938, b.CbTagsRejeicao938);
  EXPECT_EQ(a.EdArquivoPFX, b.EdArquivoPFX);
  EXPECT_EQ(a.ChkDanfeMod2QrCodeLateral, b.ChkDanfeMod2QrCodeLateral);
  EXPECT_EQ(a.EdCasasDecQdte, b.EdCasasDecQdte);
  // The second certificate has an empty password and still counts as a row.
  EXPECT_EQ(form_.Certificates.CertificateGridRows().size(), 2u);
}

TEST_F(SettingsScreenTest, OkKeepsTheTokenModulesItDoesNotShow) {
  // The value holds a semicolon, a space and an accented letter, so it also shows that the whole
  // line survives, not just its first path.
  const std::string modules = "/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so; /opt/cartão/libcartao.so";
  WriteSettings(std::string(test::kFullSettings) + "[Outra]\r\nChave=1\r\n");
  OpenSettingsFile().WriteString(kSectionSSL, kKeyModulosPKCS11->key, modules);
  form_.Screen.FormShow();
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionSSL, kKeyModulosPKCS11->key), modules);
  EXPECT_EQ(Setting(kSectionSSL, "SSLLib"), "OpenSSL");
}

// OK adds the keys a file lacks in its own order; the certificate grid
// rewrites its section between the e-mail body and the return-file folder.
TEST_F(SettingsScreenTest, OkOverAFileWithOnlyCertificatesWritesItsStepsInOrder) {
  WriteSettings("[Certificados]\r\nCertCNPJ1=11222333000181\r\nCertNSerie1=AA11\r\nCertSenha1=s1\r\n");
  form_.Screen.FormShow();
  // Set after the load, so the counter and both message lines have to be added to a file that had
  // no [Email] section.
  form_.SettingsScreen.EdMensagem = {"um", "dois"};
  form_.Screen.BitBtn1Click();
  const std::string f = dir_.folder();
  // The paths are the defaults inside the program folder f. [Certificados] was the file's only
  // section at the start, yet it ends up after [Mensagens], which shows that it was removed and
  // added again rather than edited in place.
  const std::string expected =
      "[Diretórios]\r\nXml=" + f + "xmlsalvo\r\nLayout=" + f + "Danfe.rtm\r\nLayoutCCe=" + f +
      "CCe.rtm\r\nLayoutNFCe=" + f + "DanfeNFCe.rtm\r\nLayoutNFCeRed=" + f + "DanfeNFCeRed.rtm\r\nXml_Notas=" + f +
      "xml_notas\r\nUtilizaCertPadrao=N\r\nCertificado_Digital=\r\nCertificado_Senha=\r\nRecibo=\r\n"
      "SalvarPDF=N\r\nArquivo_PFX=\r\nSenha_Arq_PFX=\r\n\r\n"
      "[Email]\r\nUtilizaEmail=N\r\nEmail=\r\nSenha=\r\nPorta=25\r\nConexaoSegura=N\r\nHost=\r\nAssunto=\r\n"
      "CC=\r\nNumLinhasMsg=2\r\nMensagem0=um\r\nMensagem1=dois\r\n\r\n"
      "[Mensagens]\r\nMostraErros=T\r\n\r\n"
      "[Certificados]\r\nCertCNPJ1=11222333000181\r\nCertNSerie1=AA11\r\nCertSenha1=s1\r\n\r\n"
      "[Danfe]\r\nCasasDecQtde=2\r\nCasasDecVlUnit=2\r\nImpPadraoA4=\r\nImpPadraoRed=\r\nModelo 2=0\r\n"
      "Logo DANFE=" + f + "Logo_Danfe_NFE.jpg\r\nLogo DANFE NFC-e=" + f + "Logo_Danfe_NFCe.jpg\r\n"
      "Modelo_2_NFCe_Logo_Lateral=0\r\nModelo_2_NFCe_QrCode_Lateral=0\r\nModelo_2_NFe_Logo_Em_Cima=0\r\n\r\n"
      "[WebServices]\r\nTimeOut=5000\r\nTentativas=5\r\nIntervaloTentativas=1000\r\nAguardarConsultaRet=1000\r\n"
      "Ambiente=2\r\nVersaoLeiaute=4.00\r\nModo Sincrono NF-e=0\r\nModo Sincrono NFC-e=1\r\n\r\n"
      "[SSL]\r\nSSLLib=WinCrypt\r\nSSLType=all\r\n\r\n"
      "[Configuracoes]\r\nTagsRejeicao938=0\r\nGravar Log=0\r\n";
  // The file is Windows-1252, so it is converted before being compared with the UTF-8 literal.
  EXPECT_EQ(text::AnsiToUtf8(test::ReadBytes(Ini())), expected);
}

TEST_F(SettingsScreenTest, ReturnFileFolderGetsOneFinalSlash) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"/dados/recibo", "/dados/recibo/"}, {"/dados/recibo/", "/dados/recibo/"}, {"", ""}};
  // The rounds share one form and one file; each replaces the folder that FormShow has just loaded
  // from the round before. An empty folder must stay empty, since adding a slash would turn it
  // into the root folder.
  for (const auto& c : cases) {
    form_.Screen.FormShow();
    form_.SettingsScreen.EdDirRecibo = c.typed;
    form_.Screen.BitBtn1Click();
    EXPECT_EQ(Setting(kSectionDiretorios, "Recibo"), c.stored) << c.typed;
    // OK corrects the field as well as the file, so the screen and the stored value agree.
    EXPECT_EQ(form_.SettingsScreen.EdDirRecibo, c.stored);
  }
}

TEST_F(SettingsScreenTest, WithoutDefaultCertificateOkStoresAnEmptyOne) {
  WriteSettings(test::kFullSettings);
  form_.Screen.FormShow();
  form_.SettingsScreen.EdUtilizaCertPadrao = "N";  // as if loaded: no handler ran
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionDiretorios, "UtilizaCertPadrao"), "N");
  // The certificate field still held "0A1B2C" when OK ran, so OK itself has to drop it.
  EXPECT_EQ(Setting(kSectionDiretorios, "Certificado_Digital"), "");
}

TEST_F(SettingsScreenTest, MemoLinesAreCountedAndOlderLinesStay) {
  WriteSettings("[Email]\r\nNumLinhasMsg=3\r\nMensagem0=a\r\nMensagem1=b\r\nMensagem2=c\r\n");
  form_.Screen.FormShow();
  ASSERT_EQ(form_.SettingsScreen.EdMensagem.size(), 3u);
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionEmail, "NumLinhasMsg"), "3");
  EXPECT_EQ(Setting(kSectionEmail, "Mensagem2"), "c");

  // Emptying the memo brings the counter to 0 but erases no MensagemN line. The counter alone says
  // how many lines are in use, so "Mensagem0=a" stays in the file without belonging to the
  // message.
  form_.SettingsScreen.EdMensagem.clear();
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionEmail, "NumLinhasMsg"), "0");
  EXPECT_EQ(Setting(kSectionEmail, "Mensagem0"), "a");
}

TEST_F(SettingsScreenTest, LayoutVersionItemsStoreTheirVersion) {
  form_.Screen.FormShow();
  form_.SettingsScreen.rdgVersaoLeiauteNFe = 0;
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionWebServices, "VersaoLeiaute"), "3.10");
  // The second OK works on the same form without a reload: pressing it once does not stop the
  // screen from storing again.
  form_.SettingsScreen.rdgVersaoLeiauteNFe = 1;
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionWebServices, "VersaoLeiaute"), "4.00");
}

TEST_F(SettingsScreenTest, LogSwitchTakesEffectAtOnce) {
  form_.Screen.FormShow();
  // There is no settings file yet, and the log is off by default; without this check the later one
  // could pass for the wrong reason.
  EXPECT_FALSE(form_.Run.LogEnabled());
  form_.SettingsScreen.RadioGroupLog = 0;
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionConfiguracoes, "Gravar Log"), "1");
  EXPECT_TRUE(form_.Run.LogEnabled());
  // A further load with the log on; by its end the log file has to exist.
  form_.Screen.Configura();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "LOG_VELNOR.TXT"));
}

TEST_F(SettingsScreenTest, EnvironmentShownAndChanged) {
  // Only "1" is production: "2" and anything else show homologation.
  for (const char* ambiente : {"2", "0", "x"}) {
    WriteSettings(std::string("[WebServices]\r\nAmbiente=") + ambiente + "\r\n");
    TFrmPrincipal form({"entrada.txt", "4"});
    // mVersao starts with the odd value too, so the check below shows that loading replaces "0" or
    // "x" by "2".
    form.mVersao = ambiente;
    form.Screen.FormShow();
    EXPECT_EQ(form.SettingsScreen.rdgAmbiente, 1) << ambiente;
    EXPECT_EQ(form.SettingsScreen.StatusPanel0, "Ambiente de HOMOLOGAÇÃO");
    EXPECT_EQ(form.mVersao, "2");
  }
  form_.mVersao = "2";
  form_.Screen.FormShow();
  form_.SettingsScreen.rdgAmbiente = 0;
  // The click handler brings mVersao and the panel into line with the chosen item; the stored key
  // is checked only after OK.
  form_.Screen.RdgAmbienteClick();
  EXPECT_EQ(form_.mVersao, "1");
  EXPECT_EQ(form_.SettingsScreen.StatusPanel0, "Ambiente de PRODUÇÃO");
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionWebServices, "Ambiente"), "1");
}

TEST_F(SettingsScreenTest, ProductionKeepsTheShowHandlersPanelText) {
  WriteSettings("[WebServices]\r\nAmbiente=1\r\n");
  form_.mVersao = "1";
  form_.mVersaoVelnor = "4.0.7";
  form_.Screen.FormShow();
  EXPECT_EQ(form_.SettingsScreen.rdgAmbiente, 0);
  // The two leading spaces are part of the show handler's text. The click handler writes the same
  // words without them, so this tells which of the two set the panel last.
  EXPECT_EQ(form_.SettingsScreen.StatusPanel0, "  Ambiente de PRODUÇÃO");
  EXPECT_EQ(form_.SettingsScreen.StatusPanel1, "Versão 4.0.7");
}

TEST_F(SettingsScreenTest, ModelTwoDisablesTheLayoutControls) {
  form_.Screen.FormShow();
  EXPECT_TRUE(form_.SettingsScreen.layoutControlsEnabled);
  form_.SettingsScreen.chkDanfeModelo2 = true;
  form_.Screen.ChkDanfeModelo2Click();
  EXPECT_FALSE(form_.SettingsScreen.layoutControlsEnabled);
  WriteSettings("[Danfe]\r\nModelo 2=1\r\n");
  // The first form is already disabled by the click, so loading is tried on a new one, whose
  // controls would otherwise be enabled.
  TFrmPrincipal loaded({"entrada.txt", "4"});
  loaded.Screen.FormShow();
  EXPECT_FALSE(loaded.SettingsScreen.layoutControlsEnabled);
}

TEST_F(SettingsScreenTest, OpenSslChoiceExplainsWhatItNeeds) {
  // The harmless choice comes first, to show that the message depends on the library chosen and
  // not on the change itself.
  form_.SettingsScreen.CbSSLLib = "WinCrypt";
  form_.Screen.CbSSLLibChange();
  EXPECT_TRUE(dialogs_.get()->messages.empty());
  form_.SettingsScreen.CbSSLLib = "OpenSSL";
  form_.Screen.CbSSLLibChange();
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].text,
            "A OpenSSL só funciona com certificados A1!\r\n"
            "Não é necessário instalar o certificado no Windows.\r\n"
            "Informar o Arquivo PFX e Senha na aba Certificado Digital.");
}

TEST_F(SettingsScreenTest, OutOfRangeValuesLoadAsTheControlsAllow) {
  // Numbers move to the nearest limit, not to the default: 9 decimal places become 4 although the
  // default is 2, and a TimeOut of 100 becomes 1000 although the default is 5000. Choices have no
  // nearest value: an unknown MostraErros falls back to "T", and 7 for TagsRejeicao938 leaves no
  // item selected (-1).
  WriteSettings(
      "[Danfe]\r\nCasasDecQtde=9\r\nCasasDecVlUnit=1\r\n[WebServices]\r\nTimeOut=100\r\n"
      "[Mensagens]\r\nMostraErros=X\r\n[Configuracoes]\r\nTagsRejeicao938=7\r\n");
  form_.Screen.Configura();
  EXPECT_EQ(form_.SettingsScreen.EdCasasDecQdte, 4);
  EXPECT_EQ(form_.SettingsScreen.EdCasasDecVlUnit, 2);
  EXPECT_EQ(form_.SettingsScreen.EdTimeOut, 1000);
  EXPECT_EQ(form_.SettingsScreen.edMensagens, "T");
  EXPECT_EQ(form_.SettingsScreen.CbTagsRejeicao938, -1);
}

TEST_F(SettingsScreenTest, PortIsStoredAsTyped) {
  form_.Screen.FormShow();
  // The port is a text field, and OK does not check that it is a number.
  form_.SettingsScreen.edPorta = "abc";
  form_.Screen.BitBtn1Click();
  EXPECT_EQ(Setting(kSectionEmail, "Porta"), "abc");
}

TEST_F(SettingsScreenTest, CancelWritesNothing) {
  WriteSettings(test::kFullSettings);
  // Kept as raw bytes, so that even a rewrite with equal values but another layout would be
  // noticed.
  const std::string before = test::ReadBytes(Ini());
  form_.Screen.FormShow();
  form_.SettingsScreen.EdHost = "outro.host";
  form_.Screen.BitBtn2Click();
  EXPECT_TRUE(form_.Run.Application().Terminated());
  EXPECT_EQ(test::ReadBytes(Ini()), before);
}

TEST_F(SettingsScreenTest, ReadOnlySettingsFileShowsTheErrorAndKeepsEarlierKeys) {
  WriteSettings(test::kFullSettings);
  form_.Screen.FormShow();
  form_.SettingsScreen.EdDirXML = "/novo/xml";
  ::chmod(Ini().c_str(), 0444);
  // The file turns read-only only after the load, so the failure belongs to the writing. It must
  // give a single error message, not one per key, and still end the program.
  form_.Screen.BitBtn1Click();
  ::chmod(Ini().c_str(), 0600);
  EXPECT_TRUE(form_.Run.Application().Terminated());
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].kind, MessageKind::Error);
  // Xml is the first key in OK's writing order, so its old value shows that the failed write
  // changed nothing there.
  EXPECT_EQ(Setting(kSectionDiretorios, "Xml"), "/dados/xml");
}

TEST_F(SettingsScreenTest, EditarWritesTheBuiltInLayoutToAMissingTemplate) {
  const std::string file = (dir_ / "minha.rtm").string();
  form_.SettingsScreen.edLayoutCCe = file;
  form_.Screen.EditarLayoutClick(SettingsScreenController::LayoutKind::CCe);
  EXPECT_EQ(form_.mLayoutCCe, file);
  // The text is searched for in UTF-8, unlike the settings file, which is stored in Windows-1252.
  EXPECT_NE(test::ReadBytes(file).find("Carta de Correção Eletrônica - CC-e"), std::string::npos);
  // An existing template is left as it is; a folder that cannot hold it is told.
  test::WriteBytes(file, "meu");
  form_.Screen.EditarLayoutClick(SettingsScreenController::LayoutKind::CCe);
  EXPECT_EQ(test::ReadBytes(file), "meu");
  EXPECT_TRUE(dialogs_.get()->messages.empty());
  // The folder does not exist, so the template can be neither found nor created, and one message
  // says so.
  form_.SettingsScreen.edLayoutCCe = "/nao/existe/x.rtm";
  form_.Screen.EditarLayoutClick(SettingsScreenController::LayoutKind::CCe);
  EXPECT_EQ(dialogs_.get()->messages.size(), 1u);
}

}  // namespace
}  // namespace velnor
