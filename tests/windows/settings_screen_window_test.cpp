/*
 * Tests the settings screen through its widgets, from the settings file to the controls and back.
 * A test writes the settings file and sets form fields first, then calls Show, which loads the
 * screen object and builds the window over it. OK must store the edited values and Cancel must
 * leave the file alone; both end the application. Message boxes and the certificate picker are
 * replaced by fixture objects that record what was shown, so no test waits for a user.
 */
#include "transport/webservices/kesp_nfe.h"
#include "windows/settings_screen_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/shell/settings_screen_fixture.h"
#include "tests/windows/qt_fixture.h"

namespace velnor {
namespace {

using test::Control;

class SettingsScreenWindowTest : public test::SettingsScreenFixture, public ::testing::Test {
 protected:
  // The screen as operation 4 shows it.
  std::unique_ptr<SettingsScreenWindow> Show() {
    // The screen object loads before the window is built from it, so settings and form fields a
    // test relies on must be in place before Show. The form belongs to the fixture and outlives
    // the window.
    form_.Screen.FormShow();
    auto window = std::make_unique<SettingsScreenWindow>(form_.Screen);
    window->show();
    return window;
  }

  static QString Text(QWidget& w, const char* name) { return Control<QLineEdit>(w, name)->text(); }
  // Looks the control up as QAbstractButton, so it serves check boxes and radio buttons alike. The
  // digit ending a radio button's name is its place in the group, counted from 0.
  static bool Checked(QWidget& w, const char* name) {
    return Control<QAbstractButton>(w, name)->isChecked();
  }
};

// An edit of a key shows its text masked exactly when the settings table calls the key secret.
TEST_F(SettingsScreenWindowTest, EditsOfSecretKeysAreMasked) {
  WriteSettings(test::kFullSettings);
  auto window = Show();
  // Pairs each edit's object name with the settings key it shows. A new secret text setting needs
  // an entry here, or the loop at the end fails.
  const struct {
    const char* name;
    SettingKey key;
  } edits[] = {
      {"EdSenhaCert", kKeyCertificadoSenha}, {"EdSenhaArquivoPFX", kKeySenhaArqPFX}, {"EdSenha", kKeySenha},
      {"EdCertificado", kKeyCertificadoDigital}, {"EdArquivoPFX", kKeyArquivoPFX}, {"edEmail", kKeyEmail},
      {"EdHost", kKeyHost}, {"edPorta", kKeyPorta}, {"EdAssunto", kKeyAssunto}, {"EdCCEmail", kKeyCC},
  };
  // The comparison works both ways: a secret shown in clear fails, and so does an ordinary value
  // that is masked.
  for (const auto& e : edits)
    EXPECT_EQ(Control<QLineEdit>(*window, e.name)->echoMode() == QLineEdit::Password, e.key->secret) << e.name;
  // Every single secret key has its edit among them.
  for (const velnor::Setting& setting : kSettings) {
    // Only secrets of kind Text are required to have an edit. The match is on the address of the
    // row in kSettings, not on the key's name.
    if (setting.secret && setting.kind == SettingKind::Text) {
      EXPECT_TRUE(std::any_of(std::begin(edits), std::end(edits),
                              [&](const auto& e) { return e.key.row == &setting; }))
          << setting.key;
    }
  }
}

TEST_F(SettingsScreenWindowTest, ShowsEveryFixtureValue) {
  WriteSettings(test::kFullSettings);
  form_.mVersao = "1";
  form_.mVersaoVelnor = "4.0.7";
  auto window = Show();
  QWidget& w = *window;
  EXPECT_EQ(w.windowTitle(),
            QStringLiteral("Velnor - Comunicador para Nota Fiscal Eletrônica 4.0 - NF-e e NFC-e"));
  EXPECT_EQ(w.size(), QSize(593, 589));
  auto* pages = Control<QTabWidget>(w, "PageControl3");
  ASSERT_EQ(pages->count(), 5);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(pages->tabText(4), QStringLiteral("Outras Configurações"));

  EXPECT_EQ(Text(w, "EdDirXML"), "/dados/xml");
  EXPECT_EQ(Text(w, "edDirXmlNotas"), "/dados/notas");
  EXPECT_EQ(Text(w, "EdDirRecibo"), "/dados/recibo/");
  EXPECT_TRUE(Checked(w, "rdgAmbiente_0"));
  EXPECT_TRUE(Checked(w, "rdgVersaoLeiauteNFe_0"));
  EXPECT_EQ(Text(w, "EdLayoutDanfe"), "/dados/Danfe1.rtm");
  EXPECT_EQ(Text(w, "edLayoutCCe"), "/dados/CCe1.rtm");
  EXPECT_TRUE(Checked(w, "chkDanfeModelo2"));
  // With chkDanfeModelo2 ticked, the layout paths and their buttons are disabled, although the
  // paths are still shown. Unticking it enables them again, as the next test checks for BitBtn3.
  for (const char* name : {"EdLayoutDanfe", "BitBtn3", "EdLayoutDanfeNFCe", "BitBtn8",
                           "EdLayoutDanfeNFCeRed", "BitBtn9", "edLayoutCCe", "BitBtn5"})
    EXPECT_FALSE(Control<QWidget>(w, name)->isEnabled()) << name;
  EXPECT_EQ(Text(w, "edtLogoDANFE"), "/dados/logo.jpg");
  EXPECT_TRUE(Checked(w, "ChkDanfeMod2QrCodeLateral"));
  EXPECT_TRUE(Checked(w, "EdUtilizaCertPadrao_1"));
  EXPECT_EQ(Text(w, "EdCertificado"), "0A1B2C");
  EXPECT_EQ(Control<QLineEdit>(w, "EdSenhaCert")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Text(w, "EdArquivoPFX"), "/dados/empresa.pfx");
  EXPECT_TRUE(Checked(w, "edUtilizaEmail_1"));
  EXPECT_EQ(Text(w, "edPorta"), "587");
  EXPECT_EQ(Control<QPlainTextEdit>(w, "EdMensagem")->toPlainText(),
            "Prezado cliente,\nsegue a nota.");
  EXPECT_TRUE(Checked(w, "edMensagens_1"));
  EXPECT_EQ(Control<QSpinBox>(w, "EdCasasDecVlUnit")->value(), 4);
  // The limit itself is checked here, not the loaded value: the quantity takes at most 4 decimals.
  EXPECT_EQ(Control<QSpinBox>(w, "EdCasasDecQdte")->maximum(), 4);
  EXPECT_EQ(Control<QSpinBox>(w, "EdTimeOut")->value(), 9000);
  EXPECT_EQ(Control<QComboBox>(w, "EdImpA4")->currentText(), "Laser");
  EXPECT_EQ(Control<QComboBox>(w, "CbSSLLib")->currentText(), "OpenSSL");
  EXPECT_EQ(Control<QComboBox>(w, "CbSSLType")->count(), 7);
  EXPECT_EQ(Control<QComboBox>(w, "CbTagsRejeicao938")->currentIndex(), 2);
  EXPECT_TRUE(Checked(w, "RadioGroupLog_0"));
  EXPECT_TRUE(Checked(w, "CheckBoxSincronoNFe"));
  EXPECT_FALSE(Checked(w, "CheckBoxSincronoNFCe"));
  // The two leading spaces are part of the production text; the homologation text has none.
  EXPECT_EQ(Control<QLabel>(w, "StatusPanel0")->text(), "  Ambiente de PRODUÇÃO");
  EXPECT_EQ(Control<QLabel>(w, "StatusPanel1")->text(), "Versão 4.0.7");
  EXPECT_EQ(Control<QTableWidget>(w, "DBGridCertificados")->rowCount(), 2);
  EXPECT_EQ(Control<QTableWidget>(w, "DBGridCertificados")->item(0, 0)->text(),
            "11.222.333/0001-81");
  // Loading raised no message.
  EXPECT_TRUE(dialogs_.get()->messages.empty());

  // Saves one picture per tab, settings_tab0 to settings_tab4, each taken after its page is
  // brought to the front.
  for (int page = 0; page < 5; ++page) {
    pages->setCurrentIndex(page);
    test::SaveScreenshot(w, ("settings_tab" + std::to_string(page)).c_str());
  }
}

TEST_F(SettingsScreenWindowTest, UserChangesReachTheFileOnOk) {
  WriteSettings(test::kFullSettings);
  form_.mVersao = "1";
  auto window = Show();
  QWidget& w = *window;
  Control<QLineEdit>(w, "EdDirRecibo")->clear();
  // Typed through key events, as a user would, and without a final slash. The slash is added on
  // the way to the file, where the value is /outra/pasta/.
  QTest::keyClicks(Control<QLineEdit>(w, "EdDirRecibo"), "/outra/pasta");
  Control<QRadioButton>(w, "rdgAmbiente_1")->click();
  // The status panel follows the radio button at once, before anything is saved.
  EXPECT_EQ(Control<QLabel>(w, "StatusPanel0")->text(), "Ambiente de HOMOLOGAÇÃO");
  Control<QRadioButton>(w, "rdgVersaoLeiauteNFe_1")->click();
  Control<QCheckBox>(w, "chkDanfeModelo2")->click();
  EXPECT_TRUE(Control<QWidget>(w, "BitBtn3")->isEnabled());
  Control<QSpinBox>(w, "EdTentativas")->setValue(9);
  Control<QComboBox>(w, "CbTagsRejeicao938")->setCurrentIndex(3);
  Control<QRadioButton>(w, "RadioGroupLog_1")->click();
  // Each line goes to its own numbered key, counted from 0. Three lines give NumLinhasMsg 3, and
  // the last one lands in Mensagem2.
  Control<QPlainTextEdit>(w, "EdMensagem")->setPlainText("uma\nduas\ntrês");
  Control<QRadioButton>(w, "EdUtilizaCertPadrao_0")->click();
  // Choosing not to use the standard certificate empties its serial at once. The file then gets N
  // and an empty Certificado_Digital.
  EXPECT_EQ(Text(w, "EdCertificado"), "");
  // Nothing is read from the file until this click, which has to save, accept the dialog and end
  // the application.
  Control<QPushButton>(w, "BitBtn1")->click();

  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_TRUE(form_.Run.Application().Terminated());
  EXPECT_EQ(Setting(kSectionDiretorios, "Recibo"), "/outra/pasta/");
  // A control's index is not always the stored value. Here index 1 is stored as 2, the layout's
  // index 1 as 4.00 and the log's index 1 as 0, while TagsRejeicao938 stores its index 3
  // unchanged.
  EXPECT_EQ(Setting(kSectionWebServices, "Ambiente"), "2");
  EXPECT_EQ(Setting(kSectionWebServices, "VersaoLeiaute"), "4.00");
  EXPECT_EQ(Setting(kSectionDanfe, "Modelo 2"), "0");
  EXPECT_EQ(Setting(kSectionWebServices, "Tentativas"), "9");
  EXPECT_EQ(Setting(kSectionConfiguracoes, "TagsRejeicao938"), "3");
  EXPECT_EQ(Setting(kSectionConfiguracoes, "Gravar Log"), "0");
  EXPECT_EQ(Setting(kSectionEmail, "NumLinhasMsg"), "3");
  EXPECT_EQ(Setting(kSectionEmail, "Mensagem2"), "três");
  EXPECT_EQ(Setting(kSectionDiretorios, "UtilizaCertPadrao"), "N");
  EXPECT_EQ(Setting(kSectionDiretorios, "Certificado_Digital"), "");
}

TEST_F(SettingsScreenWindowTest, CancelWritesNothing) {
  WriteSettings(test::kFullSettings);
  // Whole bytes are compared, so even a rewrite with equal values but another layout would fail.
  // The character typed below gives Cancel a change to discard.
  const std::string before = test::ReadBytes(Ini());
  auto window = Show();
  QTest::keyClicks(Control<QLineEdit>(*window, "EdHost"), "x");
  Control<QPushButton>(*window, "BitBtn2")->click();
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_TRUE(form_.Run.Application().Terminated());
  EXPECT_EQ(test::ReadBytes(Ini()), before);
}

TEST_F(SettingsScreenWindowTest, OpenSslChoiceShowsItsMessage) {
  auto window = Show();
  Control<QComboBox>(*window, "CbSSLLib")->setCurrentIndex(2);
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  // A position of 0 means the message starts with this sentence; whatever follows is left open.
  EXPECT_EQ(dialogs_.get()->messages[0].text.find("A OpenSSL só funciona com certificados A1!"), 0u);
}

TEST_F(SettingsScreenWindowTest, CertificateGridRules) {
  form_.KespNFe1.Configuracoes().Geral().SetSSLCryptLib(cryWinCrypt);
  auto window = Show();
  QWidget& w = *window;
  auto* grid = Control<QTableWidget>(w, "DBGridCertificados");
  Control<QPushButton>(w, "BtnIncluir")->click();
  ASSERT_EQ(grid->rowCount(), 1);
  // The certificate cell without a CNPJ.
  Q_EMIT grid->cellClicked(0, 1);
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].text, "Primeiro preencha o CNPJ do emitente");
  // A CNPJ and a cancelled picker: the row loses its CNPJ.
  grid->item(0, 0)->setText("11.222.333/0001-81");
  // The cell takes a punctuated CNPJ, while the screen object keeps only its 14 digits.
  EXPECT_EQ(form_.Certificates.CertificateGridRows()[0].cnpj, "11222333000181");
  // The scripted answer -1 stands for a cancelled picker. It is shown once in all, so the earlier
  // click without a CNPJ never opened it.
  picker_->answers = {-1};
  Q_EMIT grid->cellClicked(0, 1);
  EXPECT_EQ(picker_->shown.size(), 1u);
  EXPECT_EQ(grid->item(0, 0)->text(), "");
  Control<QPushButton>(w, "BtnExcluir")->click();
  EXPECT_EQ(grid->rowCount(), 0);
  Control<QPushButton>(w, "BtnSelecionar")->click();  // "Não": refused
  // Earlier messages stay in the list, so the refusal is looked for at its end.
  EXPECT_EQ(dialogs_.get()->messages.back().text, "Selecione Utilizar Certificado Padrão = Sim");
}

}  // namespace
}  // namespace velnor
