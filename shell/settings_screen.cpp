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
  IniFile ini = OpenSettingsFile();
  WriteString(ini, kKeyCertificadoDigital, Fields.EdCertificado);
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
    WriteString(ini, kKeyXml, s.EdDirXML);
    WriteString(ini, kKeyLayout, s.EdLayoutDanfe);
    WriteString(ini, kKeyLayoutCCe, s.edLayoutCCe);
    WriteString(ini, kKeyLayoutNFCe, s.EdLayoutDanfeNFCe);
    WriteString(ini, kKeyLayoutNFCeRed, s.EdLayoutDanfeNFCeRed);
    WriteString(ini, kKeyXmlNotas, s.edDirXmlNotas);
    WriteString(ini, kKeyUtilizaCertPadrao, s.EdUtilizaCertPadrao);
    if (s.EdUtilizaCertPadrao == "N") s.EdCertificado.clear();
    WriteString(ini, kKeyCertificadoDigital, s.EdCertificado);
    WriteString(ini, kKeyCertificadoSenha, s.EdSenhaCert);

    WriteString(ini, kKeyUtilizaEmail, s.edUtilizaEmail);
    WriteString(ini, kKeyEmail, s.edEmail);
    WriteString(ini, kKeySenha, s.EdSenha);
    WriteString(ini, kKeyPorta, s.edPorta);
    WriteString(ini, kKeyConexaoSegura, s.edConexaoSegura);
    WriteString(ini, kKeyHost, s.EdHost);
    WriteString(ini, kKeyAssunto, s.EdAssunto);
    WriteString(ini, kKeyCC, s.EdCCEmail);
    WriteString(ini, kKeyMostraErros, s.edMensagens);
    WriteInteger(ini, kKeyNumLinhasMsg, static_cast<int>(s.EdMensagem.size()));
    for (std::size_t i = 0; i < s.EdMensagem.size(); ++i)
      WriteNumbered(ini, kKeyMensagemPrefix, i, s.EdMensagem[i]);

    certificates_.GravaMultCertificados();

    if (!s.EdDirRecibo.empty() && s.EdDirRecibo.back() != '/') s.EdDirRecibo += '/';
    WriteString(ini, kKeyRecibo, s.EdDirRecibo);

    WriteString(ini, kKeyCasasDecQtde, std::to_string(s.EdCasasDecQdte));
    WriteString(ini, kKeyCasasDecVlUnit, std::to_string(s.EdCasasDecVlUnit));
    WriteString(ini, kKeyImpPadraoA4, s.EdImpA4);
    WriteString(ini, kKeyImpPadraoRed, s.EdImpRed);
    WriteString(ini, kKeySalvarPDF, s.edPdfNotas);

    WriteString(ini, kKeyTimeOut, std::to_string(s.EdTimeOut));
    WriteString(ini, kKeyTentativas, std::to_string(s.EdTentativas));
    WriteString(ini, kKeyIntervaloTentativas, std::to_string(s.EdIntervaloTentativas));
    WriteString(ini, kKeyAguardarConsultaRet, std::to_string(s.EdAguardaConsRet));
    WriteString(ini, kKeyAmbiente, run_.mVersao);
    WriteString(ini, kKeyVersaoLeiaute, s.rdgVersaoLeiauteNFe == 1 ? "4.00" : "3.10");

    WriteBool(ini, kKeyModelo2, s.chkDanfeModelo2);
    WriteString(ini, kKeyLogoDanfe, s.edtLogoDANFE);
    WriteString(ini, kKeyLogoDanfeNFCe, s.edtLogoDanfeNFCe);
    WriteString(ini, kKeySSLLib, s.CbSSLLib);
    WriteString(ini, kKeySSLType, s.CbSSLType);

    WriteInteger(ini, kKeyTagsRejeicao938, s.CbTagsRejeicao938);
    run_.SetLogEnabled(s.RadioGroupLog == 0);
    WriteBool(ini, kKeyGravarLog, run_.LogEnabled());

    WriteString(ini, kKeyArquivoPFX, s.EdArquivoPFX);
    WriteString(ini, kKeySenhaArqPFX, s.EdSenhaArquivoPFX);
    WriteBool(ini, kKeyModoSincronoNFe, s.CheckBoxSincronoNFe);
    WriteBool(ini, kKeyModoSincronoNFCe, s.CheckBoxSincronoNFCe);
    WriteBool(ini, kKeyMod2NFCeLogoLateral, s.ChkDanfeMod2LogoLateral);
    WriteBool(ini, kKeyMod2NFCeQrCodeLateral, s.ChkDanfeMod2QrCodeLateral);
    WriteBool(ini, kKeyMod2NFeLogoEmCima, s.ChkDanfeMod2NFeLogoEmCima);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  run_.Application().Terminate();
}

void SettingsScreenController::BitBtn2Click() { run_.Application().Terminate(); }

void SettingsScreenController::FormClose() { run_.Application().Terminate(); }

}  // namespace velnor
