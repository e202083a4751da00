#include "windows/qt_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>

#include "shell/application.h"

namespace velnor {

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace velnor
