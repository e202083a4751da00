// Loading the settings into the settings screen's controls.

#include "shell/config.h"
#include "shell/frm_principal.h"
#include "shell/log.h"

namespace velnor {

void TFrmPrincipal::Configura() {
  GravaLog("Configuracao");
  TConfig config;
  config.CarregaConfig();
  SettingsScreen.EdDirXML = config.Diretorios.XML;
  SettingsScreen.EdCertificado = config.Diretorios.Certificado_Digital;
  SettingsScreen.EdSenhaCert = config.Diretorios.Certificado_Senha;
  SetLogEnabled(config.Configuracoes.Gravar_Log);
}

}  // namespace velnor
