/*
 * Holds the process's one window service and the behaviour used without a display, where a window
 * either prints a line to stderr or answers as cancelled. Callers reach the service through
 * Screens(), and SetScreens swaps it.
 */
#include "shell/screens.h"

#include <iostream>

namespace velnor {
namespace {

// Built at first use and refilled on every swap, because Screens() dereferences it unchecked.
std::unique_ptr<ScreenService>& Installed() {
  static std::unique_ptr<ScreenService> service = std::make_unique<ScreenService>();
  return service;
}

void SayNotShown(const char* window) {
  std::cerr << window << " não pode ser exibida: não há tela disponível.\n" << std::flush;
}

}  // namespace

void ScreenService::ShowSettingsScreen(SettingsScreenController&) {
  SayNotShown("A tela de configurações");
}

// Answers as Cancel, silently: the operation that asked goes on without one.
int ScreenService::ShowCertificatePicker(const std::vector<CertificatePickerRow>&) { return -1; }

std::string ScreenService::ChooseSaveFile(const SaveFileRequest&) { return {}; }

void ScreenService::ShowPurchaseNotes(TFrmConsultaNotaCompra&) {
  SayNotShown("A consulta de notas de compra");
}

ScreenService& Screens() { return *Installed(); }

std::unique_ptr<ScreenService> SetScreens(std::unique_ptr<ScreenService> service) {
  // Moving out empties the slot, so the next statement must fill it; references taken earlier from
  // Screens() still point to the returned service.
  std::unique_ptr<ScreenService> previous = std::move(Installed());
  Installed() = service ? std::move(service) : std::make_unique<ScreenService>();
  return previous;
}

}  // namespace velnor
