#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <utility>
#include <vector>

namespace velnor {
namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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
  if (!QApplication::instance()) {
    // A display that cannot be reached falls back to "offscreen" instead of
    // aborting; the dialogs are then headless.
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    std::string platforms = chosen && *chosen ? chosen
                            : std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb" : "xcb";
    if (platforms.find("offscreen") == std::string::npos) platforms += ";offscreen";
    ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    static int argc = 1;
    static char name[] = "velnor";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationDisplayName(ToQt(applicationName_));
  }
  const QString platform = QGuiApplication::platformName();
  if (windowsOffscreen_) return true;
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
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
      if (wanted == DialogButton::Cancel || wanted == DialogButton::No) box.setEscapeButton(button);
    }
  }
  box.exec();
  for (const auto& [button, result] : added)
    if (box.clickedButton() == button) return result;
  return request.defaultButton;
}

TextPromptResult QtDialogs::PromptText(const TextPromptRequest& request) {
  if (!EnsureApplication()) return headless_.PromptText(request);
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
  const int buttonTop = request.clientHeight - 31;
  cancel->setGeometry(request.clientWidth - 8 - 75, buttonTop, 75, 25);
  ok->setGeometry(request.clientWidth - 8 - 75 - 6 - 75, buttonTop, 75, 25);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);

  CentreOnDesktop(window);
  const bool accepted = window.exec() == QDialog::Accepted;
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
  message->setGeometry(0, 8, request.clientWidth, request.clientHeight - 8 - 33);
  auto* ok = new QPushButton(ToQt(request.buttonCaption), &window);
  ok->setGeometry((request.clientWidth - 75) / 2, request.clientHeight - 33, 75, 25);
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::close);

  CentreOnDesktop(window);
  window.show();
  window.repaint();
  QApplication::processEvents();
  QThread::msleep(static_cast<unsigned long>(request.milliseconds > 0 ? request.milliseconds : 0));
  window.close();
  QApplication::processEvents();
}

}  // namespace velnor
