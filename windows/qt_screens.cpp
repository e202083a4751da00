#include "windows/qt_screens.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "operations/consulta_nota_compra.h"
#include "shell/frm_principal.h"
#include "windows/certificate_picker_window.h"
#include "windows/consulta_nota_compra_window.h"
#include "windows/qt_support.h"
#include "windows/settings_screen_window.h"

namespace velnor {

QtScreens::QtScreens(bool windowsOffscreen) : windowsOffscreen_(windowsOffscreen) {}

QtScreens::~QtScreens() = default;

bool QtScreens::EnsureApplication() {
  if (!QApplication::instance()) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    std::string platforms = chosen && *chosen ? chosen
                            : std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb" : "xcb";
    if (platforms.find("offscreen") == std::string::npos) platforms += ";offscreen";
    ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    static int argc = 1;
    static char name[] = "velnor";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  if (windowsOffscreen_) return true;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void QtScreens::ShowSettingsScreen(TFrmPrincipal& form) {
  if (!EnsureApplication()) return ScreenService::ShowSettingsScreen(form);
  form.FormShow();
  SettingsScreenWindow window(form);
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
  ConsultaNotaCompraWindow shown(window);
  shown.exec();
  window.FormClose();
}

}  // namespace velnor
