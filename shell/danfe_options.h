#pragma once

// What the engine configuration sets on the three DANFE components of the main
// form when "Modelo 2" of "Danfe" is on. The engine (shell/nfe_engine.h) keeps
// them; the printer applies them to its components.

#include <string>

namespace velnor {

struct DanfeDecimals {
  int qCom = 2;    // quantity decimals
  int vUnCom = 2;  // unit-value decimals
};

struct DanfeComponentOptions {
  std::string Logo;
  DanfeDecimals CasasDecimais;
};

// danfe_NFe_A4_Fortes
struct DanfeNFeA4Options : DanfeComponentOptions {
  bool LogoEmCima = false;
};

// danfe_NFCe_Fortes
struct DanfeNFCeRollOptions : DanfeComponentOptions {
  bool ImprimeLogoLateral = false;
  bool ImprimeQRCodeLateral = false;
};

struct DanfeComponentsOptions {
  DanfeNFeA4Options danfe_NFe_A4_Fortes;
  DanfeNFCeRollOptions danfe_NFCe_Fortes;
  DanfeComponentOptions danfe_NFCe_A4_Fortes;
};

}  // namespace velnor
