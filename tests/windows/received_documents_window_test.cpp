/*
 * Checks the received-documents window against scripted authority answers, from the button click
 * to the grid cells. The fixture supplies the answers and the screen object window_, and the Qt
 * window is a view over that same object. Clicks go in through the widgets, and results are read
 * back from the widgets or from window_, which shows that both stay in step.
 */
#include "windows/received_documents_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tests/operations/received_documents_fixture.h"
#include "tests/windows/qt_fixture.h"

namespace velnor {
namespace {

using test::Control;
using test::KeyOfNumber;

class ReceivedDocumentsWindowTest : public test::ReceivedDocumentsFixture,
                                     public ::testing::Test {
 protected:
  // FormShow prepares the screen object before the widgets are built on it. The returned window
  // works on window_, which belongs to the fixture and so outlives it.
  std::unique_ptr<ReceivedDocumentsWindow> Show() {
    window_.FormShow();
    auto shown = std::make_unique<ReceivedDocumentsWindow>(window_);
    shown->show();
    return shown;
  }
};

TEST_F(ReceivedDocumentsWindowTest, LayoutAndColumns) {
  auto shown = Show();
  QWidget& w = *shown;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Nota de Compra - Manifestação do Destinatário"));
  EXPECT_EQ(w.size(), QSize(1084, 611));
  EXPECT_EQ(Control<QPushButton>(w, "BtnBuscarNF")->text(), "Buscar Notas Sefaz");
  EXPECT_EQ(Control<QPushButton>(w, "BtnManifestaNota")->text(), "Manifestar Nota");
  EXPECT_EQ(Control<QPushButton>(w, "BtnImprimirDanfe")->text(), "DANFE NF-e");
  EXPECT_EQ(Control<QPushButton>(w, "BtnSalvarXML")->text(), "Salvar XML NF-e");
  auto* grid = Control<QTableWidget>(w, "DBGrid1");
  const QStringList titles{"Manifestada", "XML Disponível", "Data Emissão", "Número Nota",
                           "Emitente",    "CNPJ / CPF",     "Insc. Est.",   "Valor Nota",
                           "Chave NF-e",  "Série",          "NSU"};
  // A fatal check, because a missing column would make horizontalHeaderItem return null in the
  // loop below.
  ASSERT_EQ(grid->columnCount(), titles.size());
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), titles[c]);
  EXPECT_TRUE(grid->alternatingRowColors());
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(Control<QLineEdit>(w, "EditPastaXML")->isEnabled());
  // Ticking the box enables the folder edit and also sets the flag on the screen object.
  Control<QCheckBox>(w, "CheckBoxSalvarXML")->click();
  EXPECT_TRUE(Control<QLineEdit>(w, "EditPastaXML")->isEnabled());
  EXPECT_TRUE(window_.CheckBoxSalvarXML);
}

TEST_F(ReceivedDocumentsWindowTest, FetchFillsTheGridAndSearchMovesToTheNote) {
  auto shown = Show();
  QWidget& w = *shown;
  // Both answers are set up before the click: one with three notes, then one with none.
  auto answer = Answer(138, "000000000000003");
  // The notes arrive as 15, 123, 9 and are listed as 9, 123, 15, so the checks tell sorting from
  // mere arrival order.
  Note(*answer, 15, schresNFe, "000000000000001");
  Note(*answer, 123, schprocNFe, "000000000000002", "A/B Ltda");
  Note(*answer, 9, schresNFe, "000000000000003", "COMERCIO DE PECAS LTDA");
  Answer(137, "000000000000003");
  Control<QPushButton>(w, "BtnBuscarNF")->click();
  auto* grid = Control<QTableWidget>(w, "DBGrid1");
  ASSERT_EQ(grid->rowCount(), 3);
  // In Data_Emissao order, the last row current.
  EXPECT_EQ(grid->item(0, 3)->text(), "000000009");
  EXPECT_EQ(grid->item(1, 3)->text(), "000000123");
  EXPECT_EQ(grid->item(2, 3)->text(), "000000015");
  EXPECT_EQ(grid->item(1, 0)->text(), "Sim");
  // The cells hold display text: the CNPJ with its punctuation and the value with a decimal comma.
  EXPECT_EQ(grid->item(1, 5)->text(), "11.222.333/0001-81");
  EXPECT_EQ(grid->item(1, 7)->text(), "123,45");
  EXPECT_EQ(grid->currentRow(), 2);
  test::SaveScreenshot(w, "received_documents");

  QTest::keyClicks(Control<QLineEdit>(w, "EdPesqNroNota"), "12a3");  // digits only
  // The edit drops the letter and keeps 123. The search then pads it to nine digits, 000000123,
  // and moves to that note, which is in row 1.
  Control<QToolButton>(w, "SpeedButton1")->click();
  EXPECT_EQ(Control<QLineEdit>(w, "EdPesqNroNota")->text(), "000000123");
  EXPECT_EQ(grid->currentRow(), 1);
  // Moving in the grid must also move the screen object's current note, here to row 0 with note 9.
  Control<QToolButton>(w, "NavFirst")->click();
  EXPECT_EQ(window_.Current()->Numero, "000000009");
}

}  // namespace
}  // namespace velnor
