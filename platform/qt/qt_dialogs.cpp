/*
 * Shows messages, text prompts, timed notices and list choices as Qt windows. Each request first
 * passes through EnsureApplication, which makes the QApplication if needed and tells whether
 * windows can be shown; if not, the request goes to `headless_` and its answer is returned.
 * Otherwise the window is built on the stack, shown until it is answered or its time is up, and
 * the result is put back into the request's terms. Widgets made with `new` are owned by their
 * window and go with it. As Qt requires for widgets, the calls belong on the application's thread.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt/qt_application.h"

namespace velnor {
namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Uses the window's size at the time of the call, so the size must be set before. On a free area
// of 1920 by 1080 at 0,0 the centre is 959,539, and a 640 by 320 window goes to 639,379. Without a
// screen the window is not moved.
void CentreOnDesktop(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

struct ButtonInfo {
  DialogButton button;
  const char* caption;
  QMessageBox::ButtonRole role;
};

// Fixed captions, independent of Qt's translations. ShowMessage leaves out a requested button that
// has no entry here.
constexpr ButtonInfo kButtons[] = {
    {DialogButton::Ok, "OK", QMessageBox::AcceptRole},
    {DialogButton::Cancel, "Cancelar", QMessageBox::RejectRole},
    {DialogButton::Yes, "Sim", QMessageBox::YesRole},
    {DialogButton::No, "Não", QMessageBox::NoRole},
};

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Information: break;
  }
  return QMessageBox::Information;
}

}  // namespace

QtDialogs::QtDialogs(std::string applicationName, bool windowsOffscreen)
    : applicationName_(std::move(applicationName)), windowsOffscreen_(windowsOffscreen) {}

QtDialogs::~QtDialogs() = default;

bool QtDialogs::EnsureApplication() {
  // True when an application existed before this call. It must be read before the next line, after
  // which there is one in either case; an application made elsewhere keeps its display name.
  const bool created = QApplication::instance() != nullptr;
  EnsureWidgetApplication();
  if (!created) QApplication::setApplicationDisplayName(ToQt(applicationName_));
  // Skips the display test, so windows are also built on the "offscreen" platform instead of going
  // to `headless_`.
  if (windowsOffscreen_) return true;
  return QtHasDisplay();
}

DialogButton QtDialogs::ShowMessage(const MessageBoxRequest& request) {
  if (!EnsureApplication()) return headless_.ShowMessage(request);
  QMessageBox box(IconOf(request.kind), ToQt(request.caption), ToQt(request.text));
  std::vector<std::pair<QAbstractButton*, DialogButton>> added;
  for (DialogButton wanted : request.buttons) {
    for (const ButtonInfo& info : kButtons) {
      if (info.button != wanted) continue;
      QPushButton* button = box.addButton(QString::fromUtf8(info.caption), info.role);
      added.emplace_back(button, wanted);
      if (wanted == request.defaultButton) box.setDefaultButton(button);
      // Escape and the window's close button count as this button. With both Cancel and No in the
      // request the later one wins: Yes, No, Cancel gives Cancel.
      if (wanted == DialogButton::Cancel || wanted == DialogButton::No) box.setEscapeButton(button);
    }
  }
  box.exec();
  // With buttons of the program's own, the value exec() returns does not name the choice, so the
  // clicked button is looked up by its address.
  for (const auto& [button, result] : added)
    if (box.clickedButton() == button) return result;
  // Reached when no added button was clicked, as with an empty request, for which Qt puts in an OK
  // of its own.
  return request.defaultButton;
}

TextPromptResult QtDialogs::PromptText(const TextPromptRequest& request) {
  if (!EnsureApplication()) return headless_.PromptText(request);
  // CustomizeWindowHint turns off the default title bar controls, leaving those listed here.
  QDialog window(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint);
  window.setWindowTitle(ToQt(request.caption));
  window.setFixedSize(request.clientWidth, request.clientHeight);

  auto* label = new QLabel(ToQt(request.label), &window);
  label->move(8, 8);
  auto* edit = new QLineEdit(ToQt(request.initialText), &window);
  edit->setGeometry(8, 28, request.editWidth, 21);
  auto* ok = new QPushButton(ToQt(request.okCaption), &window);
  auto* cancel = new QPushButton(ToQt(request.cancelCaption), &window);
  // Positions count from the right and bottom edges. For a 300 by 120 window the buttons start at
  // 89 and end at 114, Cancel spans 217 to 292 and OK 136 to 211, with 6 pixels between them.
  const int buttonTop = request.clientHeight - 31;
  cancel->setGeometry(request.clientWidth - 8 - 75, buttonTop, 75, 25);
  ok->setGeometry(request.clientWidth - 8 - 75 - 6 - 75, buttonTop, 75, 25);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);

  CentreOnDesktop(window);
  const bool accepted = window.exec() == QDialog::Accepted;
  // The text is returned after a cancel too, so the caller must look at the button first. Closing
  // the window only hides it, and the field can still be read.
  return {accepted ? DialogButton::Ok : DialogButton::Cancel, edit->text().toStdString()};
}

void QtDialogs::ShowTimedMessage(const TimedMessageRequest& request) {
  if (!EnsureApplication()) return headless_.ShowTimedMessage(request);
  QDialog window(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window.setWindowTitle(ToQt(request.caption));
  window.setFixedSize(request.clientWidth, request.clientHeight);

  auto* message = new QLabel(ToQt(request.text), &window);
  message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  message->setWordWrap(true);
  // Ends where the button begins: at a height of 120 the label runs from 8 to 87, and the button's
  // top is 87.
  message->setGeometry(0, 8, request.clientWidth, request.clientHeight - 8 - 33);
  auto* ok = new QPushButton(ToQt(request.buttonCaption), &window);
  ok->setGeometry((request.clientWidth - 75) / 2, request.clientHeight - 33, 75, 25);
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::close);

  CentreOnDesktop(window);
  // Not exec(), which would wait for the user. The window must be painted before the sleep,
  // because this thread handles no events during it.
  window.show();
  window.repaint();
  QApplication::processEvents();
  // A negative time counts as zero; cast to unsigned it would become an enormous wait.
  QThread::msleep(static_cast<unsigned long>(request.milliseconds > 0 ? request.milliseconds : 0));
  window.close();
  QApplication::processEvents();
}

int QtDialogs::ChooseFromList(const ListChoiceRequest& request) {
  if (!EnsureApplication()) return headless_.ChooseFromList(request);
  QDialog window;
  window.setWindowTitle(ToQt(request.caption));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(ToQt(request.prompt), &window));
  auto* table = new QTableWidget(static_cast<int>(request.rows.size()),
                                 static_cast<int>(request.columns.size()), &window);
  QStringList headers;
  for (const std::string& column : request.columns) headers << ToQt(column);
  table->setHorizontalHeaderLabels(headers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  for (int row = 0; row < table->rowCount(); ++row) {
    const auto& cells = request.rows[static_cast<std::size_t>(row)];
    // A row with fewer cells than columns leaves the rest empty, and cells beyond the last column
    // are dropped.
    for (int column = 0; column < table->columnCount() && column < static_cast<int>(cells.size());
         ++column)
      table->setItem(row, column, new QTableWidgetItem(ToQt(cells[static_cast<std::size_t>(column)])));
  }
  table->resizeColumnsToContents();
  // Gives OK an answer from the start: accepting at once returns row 0.
  if (table->rowCount() > 0) table->selectRow(0);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(&window);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  // The first click of the two has already selected the row, so accepting returns the one clicked.
  QObject::connect(table, &QTableWidget::cellDoubleClicked, &window, &QDialog::accept);
  layout->addWidget(buttons);
  window.resize(640, 320);
  CentreOnDesktop(window);
  if (window.exec() != QDialog::Accepted) return -1;
  // Selection is by whole rows and one at a time, so the first item's row stands for all. The
  // table is not sorted, so that row is the index in `request.rows`. With an empty list OK also
  // gives -1.
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->row();
}

}  // namespace velnor
