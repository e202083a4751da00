// The settings screen's handlers, its OK and its Cancel.

#include <exception>
#include <filesystem>

#include "platform/ini/ini_file.h"
#include "shell/application.h"
#include "shell/log.h"
#include "shell/nfe_engine.h"
#include "shell/printing_session.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/settings_screen_controller.h"

namespace velnor {
namespace {

constexpr std::string_view kHomologacao = "Ambiente de HOMOLOGAÇÃO";
constexpr std::string_view kProducao = "Ambiente de PRODUÇÃO";

constexpr std::string_view kOpenSslMessage =
    "A OpenSSL só funciona com certificados A1!\r\n"
    "Não é necessário instalar o certificado no Windows.\r\n"
    "Informar o Arquivo PFX e Senha na aba Certificado Digital.";
constexpr std::string_view kChooseDefaultFirst = "Selecione Utilizar Certificado Padrão = Sim";

}  // namespace

void SettingsScreenController::FormShow() {
  ChkDanfeModelo2Click();
  certificates_.PreencheMultCertificados();
  certificates_.SelectCertificateRow(0);
  if (run_.mVersao != "1") {
    Fields.StatusPanel0 = "  " + std::string(kHomologacao);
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
  OpenSettingsFile().WriteString(kSectionDiretorios, "Certificado_Digital", Fields.EdCertificado);
}

void SettingsScreenController::EditarLayoutClick(LayoutKind layout) {
  const SettingsScreenFields& s = Fields;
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
  try {
    printing_.DesignLayout(*field, report);
  } catch (const std::exception& e) {
    ShowInformation(e.what());
  }
}

void SettingsScreenController::BitBtn1Click() {
  try {
    SettingsScreenFields& s = Fields;
    certificates_.PostCertificateRow();
    IniFile ini = OpenSettingsFile();
    const std::string_view d = kSectionDiretorios;
    ini.WriteString(d, "Xml", s.EdDirXML);
    ini.WriteString(d, "Layout", s.EdLayoutDanfe);
    ini.WriteString(d, "LayoutCCe", s.edLayoutCCe);
    ini.WriteString(d, "LayoutNFCe", s.EdLayoutDanfeNFCe);
    ini.WriteString(d, "LayoutNFCeRed", s.EdLayoutDanfeNFCeRed);
    ini.WriteString(d, "Xml_Notas", s.edDirXmlNotas);
    ini.WriteString(d, "UtilizaCertPadrao", s.EdUtilizaCertPadrao);
    if (s.EdUtilizaCertPadrao == "N") s.EdCertificado.clear();
    ini.WriteString(d, "Certificado_Digital", s.EdCertificado);
    ini.WriteString(d, "Certificado_Senha", s.EdSenhaCert);

    const std::string_view e = kSectionEmail;
    ini.WriteString(e, "UtilizaEmail", s.edUtilizaEmail);
    ini.WriteString(e, "Email", s.edEmail);
    ini.WriteString(e, "Senha", s.EdSenha);
    ini.WriteString(e, "Porta", s.edPorta);
    ini.WriteString(e, "ConexaoSegura", s.edConexaoSegura);
    ini.WriteString(e, "Host", s.EdHost);
    ini.WriteString(e, "Assunto", s.EdAssunto);
    ini.WriteString(e, "CC", s.EdCCEmail);
    ini.WriteString(kSectionMensagens, "MostraErros", s.edMensagens);
    ini.WriteInteger(e, "NumLinhasMsg", static_cast<int>(s.EdMensagem.size()));
    for (std::size_t i = 0; i < s.EdMensagem.size(); ++i)
      ini.WriteString(e, "Mensagem" + std::to_string(i), s.EdMensagem[i]);

    certificates_.GravaMultCertificados();

    if (!s.EdDirRecibo.empty() && s.EdDirRecibo.back() != '/') s.EdDirRecibo += '/';
    ini.WriteString(d, "Recibo", s.EdDirRecibo);

    const std::string_view p = kSectionDanfe;
    ini.WriteString(p, "CasasDecQtde", std::to_string(s.EdCasasDecQdte));
    ini.WriteString(p, "CasasDecVlUnit", std::to_string(s.EdCasasDecVlUnit));
    ini.WriteString(p, "ImpPadraoA4", s.EdImpA4);
    ini.WriteString(p, "ImpPadraoRed", s.EdImpRed);
    ini.WriteString(d, "SalvarPDF", s.edPdfNotas);

    const std::string_view w = kSectionWebServices;
    ini.WriteString(w, "TimeOut", std::to_string(s.EdTimeOut));
    ini.WriteString(w, "Tentativas", std::to_string(s.EdTentativas));
    ini.WriteString(w, "IntervaloTentativas", std::to_string(s.EdIntervaloTentativas));
    ini.WriteString(w, "AguardarConsultaRet", std::to_string(s.EdAguardaConsRet));
    ini.WriteString(w, "Ambiente", run_.mVersao);
    ini.WriteString(w, "VersaoLeiaute", s.rdgVersaoLeiauteNFe == 1 ? "4.00" : "3.10");

    ini.WriteBool(p, "Modelo 2", s.chkDanfeModelo2);
    ini.WriteString(p, "Logo DANFE", s.edtLogoDANFE);
    ini.WriteString(p, "Logo DANFE NFC-e", s.edtLogoDanfeNFCe);
    ini.WriteString(kSectionSSL, "SSLLib", s.CbSSLLib);
    ini.WriteString(kSectionSSL, "SSLType", s.CbSSLType);

    const std::string_view c = kSectionConfiguracoes;
    ini.WriteInteger(c, "TagsRejeicao938", s.CbTagsRejeicao938);
    SetLogEnabled(s.RadioGroupLog == 0);
    ini.WriteBool(c, "Gravar Log", LogEnabled());

    ini.WriteString(d, "Arquivo_PFX", s.EdArquivoPFX);
    ini.WriteString(d, "Senha_Arq_PFX", s.EdSenhaArquivoPFX);
    ini.WriteBool(w, "Modo Sincrono NF-e", s.CheckBoxSincronoNFe);
    ini.WriteBool(w, "Modo Sincrono NFC-e", s.CheckBoxSincronoNFCe);
    ini.WriteBool(p, "Modelo_2_NFCe_Logo_Lateral", s.ChkDanfeMod2LogoLateral);
    ini.WriteBool(p, "Modelo_2_NFCe_QrCode_Lateral", s.ChkDanfeMod2QrCodeLateral);
    ini.WriteBool(p, "Modelo_2_NFe_Logo_Em_Cima", s.ChkDanfeMod2NFeLogoEmCima);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  Application().Terminate();
}

void SettingsScreenController::BitBtn2Click() { Application().Terminate(); }

}  // namespace velnor
