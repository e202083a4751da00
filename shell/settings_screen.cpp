// The settings screen's handlers, its OK and its Cancel.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/ini/ini_file.h"
#include "shell/application.h"
#include "shell/log.h"
#include "shell/nfe_engine.h"
#include "shell/printing_session.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/settings_screen_binding.h"
#include "shell/settings_screen_controller.h"

namespace velnor {
namespace {

// Runs the settings screen from show to close, with Fields as the state its handlers share.
// FormShow prepares the certificate list, the environment and the status bar, then lets Configura
// fill the controls. Click handlers keep dependent fields, and some values of the run, in step
// with the user's changes. OK goes through the rows of settings.def in step order and writes each
// control's value to the settings file; OK, Cancel and the close box all end in Terminate.
constexpr std::string_view kHomologacao = "Ambiente de HOMOLOGAÇÃO";
constexpr std::string_view kProducao = "Ambiente de PRODUÇÃO";

constexpr std::string_view kOpenSslMessage =
    "A OpenSSL só funciona com certificados A1!\r\n"
    "Não é necessário instalar o certificado no Windows.\r\n"
    "Informar o Arquivo PFX e Senha na aba Certificado Digital.";
constexpr std::string_view kChooseDefaultFirst = "Selecione Utilizar Certificado Padrão = Sim";

// OK's step at which the certificate grid rewrites section "Certificados".
constexpr int kCertificatesStep = 5;

// OK's write of each row, in the rows' order.
using OkWrite = void (*)(screen_binding::Context, IniFile&);
// Turns one row of settings.def into a captureless lambda, which converts to OkWrite. The
// VELNOR_BIND_ macros expand to a control and `s.field`, so `s` must keep that name; a None row
// passes nullptr instead and leaves it unused.
#define VELNOR_SETTING(handle, section, key, kind, path, fallback, shown, secret, model, control, ...) \
  [](screen_binding::Context x, IniFile& ini) {                                                       \
    [[maybe_unused]] SettingsScreenFields& s = x.screen.Fields;                                       \
    screen_binding::Write(x, ini, kKey##handle, VELNOR_BIND_##control);                               \
  },
constexpr OkWrite kOkWrites[] = {
#include "shell/settings.def"
};
// One index serves both tables, so they must list the same rows in the same order; this checks
// only their lengths.
static_assert(std::size(kOkWrites) == std::size(kSettings));

// The rows OK writes, by their step and place.
std::vector<std::size_t> OkOrder() {
  std::vector<std::size_t> rows;
  // A row with step 0 is left out of OK's writes.
  for (std::size_t i = 0; i < std::size(kSettings); ++i)
    if (kSettings[i].ok.step != 0) rows.push_back(i);
  // Rows with (step, place) of (2,1), (1,3), (1,2) come out as (1,2), (1,3), (2,1).
  std::sort(rows.begin(), rows.end(), [](std::size_t a, std::size_t b) {
    const OkStep& p = kSettings[a].ok;
    const OkStep& q = kSettings[b].ok;
    return p.step != q.step ? p.step < q.step : p.place < q.place;
  });
  return rows;
}

}  // namespace

void SettingsScreenController::FormShow() {
  ChkDanfeModelo2Click();
  certificates_.PreencheMultCertificados();
  certificates_.SelectCertificateRow(0);
  if (run_.Environment() == DocumentEnvironment::kHomologation) {
    Fields.StatusPanel0 = "  " + std::string(kHomologacao);
    // The click runs only on a change of item; it then replaces the panel text with the one
    // without leading blanks.
    if (Fields.rdgAmbiente != 1) {
      Fields.rdgAmbiente = 1;
      RdgAmbienteClick();
    }
  } else {
    Fields.StatusPanel0 = "  " + std::string(kProducao);
  }
  Fields.StatusPanel1 = "Versão " + run_.mVersaoVelnor;
  Configura();
}

void SettingsScreenController::RdgAmbienteClick() {
  // Any other item, such as -1, leaves the run and the panel unchanged. OK stores mVersao, not the
  // item itself.
  if (Fields.rdgAmbiente == 1) {
    run_.mVersao = "2";
    Fields.StatusPanel0 = kHomologacao;
  } else if (Fields.rdgAmbiente == 0) {
    run_.mVersao = "1";
    Fields.StatusPanel0 = kProducao;
  }
}

void SettingsScreenController::ChkDanfeModelo2Click() {
  Fields.layoutControlsEnabled = !Fields.chkDanfeModelo2;
}

void SettingsScreenController::CbSSLLibChange() {
  if (Fields.CbSSLLib == "OpenSSL") ShowInformation(kOpenSslMessage);
}

void SettingsScreenController::EdUtilizaCertPadraoChange() {
  if (Fields.EdUtilizaCertPadrao == "N") Fields.EdCertificado.clear();
}

void SettingsScreenController::BtnSelecionarCertificadoClick() {
  if (Fields.EdUtilizaCertPadrao == "N") {
    ShowInformation(kChooseDefaultFirst);
    return;
  }
  Fields.EdCertificado = engine_.SelecionaCertificado();
  IniFile ini = OpenSettingsFile();
  WriteString(ini, kKeyCertificadoDigital, Fields.EdCertificado);
}

void SettingsScreenController::EditarLayoutClick(LayoutKind layout) {
  const SettingsScreenFields& s = Fields;
  // Both pointers are dereferenced after the switch, so a new LayoutKind needs its own case.
  const std::string* edit = nullptr;
  std::string* field = nullptr;
  const char* report = "";
  switch (layout) {
    case LayoutKind::Danfe:
      edit = &s.EdLayoutDanfe, field = &run_.mLayoutDanfe, report = "ppReport1";
      break;
    case LayoutKind::DanfeNFCe:
      edit = &s.EdLayoutDanfeNFCe, field = &run_.mLayoutDanfeNFCe, report = "ppImpNFCe";
      break;
    case LayoutKind::DanfeNFCeRed:
      edit = &s.EdLayoutDanfeNFCeRed, field = &run_.mLayoutDanfeNFCeRed,
      report = "ppImpNfCeRed";
      break;
    case LayoutKind::CCe:
      edit = &s.edLayoutCCe, field = &run_.mLayoutCCe, report = "ppReport2";
      break;
  }
  *field = *edit;
  // The run's field already holds the edit's text here and keeps it when the designer throws.
  try {
    printing_.DesignLayout(*field, report);
  } catch (const std::exception& e) {
    ShowInformation(e.what());
  }
}

void SettingsScreenController::BitBtn1Click() {
  try {
    certificates_.PostCertificateRow();
    IniFile ini = OpenSettingsFile();
    const screen_binding::Context x{run_, *this};
    bool certificatesWritten = false;
    for (const std::size_t row : OkOrder()) {
      // The grid is written once, just before the first row past step 5: with steps 4, 5, 6 it
      // falls between 5 and 6.
      if (!certificatesWritten && kSettings[row].ok.step > kCertificatesStep) {
        certificates_.GravaMultCertificados();
        certificatesWritten = true;
      }
      kOkWrites[row](x, ini);
    }
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  run_.Application().Terminate();
}

// A certificate already picked stays in the file, since the picker's handler wrote it.
// ShowSettingsScreen also calls this once the screen returns, so Terminate can be requested twice.
void SettingsScreenController::BitBtn2Click() { run_.Application().Terminate(); }

void SettingsScreenController::FormClose() { run_.Application().Terminate(); }

}  // namespace velnor
