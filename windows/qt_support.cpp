/*
 * Centres windows, turns handler exceptions into error messages and runs the save dialog.
 */
#include "windows/qt_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>

#include "shell/application.h"

namespace velnor {

void CentreOnScreen(QWidget& window) {
  // The window needs its size before this. A free area of 1920 by 1040 at the origin has its
  // centre at (959, 519), so a window of 874 by 270 moves to (522, 384). Without a screen the
  // position stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

void RunHandler(const std::function<void()>& handler) {
  try {
    // A throw skips the rest of the handler but keeps what it had already changed; exceptions not
    // derived from std::exception pass through.
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace velnor

#include <QFileDialog>

#include "shell/screens.h"

namespace velnor {

std::string SaveFileWithDialog(const SaveFileRequest& request) {
  QFileDialog dialog(nullptr, ToQt(request.title), ToQt(request.folder));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "Arquivo XML|*.xml" as Qt writes it: "Arquivo XML (*.xml)".
  const std::size_t bar = request.filter.find('|');
  // The bar is at index 11 in that example, and the pattern starts at 12. A filter without a bar
  // goes to Qt unchanged.
  dialog.setNameFilter(bar == std::string::npos
                           ? ToQt(request.filter)
                           : ToQt(request.filter.substr(0, bar)) + " (" +
                                 ToQt(request.filter.substr(bar + 1)) + ")");
  dialog.setDefaultSuffix(ToQt(request.defaultSuffix));
  dialog.selectFile(ToQt(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQt(dialog.selectedFiles().first());
}

}  // namespace velnor
