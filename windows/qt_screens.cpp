/*
 * Opens the dialogs modally, after making sure that a widget application and a usable display
 * exist. Without a display the call goes to the ScreenService base method instead. The windows are
 * locals of each call, so the controllers passed in outlive them.
 */
#include "windows/qt_screens.h"

#include <QApplication>

#include <string>

#include "operations/frm_consulta_nota_compra.h"
#include "platform/qt/qt_application.h"
#include "shell/application.h"
#include "shell/settings_screen_controller.h"
#include "windows/certificate_picker_window.h"
#include "windows/qt_support.h"
#include "windows/received_documents_window.h"
#include "windows/settings_screen_window.h"

namespace velnor {

QtScreens::QtScreens(bool windowsOffscreen) : windowsOffscreen_(windowsOffscreen) {}

QtScreens::~QtScreens() = default;

bool QtScreens::EnsureApplication() {
  // True when an application object existed before this call; the display name is set just for one
  // made here.
  const bool created = QApplication::instance() != nullptr;
  EnsureWidgetApplication();
  if (!created) QApplication::setApplicationDisplayName(QString::fromStdString(std::string(kApplicationTitle)));
  return windowsOffscreen_ || QtHasDisplay();
}

void QtScreens::ShowSettingsScreen(SettingsScreenController& screen) {
  if (!EnsureApplication()) return ScreenService::ShowSettingsScreen(screen);
  // Runs before the window is built, because its constructor copies the controller's values into
  // the controls.
  screen.FormShow();
  SettingsScreenWindow window(screen);
  window.exec();
}

int QtScreens::ShowCertificatePicker(const std::vector<CertificatePickerRow>& rows) {
  if (!EnsureApplication()) return ScreenService::ShowCertificatePicker(rows);
  CertificatePickerWindow window(rows);
  return window.Choose();
}

std::string QtScreens::ChooseSaveFile(const SaveFileRequest& request) {
  if (!EnsureApplication()) return ScreenService::ChooseSaveFile(request);
  return SaveFileWithDialog(request);
}

void QtScreens::ShowPurchaseNotes(TFrmConsultaNotaCompra& window) {
  if (!EnsureApplication()) return ScreenService::ShowPurchaseNotes(window);
  window.FormShow();
  ReceivedDocumentsWindow shown(window);
  shown.exec();
  // The window object still exists here, so the callbacks it put into the controller still have
  // their target.
  window.FormClose();
}

}  // namespace velnor
