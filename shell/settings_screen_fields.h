#pragma once

// The settings screen's controls as plain values. Configura fills them and the
// engine configuration takes some fallbacks from them, so the small operations
// never start a window system; the screen shows and edits these same values.
// Each member is named after its control; radio groups hold their item (-1: none)
// or, when their items carry values, that value.

#include <string>
#include <vector>

#include "shell/security_choices.h"
#include "shell/settings_controls.h"
#include "shell/settings_keys.h"

namespace velnor {

// A spin edit's value: outside the range it takes the nearer limit.
int ClampToRange(int value, SpinRange range);

struct SettingsScreenFields {
  // "Diretórios / Ambiente". Until Configura runs the folders are empty; the
  // engine configuration then takes the program folder + "xmlsalvo".
  std::string EdDirXML;
  std::string edDirXmlNotas;
  std::string EdDirRecibo;
  int rdgAmbiente = 0;           // 0 "PRODUÇÃO", 1 "HOMOLOGAÇÃO"
  int rdgVersaoLeiauteNFe = -1;  // 0 "Versão 3.10", 1 "Versão 4.00"

  // "DANFE".
  std::string EdLayoutDanfe;
  std::string EdLayoutDanfeNFCe;
  std::string EdLayoutDanfeNFCeRed;
  std::string edLayoutCCe;
  bool chkDanfeModelo2 = false;
  // The four layout pickers and their "Editar" buttons.
  bool layoutControlsEnabled = true;
  std::string edtLogoDANFE;
  std::string edtLogoDanfeNFCe;
  bool ChkDanfeMod2NFeLogoEmCima = false;
  bool ChkDanfeMod2LogoLateral = false;
  bool ChkDanfeMod2QrCodeLateral = false;

  // "Certificado Digital".
  std::string EdUtilizaCertPadrao;  // "N" / "S"
  std::string EdCertificado;        // serial number of the default certificate
  std::string EdSenhaCert;
  std::string EdArquivoPFX;
  std::string EdSenhaArquivoPFX;

  // "Email".
  std::string edUtilizaEmail;  // "N" / "S"
  std::string edEmail;
  std::string EdSenha;
  std::string EdHost;
  std::string edPorta;         // as typed
  std::string EdAssunto;
  std::vector<std::string> EdMensagem;  // memo lines
  std::string edConexaoSegura;  // "N" / "S"
  std::string EdCCEmail;

  // "Outras Configurações".
  std::string edMensagens;  // "T" / "A"
  int EdCasasDecVlUnit = kKeyCasasDecVlUnit.Fallback();
  int EdCasasDecQdte = kKeyCasasDecQtde.Fallback();
  std::string EdImpA4;
  std::string EdImpRed;
  std::string edPdfNotas;  // "N" / "S"
  int EdTimeOut = kKeyTimeOut.Fallback();
  int EdTentativas = kKeyTentativas.Fallback();
  int EdIntervaloTentativas = kKeyIntervaloTentativas.Fallback();
  int EdAguardaConsRet = kKeyAguardarConsultaRet.Fallback();
  std::string CbSSLLib;
  std::string CbSSLType;
  int CbTagsRejeicao938 = 0;  // "Nunca"
  int RadioGroupLog = -1;     // 0 "Sim", 1 "Não"
  bool CheckBoxSincronoNFe = false;
  bool CheckBoxSincronoNFCe = false;

  // Status bar: the environment and "Versão " + the program's version.
  std::string StatusPanel0;
  std::string StatusPanel1;
};

// Items of the lists, in their order.
inline const std::vector<std::string> kSslLibItems = ChoiceTexts(kSecurityChoices);
inline const std::vector<std::string> kSslTypeItems = ChoiceTexts(kTlsChoices);
inline const std::vector<std::string> kTagsRejeicao938Items{
    "Nunca", "Somente Produção", "Somente Homologação", "Sempre"};

}  // namespace velnor
