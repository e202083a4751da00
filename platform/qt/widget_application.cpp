// The QApplication, made with the widgets that need it.

#include <QApplication>

#include "platform/qt/qt_application.h"

namespace velnor {

void EnsureWidgetApplication() {
  if (QCoreApplication::instance()) return;
  LoadFontConfiguration();
  const QtArguments arguments = PrepareQtApplication();
  // Never destroyed: objects kept in statics (fonts, metrics) would outlive it.
  new QApplication(*arguments.argc, arguments.argv);
  ForgetProgramFolderPlugins();
}

}  // namespace velnor
