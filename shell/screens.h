#pragma once

// The program's own windows behind one interface: the settings screen, the
// certificate picker and the received-documents window. The Qt implementation
// draws them; without a display they are not shown and each answers as Cancel.

#include <memory>
#include <string>
#include <vector>

namespace velnor {

class SettingsScreenController;
class TFrmConsultaNotaCompra;

// The rows of the certificate picker, one per certificate with a CNPJ.
struct CertificatePickerRow {
  std::string numeroSerie;
  std::string razaoSocial;
  std::string cnpj;
  std::string validade;  // "DD/MM/YYYY"
  std::string certificadora;
};

// A file-save dialog.
struct SaveFileRequest {
  std::string title;
  std::string folder;        // initial folder
  std::string filter;        // "Arquivo XML|*.xml"
  std::string defaultSuffix; // "xml"
  std::string fileName;      // proposed name
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  // Runs the screen's show handler and shows it, modally, over its controls;
  // returns once OK, Cancel or the close box has asked the run to end.
  virtual void ShowSettingsScreen(SettingsScreenController& screen);
  // The picker, modally; the chosen row, or -1 when cancelled or closed. With no
  // rows, OK gives 0 (the empty data row).
  virtual int ShowCertificatePicker(const std::vector<CertificatePickerRow>& rows);
  // The chosen path; empty when cancelled.
  virtual std::string ChooseSaveFile(const SaveFileRequest& request);
  // The received-documents window: its show handler, the window, modally, and
  // its close handler.
  virtual void ShowPurchaseNotes(TFrmConsultaNotaCompra& window);
};

// The process's windows: without a display until replaced.
ScreenService& Screens();
// Replaces them; null restores the ones without a display. Returns the previous.
std::unique_ptr<ScreenService> SetScreens(std::unique_ptr<ScreenService> service);

class ScopedScreens {
 public:
  explicit ScopedScreens(std::unique_ptr<ScreenService> service)
      : previous_(SetScreens(std::move(service))) {}
  ~ScopedScreens() { SetScreens(std::move(previous_)); }
  ScopedScreens(const ScopedScreens&) = delete;
  ScopedScreens& operator=(const ScopedScreens&) = delete;

 private:
  std::unique_ptr<ScreenService> previous_;
};

}  // namespace velnor
