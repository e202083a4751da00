// Loading the settings into the settings screen's controls.

#include <algorithm>

#include "shell/config.h"
#include "shell/log.h"
#include "shell/run_context.h"
#include "shell/settings_screen_controller.h"

namespace velnor {
namespace {

constexpr int kNoItem = -1;

int ItemInRange(int item, std::size_t count) {
  return item >= 0 && static_cast<std::size_t>(item) < count ? item : kNoItem;
}

}  // namespace

int ClampToRange(int value, SpinRange range) {
  return std::clamp(value, range.minimum, range.maximum);
}

void SettingsScreenController::Configura() {
  run_.GravaLog("Configuracao");
  TConfig config;
  config.CarregaConfig();
  SettingsScreenFields& s = Fields;

  const Config::TDiretorios& d = config.Diretorios;
  s.EdDirXML = d.XML;
  s.EdLayoutDanfe = d.Layout;
  s.EdLayoutDanfeNFCe = d.LayoutNFCe;
  s.EdLayoutDanfeNFCeRed = d.LayoutNFCeRed;
  s.edLayoutCCe = d.LayoutCCe;
  s.edDirXmlNotas = d.Xml_Notas;
  if (s.EdUtilizaCertPadrao != d.UtilizaCertPadrao) {
    s.EdUtilizaCertPadrao = d.UtilizaCertPadrao;
    EdUtilizaCertPadraoChange();
  }
  s.EdCertificado = d.Certificado_Digital;
  s.EdSenhaCert = d.Certificado_Senha;

  const Config::TEmail& e = config.Email;
  s.edUtilizaEmail = e.UtilizaEmail;
  s.edEmail = e.Email;
  s.EdSenha = e.Senha;
  s.edPorta = std::to_string(e.Porta);
  s.edConexaoSegura = e.ConexaoSegura;
  s.EdHost = e.Host;
  s.EdAssunto = e.Assunto;
  s.EdCCEmail = e.CC;
  s.EdMensagem = e.Mensagem;

  s.EdDirRecibo = d.Recibo;
  // A value outside the group's leaves it without a selection, which gets "T".
  s.edMensagens = config.Mensagens.MostraErros == "A" ? std::string_view("A") : "T";

  const Config::TDanfe& p = config.Danfe;
  s.EdCasasDecQdte = ClampToRange(p.CasasDecQtde, kCasasDecQdteRange);
  s.EdCasasDecVlUnit = ClampToRange(p.CasasDecVlUnit, kCasasDecVlUnitRange);
  s.EdImpA4 = p.ImpPadraoA4;
  s.EdImpRed = p.ImpPadraoRed;
  s.edPdfNotas = d.SalvarPDF;

  const Config::TWebServices& w = config.WebServices;
  s.EdTimeOut = ClampToRange(w.TimeOut, kTimeOutRange);
  s.EdTentativas = ClampToRange(w.Tentativas, kTentativasRange);
  s.EdIntervaloTentativas = ClampToRange(w.IntervaloTentativas, kIntervaloTentativasRange);
  s.EdAguardaConsRet = ClampToRange(w.AguardarConsultaRet, kAguardaConsRetRange);

  if (s.chkDanfeModelo2 != p.Modelo_2) {
    s.chkDanfeModelo2 = p.Modelo_2;
    ChkDanfeModelo2Click();
  }
  s.edtLogoDANFE = p.Logo_DANFE;
  s.edtLogoDanfeNFCe = p.Logo_DANFE_NFC_e;
  s.ChkDanfeMod2NFeLogoEmCima = p.Mod_2_NFe_Logo_Em_Cima;
  s.ChkDanfeMod2LogoLateral = p.Mod_2_NFCe_Logo_Lateral;
  s.ChkDanfeMod2QrCodeLateral = p.Mod_2_NFCe_QrCode_Lateral;

  // Production only for 1; any other value is homologation.
  const int ambiente = w.Ambiente == 1 ? 0 : 1;
  if (s.rdgAmbiente != ambiente) {
    s.rdgAmbiente = ambiente;
    RdgAmbienteClick();
  }
  s.rdgVersaoLeiauteNFe = w.VersaoLeiaute == "3.10" ? 0 : 1;
  s.CbSSLLib = config.SSL.SSLLib;
  s.CbSSLType = config.SSL.SSLType;
  s.CbTagsRejeicao938 =
      ItemInRange(config.Configuracoes.TagsRejeicao938, kTagsRejeicao938Items.size());
  s.EdArquivoPFX = d.Arquivo_PFX;
  s.EdSenhaArquivoPFX = d.Senha_Arq_PFX;
  run_.SetLogEnabled(config.Configuracoes.Gravar_Log);
  s.RadioGroupLog = config.Configuracoes.Gravar_Log ? 0 : 1;
  s.CheckBoxSincronoNFe = w.Modo_Sincrono_NF_e;
  s.CheckBoxSincronoNFCe = w.Modo_Sincrono_NFC_e;
}

}  // namespace velnor
