#pragma once

// The program's windows on Qt 6 Widgets. The application object is made with the
// first window; without a usable display each window answers as Cancel.


#include "shell/screens.h"

namespace velnor {

class QtScreens : public ScreenService {
 public:
  // `windowsOffscreen` keeps the windows on the offscreen platform (tests).
  explicit QtScreens(bool windowsOffscreen = false);
  ~QtScreens() override;

  void ShowSettingsScreen(SettingsScreenController& screen) override;
  int ShowCertificatePicker(const std::vector<CertificatePickerRow>& rows) override;
  std::string ChooseSaveFile(const SaveFileRequest& request) override;
  void ShowPurchaseNotes(TFrmConsultaNotaCompra& window) override;

 private:
  bool EnsureApplication();

  bool windowsOffscreen_;
};

}  // namespace velnor
