/*
 * Puts a purchase note controller's rows and fields on screen and passes clicks and typing back to
 * it. Edits go straight into the controller's public fields, the action buttons run its handlers
 * through Act, and Refresh reads everything back, so the controller holds the state and the
 * widgets mirror it. The current note is tracked by its Chave, not by grid row. While Refresh
 * fills the grid, refreshing_ keeps the grid's own signals from changing that note. The
 * constructor also installs the ProcessMessages and CloseWithOk callbacks, through which the
 * controller updates the waiting box and ends the dialog.
 */
#include "windows/received_documents_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <functional>

#include "operations/frm_consulta_nota_compra.h"
#include "platform/numbers/number_format.h"
#include "platform/time/datetime.h"
#include "windows/qt_support.h"

namespace velnor {
namespace {

struct GridColumn {
  const char* title;
  int width;
};
// CellsOf must return its texts in this order. Refresh right-aligns column 7, the amount, and the
// selection slot reads the key from column 8, so moving a column means changing those numbers too.
constexpr std::array<GridColumn, 11> kGridColumns{{{"Manifestada", 90},
                                                   {"XML Disponível", 105},
                                                   {"Data Emissão", 100},
                                                   {"Número Nota", 100},
                                                   {"Emitente", 240},
                                                   {"CNPJ / CPF", 140},
                                                   {"Insc. Est.", 100},
                                                   {"Valor Nota", 95},
                                                   {"Chave NF-e", 320},
                                                   {"Série", 45},
                                                   {"NSU", 120}}};

// "99.999.999/9999-99" for 14 digits; other texts as they are.
QString MaskedDocument(const std::string& digits) {
  // For example "11222333000144" is cut into 11, 222, 333, 0001 and 44 and becomes
  // "11.222.333/0001-44". An 11-digit CPF stays without punctuation.
  const QString d = ToQt(digits);
  if (digits.size() != 14) return d;
  return QStringLiteral("%1.%2.%3/%4-%5")
      .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QStringList CellsOf(const ManifestoNota& row) {
  // A Data_Emissao of zero gives an empty cell rather than a formatted zero date.
  return {row.Manifestada ? QStringLiteral("Sim") : QStringLiteral("Não"),
          row.XML_Disponivel ? QStringLiteral("Sim") : QStringLiteral("Não"),
          row.Data_Emissao ? ToQt(FormatDateTime("dd/mm/yyyy", row.Data_Emissao)) : QString(),
          ToQt(row.Numero),
          ToQt(row.Nome_Emitente),
          MaskedDocument(row.CPF_CNPJ),
          ToQt(row.IE),
          ToQt(FormatFloat(",0.00", row.Valor_Nota.ToDouble())),
          ToQt(row.Chave),
          ToQt(row.Serie),
          ToQt(row.NSU)};
}

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

ReceivedDocumentsWindow::ReceivedDocumentsWindow(TFrmConsultaNotaCompra& window, QWidget* parent)
    : QDialog(parent), window_(window) {
  setObjectName("FrmConsultaNotaCompra");
  setWindowTitle(QStringLiteral("Consulta Nota de Compra - Manifestação do Destinatário"));
  resize(1084, 611);

  auto* top = new QHBoxLayout;
  // Each button takes its caption from the same index in captions, so both lists must change
  // together. Member pointers let Act run the four handlers in the same way.
  const std::array<std::pair<const char*, void (TFrmConsultaNotaCompra::*)()>, 4> actions{{
      {"BtnBuscarNF", &TFrmConsultaNotaCompra::BtnBuscarNFClick},
      {"BtnManifestaNota", &TFrmConsultaNotaCompra::BtnManifestaNotaClick},
      {"BtnImprimirDanfe", &TFrmConsultaNotaCompra::BtnImprimirDanfeClick},
      {"BtnSalvarXML", &TFrmConsultaNotaCompra::BtnSalvarXMLClick},
  }};
  const char* captions[] = {"Buscar Notas Sefaz", "Manifestar Nota", "DANFE NF-e", "Salvar XML NF-e"};
  for (std::size_t i = 0; i < actions.size(); ++i) {
    QPushButton* button = Button(captions[i], actions[i].first, this);
    button->setMinimumHeight(40);
    // Copied into the lambda, since actions is gone once the constructor returns.
    const auto handler = actions[i].second;
    connect(button, &QPushButton::clicked, this, [this, handler] { Act(handler); });
    top->addWidget(button);
  }

  auto* search = new QGroupBox(QStringLiteral("Pesquisar Nº Nota"), this);
  auto* searchLayout = new QHBoxLayout(search);
  search_ = new QLineEdit(search);
  search_->setObjectName("EdPesqNroNota");
  search_->setFixedWidth(140);
  // The pattern also accepts an empty field, so the search text can be cleared.
  search_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), search_));
  auto* find = new QToolButton(search);
  find->setObjectName("SpeedButton1");
  find->setText(QStringLiteral("Pesquisar"));
  // textEdited is raised by typing but not by setText, so Refresh can rewrite the box without an
  // echo into the controller.
  connect(search_, &QLineEdit::textEdited, this,
          [this](const QString& text) { window_.EdPesqNroNota = FromQt(text); });
  connect(find, &QToolButton::clicked, this, [this] { Act(&TFrmConsultaNotaCompra::SpeedButton1Click); });
  searchLayout->addWidget(search_);
  searchLayout->addWidget(find);
  top->addWidget(search);

  auto* navigator = new QWidget(this);
  navigator->setObjectName("DBNavigator1");
  auto* navigatorLayout = new QHBoxLayout(navigator);
  navigatorLayout->setSpacing(0);
  // The numbers are Move's steps; 0 skips Move and just shows the controller's values again.
  // moveNames follows the same order.
  const std::array<std::pair<const char*, int>, 5> moves{
      {{"|<", -2}, {"<", -1}, {">", 1}, {">|", 2}, {"↻", 0}}};
  const char* moveNames[] = {"NavFirst", "NavPrior", "NavNext", "NavLast", "NavRefresh"};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    auto* button = new QToolButton(navigator);
    button->setObjectName(moveNames[i]);
    button->setText(QString::fromUtf8(moves[i].first));
    const int step = moves[i].second;
    connect(button, &QToolButton::clicked, this, [this, step] {
      if (step != 0) Move(step);
      Refresh();
    });
    navigatorLayout->addWidget(button);
  }
  top->addWidget(navigator);

  grid_ = new QTableWidget(0, static_cast<int>(kGridColumns.size()), this);
  grid_->setObjectName("DBGrid1");
  grid_->setAlternatingRowColors(true);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  for (int c = 0; c < static_cast<int>(kGridColumns.size()); ++c) {
    const GridColumn& column = kGridColumns[static_cast<std::size_t>(c)];
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(column.title)));
    grid_->setColumnWidth(c, column.width);
  }
  // Filling and resizing the grid can change the current cell too; without the flag that would
  // overwrite the controller's current note. Row -1 means the grid has no current cell.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (refreshing_ || row < 0) return;
    if (QTableWidgetItem* key = grid_->item(row, 8)) window_.SetCurrent(FromQt(key->text()));
  });

  auto* bottom = new QGroupBox(QStringLiteral("Salvar Automaticamente XML Disponível e Pasta"), this);
  auto* bottomLayout = new QHBoxLayout(bottom);
  autoSave_ = new QCheckBox(QStringLiteral("Salvar Automaticamente XML Disponível"), bottom);
  autoSave_->setObjectName("CheckBoxSalvarXML");
  folder_ = new QLineEdit(bottom);
  folder_->setObjectName("EditPastaXML");
  folderButton_ = new QToolButton(bottom);
  folderButton_->setObjectName("BtnPastaXML");
  folderButton_->setText(QStringLiteral("..."));
  // clicked, unlike toggled, is not raised by the setChecked in Refresh. The field is set first so
  // that the handler finds the new state.
  connect(autoSave_, &QCheckBox::clicked, this, [this](bool checked) {
    window_.CheckBoxSalvarXML = checked;
    window_.CheckBoxSalvarXMLClick();
    Refresh();
  });
  connect(folder_, &QLineEdit::textEdited, this,
          [this](const QString& text) { window_.EditPastaXML = FromQt(text); });
  connect(folderButton_, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    if (chosen.isEmpty()) return;
    window_.EditPastaXML = FromQt(chosen);
    Refresh();
  });
  bottomLayout->addWidget(autoSave_);
  bottomLayout->addWidget(folder_, 1);
  bottomLayout->addWidget(folderButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(bottom);

  // CustomizeWindowHint with just the title hint leaves out the close button; SyncWait shows and
  // hides the box according to WaitVisible.
  wait_ = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  wait_->setObjectName("FrmAguarde");
  wait_->setWindowTitle(QStringLiteral("Aguarde"));
  waitLabel_ = new QLabel(wait_);
  waitLabel_->setObjectName("Label1");
  waitLabel_->setAlignment(Qt::AlignCenter);
  auto* waitLayout = new QVBoxLayout(wait_);
  waitLayout->addWidget(waitLabel_);
  wait_->resize(360, 90);

  // The waiting box is updated before events are processed, so its new text can be painted while
  // the handler that calls this is still running.
  window_.ProcessMessages = [this] {
    SyncWait();
    QApplication::processEvents();
  };
  window_.CloseWithOk = [this] { accept(); };
  // Comes after all the controls are built, because it writes to them.
  Refresh();
  CentreOnScreen(*this);
}

void ReceivedDocumentsWindow::Act(void (TFrmConsultaNotaCompra::*handler)()) {
  // RunHandler reports a standard exception and returns, so the two steps below follow a failed
  // handler as well and the widgets still match the controller.
  RunHandler(std::bind(handler, &window_));
  SyncWait();
  Refresh();
}

void ReceivedDocumentsWindow::SyncWait() {
  waitLabel_->setText(ToQt(window_.WaitLabel));
  wait_->setVisible(window_.WaitVisible);
}

void ReceivedDocumentsWindow::Move(int step) {
  const std::vector<ManifestoNota> rows = window_.Rows();
  if (rows.empty()) return;
  int at = 0;
  const auto current = window_.Current();
  // Finds the current note by key. Without a current note, or when its key is not among the rows,
  // at stays 0, so a step of 1 then goes to the second row if there is one.
  for (int i = 0; current && i < static_cast<int>(rows.size()); ++i)
    if (rows[static_cast<std::size_t>(i)].Chave == current->Chave) at = i;
  const int last = static_cast<int>(rows.size()) - 1;
  // -2 and 2 jump to the ends; other steps are clamped. With five rows, a step of 1 from row 4
  // gives 5, which is clamped back to 4.
  at = step == -2 ? 0 : step == 2 ? last : std::clamp(at + step, 0, last);
  window_.SetCurrent(rows[static_cast<std::size_t>(at)].Chave);
}

void ReceivedDocumentsWindow::Refresh() {
  refreshing_ = true;
  const std::vector<ManifestoNota> rows = window_.Rows();
  const auto current = window_.Current();
  grid_->setRowCount(static_cast<int>(rows.size()));
  int currentRow = -1;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ManifestoNota& row = rows[static_cast<std::size_t>(r)];
    const QStringList cells = CellsOf(row);
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
    // If no row matches, currentRow stays -1 and the grid's current cell is left alone.
    if (current && row.Chave == current->Chave) currentRow = r;
  }
  // Keeps the column the user was in, or takes column 0 when there was none.
  if (currentRow >= 0) grid_->setCurrentCell(currentRow, grid_->currentColumn() < 0 ? 0 : grid_->currentColumn());
  // Writing just on a difference keeps the cursor in place while the user types.
  if (search_->text() != ToQt(window_.EdPesqNroNota)) search_->setText(ToQt(window_.EdPesqNroNota));
  autoSave_->setChecked(window_.CheckBoxSalvarXML);
  if (folder_->text() != ToQt(window_.EditPastaXML)) folder_->setText(ToQt(window_.EditPastaXML));
  folder_->setEnabled(window_.EditPastaXMLEnabled);
  folderButton_->setEnabled(window_.EditPastaXMLEnabled);
  refreshing_ = false;
}

}  // namespace velnor
