#include "platform/qt/qt_application.h"

#include <QApplication>
#include <cstdlib>
#include <string>

namespace velnor {

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // A display that cannot be reached falls back to "offscreen" instead of aborting.
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  std::string platforms = chosen && *chosen                ? chosen
                          : std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb"
                          : std::getenv("DISPLAY")         ? "xcb"
                                                           : "offscreen";
  if (platforms.find("offscreen") == std::string::npos) platforms += ";offscreen";
  ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
  static int argc = 1;
  static char name[] = "velnor";
  static char* argv[] = {name, nullptr};
  // Never destroyed: objects kept in statics (fonts, metrics) would outlive it.
  new QApplication(argc, argv);
}

bool QtHasDisplay() {
  EnsureQtApplication();
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace velnor
