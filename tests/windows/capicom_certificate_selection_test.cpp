// The "Capicom" back-end's certificate selection, through the Qt picker on the
// offscreen platform.

#include <QAbstractButton>
#include <QLabel>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "tests/support/modal_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {
namespace {

using test::OnModalWindow;
using test::TestPki;

// Presses the first button whose text is exactly `text`. When none matches, the failure is
// recorded without stopping the test, and the window stays unclicked.
void Click(QWidget* window, const QString& text) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->text() == text) return button->click();
  ADD_FAILURE() << "no button " << text.toStdString();
}

TEST(CapicomCertificateSelection, ThePickerGivesTheChosenSerialOrNone) {
  const test::TempDir store;
  // The a- and b- prefixes put the certificate with the plain name second in name order, which is
  // the row the test picks.
  std::filesystem::copy_file(TestPki().company_pfx, store / "a-empresa.pfx");
  std::filesystem::copy_file(TestPki().plain_cn_pfx, store / "b-empresa-sem-cnpj-no-nome.pfx");
  const ScopedDialogs dialogs(std::make_unique<QtDialogs>("Velnor", true));
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryCapicom);
  ssl.SetStoreName(store.path().string());
  ssl.SetSenha(TestPki().password);

  std::string title, prompt, shownSerial;
  int rows = 0;
  // Has to be set up before SelecionarCertificado, which does not return until the picker closes.
  // The handler fills the captured locals during that call, so they are checked only after it.
  OnModalWindow([&](QWidget* window) {
    title = window->windowTitle().toStdString();
    prompt = window->findChild<QLabel*>()->text().toStdString();
    auto* table = window->findChild<QTableWidget*>();
    rows = table->rowCount();
    table->selectRow(1);
    shownSerial = table->item(1, table->columnCount() - 1)->text().toStdString();
    Click(window, "OK");
  });
  const std::string chosen = ssl.SelecionarCertificado();
  EXPECT_EQ(title, "Certificado(s) Digital(is) disponível(is)");
  EXPECT_EQ(prompt, "Selecione o Certificado Digital para uso no aplicativo");
  EXPECT_EQ(rows, 2);
  // Two empty strings would also compare equal, so the comparisons below mean something only once
  // a serial is known to be there.
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(chosen, shownSerial);
  EXPECT_EQ(ssl.NumeroSerie(), chosen);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertNumeroSerie(), chosen);
  EXPECT_EQ(ssl.CertCNPJ(), TestPki().cnpj);  // from the extension: the subject has none

  // Drops the certificate of the first round, so the last check shows that a cancelled picker
  // loads nothing.
  ssl.DescarregarCertificado();
  OnModalWindow([&](QWidget* window) { Click(window, "Cancelar"); });
  EXPECT_EQ(ssl.SelecionarCertificado(), "");
  EXPECT_FALSE(ssl.CertificadoLido());
}

}  // namespace
}  // namespace velnor
