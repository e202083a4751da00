/*
 * Shows certificate rows in a read-only grid and turns the user's choice into an index into the
 * list it was given. The constructor builds the dialog, copies the row texts into grid items and
 * selects the first row; Choose then runs it and reads the grid's current row. Grid row r is input
 * row r, so the returned number fits the caller's vector as long as that list was not empty.
 */
#include "windows/certificate_picker_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "windows/qt_support.h"

namespace velnor {
namespace {

struct Column {
  const char* header;
  int width;
};
// The order must match the cells array in the constructor: entry c here titles the column that
// cell c fills.
constexpr std::array<Column, 5> kColumns{{{"Número de Série", 220},
                                          {"Razão Social", 300},
                                          {"CNPJ", 100},
                                          {"Validade", 70},
                                          {"Certificadora", 150}}};

}  // namespace

CertificatePickerWindow::CertificatePickerWindow(const std::vector<CertificatePickerRow>& rows,
                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmSelecionarCertificado");
  setWindowTitle(QStringLiteral("Selecionar Certificado Digital"));
  resize(874, 270);

  // One data row even for an empty list.
  const int rowCount = rows.empty() ? 1 : static_cast<int>(rows.size());
  grid_ = new QTableWidget(rowCount, static_cast<int>(kColumns.size()), this);
  grid_->setObjectName("StringGrid1");
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < static_cast<int>(kColumns.size()); ++c) {
    const Column& column = kColumns[static_cast<std::size_t>(c)];
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(column.header)));
    grid_->setColumnWidth(c, column.width);
  }
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const CertificatePickerRow& row = rows[static_cast<std::size_t>(r)];
    // Pointers avoid copying the five strings; they stay valid because row refers into rows for
    // the whole pass.
    const std::array<const std::string*, 5> cells{&row.numeroSerie, &row.razaoSocial, &row.cnpj,
                                                  &row.validade, &row.certificadora};
    for (int c = 0; c < static_cast<int>(cells.size()); ++c)
      grid_->setItem(r, c, new QTableWidgetItem(ToQt(*cells[static_cast<std::size_t>(c)])));
  }
  // Gives Choose a current row from the start, so OK without a click returns 0.
  grid_->selectRow(0);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("BtnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName("BtnCancelar");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The press already made the clicked row current, so a double click ends like OK on that row.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 8, 6);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  CentreOnScreen(*this);
}

int CertificatePickerWindow::Choose() {
  // Escape also ends as a rejected dialog and gives -1.
  if (exec() != QDialog::Accepted) return -1;
  const int row = grid_->currentRow();
  return row < 0 ? 0 : row;
}

}  // namespace velnor
