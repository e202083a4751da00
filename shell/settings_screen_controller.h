#pragma once

// The settings screen (operation 4): its controls' values and its handlers.
// Configura loads the settings into the controls, OK writes them back; the
// windows library draws the screen over these fields and calls these handlers,
// each after it has put the user's change into the fields.

#include "shell/certificate_grid.h"
#include "shell/settings_screen_fields.h"

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;

class SettingsScreenController {
 public:
  // `run` gives the environment, the version and the layout fields; `engine`
  // the certificate picker; `printing` the layout designer.
  SettingsScreenController(RunContext& run, NfeEngine& engine, CertificateGrid& certificates,
                           PrintingSession& printing)
      : run_(run), engine_(engine), certificates_(certificates), printing_(printing) {}
  SettingsScreenController(const SettingsScreenController&) = delete;
  SettingsScreenController& operator=(const SettingsScreenController&) = delete;

  // The controls, which Configura fills and the engine configuration also reads.
  SettingsScreenFields Fields;
  // The per-issuer certificate grid of the "Certificado Digital" tab.
  CertificateGrid& Certificates() { return certificates_; }

  // Loads the settings into the controls and logs "Configuracao".
  void Configura();
  // Shows the screen, modally, until OK, Cancel or the close box ends the run.
  void ShowSettingsScreen();

  // The screen's show handler: layout controls, certificate list, environment,
  // version panel, then Configura.
  void FormShow();
  // mVersao and status panel 0 from the environment's item.
  void RdgAmbienteClick();
  // The layout controls are enabled exactly when "Modelo 2" is off.
  void ChkDanfeModelo2Click();
  // "OpenSSL" chosen: tells what that back-end needs.
  void CbSSLLibChange();
  // "N" empties the certificate edit.
  void EdUtilizaCertPadraoChange();
  // "&Selecionar": runs the picker and writes "Certificado_Digital" at once.
  void BtnSelecionarCertificadoClick();
  // An "Editar" button: its edit's text into the run's layout field.
  enum class LayoutKind { Danfe, DanfeNFCe, DanfeNFCeRed, CCe };
  void EditarLayoutClick(LayoutKind layout);
  // OK: writes every setting in order and asks for the end; a failed write is
  // shown as an error (the keys written before it stay) and the run ends too.
  void BitBtn1Click();
  // Cancel: writes nothing and asks for the end.
  void BitBtn2Click();
  // The close box: asks for the end, as closing the main form does.
  void FormClose();

 private:
  RunContext& run_;
  NfeEngine& engine_;
  CertificateGrid& certificates_;
  PrintingSession& printing_;
};

}  // namespace velnor
