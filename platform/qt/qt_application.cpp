#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace velnor {

bool EnsureQtApplication(std::unique_ptr<QApplication>& owner, const std::string& displayName,
                         bool windowsOffscreen) {
  if (!QApplication::instance()) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    std::string platforms = chosen && *chosen ? chosen
                            : std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb" : "xcb";
    if (platforms.find("offscreen") == std::string::npos) platforms += ";offscreen";
    ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    static int argc = 1;
    static char name[] = "velnor";
    static char* argv[] = {name, nullptr};
    owner = std::make_unique<QApplication>(argc, argv);
    if (!displayName.empty()) QApplication::setApplicationDisplayName(QString::fromStdString(displayName));
  }
  if (windowsOffscreen) return true;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace velnor
