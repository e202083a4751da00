#include "platform/qt/qt_application.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/base/background_work.h"
#include "platform/base/dialogs.h"
#include "platform/files/private_folder.h"

namespace velnor {
namespace {

// Qt wants a private runtime folder; a run started by a service or a business
// application often has none. The program's own private folder serves, so no
// warning reaches the caller's stderr.
void EnsureRuntimeFolder() {
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return;
  try {
    ::setenv("XDG_RUNTIME_DIR", PrivateFolder::Open().Path().c_str(), 1);
  } catch (const EPrivateFolder&) {
    // Qt warns and goes on without one.
  }
}

// A configuration that names no cache folder would have its fonts scanned at
// every run; fontconfig's own start-up adds one then.
bool HasCacheFolder(FcConfig* config) {
  FcStrList* folders = FcConfigGetCacheDirs(config);
  if (folders == nullptr) return false;
  const bool any = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return any;
}

// Qt looks for plugins in the executable's folder too, after its own: the
// program installs none there, and takes no code from a folder its users may
// share. As the application is made, Qt adds that folder and takes away again
// what was taken away before, but only among the folders it had listed then:
// so the folder is listed first (through QT_PLUGIN_PATH, which Qt reads at
// its first listing, here), then taken away. Made before any other use of Qt.
void KeepProgramFolderOutOfPluginPaths() {
  const QString folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
  if (folder.isEmpty()) return;
  const char* set = std::getenv("QT_PLUGIN_PATH");
  const std::string saved = set ? set : "";
  ::setenv("QT_PLUGIN_PATH", QFile::encodeName(folder).constData(), 1);
  QCoreApplication::libraryPaths();
  if (set) {
    ::setenv("QT_PLUGIN_PATH", saved.c_str(), 1);
  } else {
    ::unsetenv("QT_PLUGIN_PATH");
  }
  QCoreApplication::removeLibraryPath(folder);
}

}  // namespace

void LoadFontConfiguration() {
  static std::once_flag once;
  std::call_once(once, [] {
    // FcInit() would also read every template of the configuration folder, for
    // the tools that list them: the system's configuration and its fonts are
    // all a report needs. Made current here, it is the one Qt then finds.
    FcConfig* config = FcConfigCreate();
    if (config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) &&
        FcConfigSetCurrent(config)) {
      FcConfigDestroy(config);  // the current configuration keeps its own reference
      return;
    }
    // Without a configuration of its own, fontconfig's defaults.
    if (config != nullptr) FcConfigDestroy(config);
    FcInit();
  });
}

QtArguments PrepareQtApplication() {
  // The environment changes below; nothing started early may read it meanwhile.
  WaitForBackgroundWork();
  // A display that cannot be reached falls back to "offscreen" instead of aborting.
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  std::string platforms = chosen && *chosen                ? chosen
                          : std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb"
                          : std::getenv("DISPLAY")         ? "xcb"
                                                           : "offscreen";
  if (platforms.find("offscreen") == std::string::npos) platforms += ";offscreen";
  ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
  EnsureRuntimeFolder();
  KeepProgramFolderOutOfPluginPaths();
  static int argc = 1;
  static char name[] = "velnor";
  static char* argv[] = {name, nullptr};
  return {&argc, argv};
}

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Before Qt's fonts ask fontconfig for the configuration.
  LoadFontConfiguration();
  if (DisplayAvailable()) return EnsureWidgetApplication();
  const QtArguments arguments = PrepareQtApplication();
  // Never destroyed: objects kept in statics (fonts, metrics) would outlive it.
  new QGuiApplication(*arguments.argc, arguments.argv);
  ForgetProgramFolderPlugins();
}

void ForgetProgramFolderPlugins() { QCoreApplication::removeLibraryPath(QCoreApplication::applicationDirPath()); }

bool QtHasDisplay() {
  EnsureQtApplication();
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace velnor
