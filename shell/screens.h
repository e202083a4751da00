#pragma once

// The program's own windows behind one interface: the settings screen, the
// certificate picker and the received-documents window. The Qt implementation
// draws them; without a display they are not shown and each answers as Cancel.

#include <memory>
#include <string>
#include <vector>

namespace velnor {

class TFrmPrincipal;
class TFrmConsultaNotaCompra;

// The rows of the certificate picker, one per certificate with a CNPJ.
struct CertificatePickerRow {
  std::string numeroSerie;
  std::string razaoSocial;
  std::string cnpj;
  std::string validade;  // "DD/MM/YYYY"
  std::string certificadora;
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  // Shows the form as the settings screen, modally, over its controls; returns
  // once OK, Cancel or the close box has asked the run to end.
  virtual void ShowSettingsScreen(TFrmPrincipal& form);
  // The picker, modally; the chosen row, or -1 when cancelled or closed. With no
  // rows, OK gives 0 (the empty data row).
  virtual int ShowCertificatePicker(const std::vector<CertificatePickerRow>& rows);
  // The received-documents window, modally; returns once it is closed.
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
