/*
 * Drives the certificate picker as a user would and checks its grid and the row index it answers.
 * Choose blocks in a modal loop, so a test first queues its clicks with OnceShown and then calls
 * Choose, whose return value carries the outcome. Controls are found by object name, so renaming
 * one in the window breaks these tests.
 */
#include "windows/certificate_picker_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/windows/qt_fixture.h"

namespace velnor {
namespace {

using test::Control;

const std::vector<CertificatePickerRow> kRows{
    {"0A1B", "EMPRESA UM LTDA", "11222333000181", "09/03/2027", "AC TESTE"},
    {"0C2D", "EMPRESA DOIS LTDA", "44555666000181", "01/12/2026", "AC TESTE"},
};

// Runs `act` on the window once its modal loop is up.
void OnceShown(CertificatePickerWindow& window, std::function<void()> act) {
  // The zero timer fires only when an event loop runs, here the one Choose starts. With the window
  // as context object, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, &window, [&window, act] {
    const int rows = window.findChild<QTableWidget*>()->rowCount();
    // The row count goes into the picture's name, so two rows give certificate_picker2. It is
    // taken before `act`, which closes the window.
    test::SaveScreenshot(window, ("certificate_picker" + std::to_string(rows)).c_str());
    act();
  });
}

TEST(CertificatePickerWindowTest, GridOfTheCertificates) {
  CertificatePickerWindow window(kRows);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Selecionar Certificado Digital"));
  EXPECT_EQ(window.size(), QSize(874, 270));
  auto* grid = Control<QTableWidget>(window, "StringGrid1");
  ASSERT_EQ(grid->columnCount(), 5);
  const QStringList headers{"Número de Série", "Razão Social", "CNPJ", "Validade",
                            "Certificadora"};
  const int widths[] = {220, 300, 100, 70, 150};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(grid->columnWidth(c), widths[c]);
  }
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(1, 1)->text(), "EMPRESA DOIS LTDA");
  EXPECT_EQ(grid->item(0, 3)->text(), "09/03/2027");
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(CertificatePickerWindowTest, OkGivesTheSelectedRowAndCancelNone) {
  {
    CertificatePickerWindow window(kRows);
    OnceShown(window, [&window] {
      Control<QTableWidget>(window, "StringGrid1")->selectRow(1);
      Control<QPushButton>(window, "BtnOK")->click();
    });
    // The answer is the zero-based index into the rows passed in; cancelling gives -1.
    EXPECT_EQ(window.Choose(), 1);
  }
  {
    CertificatePickerWindow window(kRows);
    OnceShown(window, [&window] { Control<QPushButton>(window, "BtnCancelar")->click(); });
    EXPECT_EQ(window.Choose(), -1);
  }
}

TEST(CertificatePickerWindowTest, EmptyListShowsOneEmptyRow) {
  CertificatePickerWindow window({});
  EXPECT_EQ(Control<QTableWidget>(window, "StringGrid1")->rowCount(), 1);
  OnceShown(window, [&window] { Control<QPushButton>(window, "BtnOK")->click(); });
  // OK on the blank row answers 0, not -1, though no certificate stands behind it. A caller with
  // an empty list must not use the answer as an index.
  EXPECT_EQ(window.Choose(), 0);
}

}  // namespace
}  // namespace velnor
