#include "shell/config.h"

#include "platform/ini/ini_file.h"
#include "platform/program_folder.h"
#include "shell/settings_file.h"

namespace velnor::Config {
namespace {

// A damaged line count must not make the load run for ever.
constexpr int kMaxBodyLines = 1000;

// Loading and saving walk the same list of keys (Exchange) with one of these.
class Loader {
 public:
  explicit Loader(const CustomIniFile& ini) : ini_(ini) {}
  void Text(SettingKey key, std::string& field, const std::string& fallback) {
    field = ReadString(ini_, key, fallback);
  }
  void Integer(SettingKey key, int& field, int fallback) {
    field = ReadInteger(ini_, key, fallback);
  }
  void Boolean(SettingKey key, bool& field, bool fallback) {
    field = ReadBool(ini_, key, fallback);
  }
  // "NumLinhasMsg", then that many "Mensagem<n>" lines.
  void BodyLines(TEmail& email) {
    Integer(kKeyNumLinhasMsg, email.NumLinhasMsg, 0);
    email.Mensagem.clear();
    for (int i = 0; i < email.NumLinhasMsg && i < kMaxBodyLines; ++i)
      email.Mensagem.push_back(ReadNumbered(ini_, kKeyMensagemPrefix, static_cast<std::size_t>(i)));
  }

 private:
  const CustomIniFile& ini_;
};

class Saver {
 public:
  explicit Saver(CustomIniFile& ini) : ini_(ini) {}
  void Text(SettingKey key, const std::string& field, const std::string&) {
    WriteString(ini_, key, field);
  }
  void Integer(SettingKey key, int field, int) { WriteInteger(ini_, key, field); }
  void Boolean(SettingKey key, bool field, bool) { WriteBool(ini_, key, field); }
  // Every line as "Mensagem<n>", then "NumLinhasMsg" = the number of lines.
  void BodyLines(const TEmail& email) {
    for (std::size_t i = 0; i < email.Mensagem.size(); ++i)
      WriteNumbered(ini_, kKeyMensagemPrefix, i, email.Mensagem[i]);
    WriteInteger(ini_, kKeyNumLinhasMsg, static_cast<int>(email.Mensagem.size()));
  }

 private:
  CustomIniFile& ini_;
};

// Every modelled key in the file's order, with the settings model's defaults.
// `Config` is TConfig for loading and const TConfig for saving.
template <class Io, class Config>
void Exchange(Io& io, Config& c, const std::string& folder) {
  io.Text(kKeyXml, c.Diretorios.XML, folder + "xmlsalvo");
  io.Text(kKeyLayout, c.Diretorios.Layout, folder + "Danfe.rtm");
  io.Text(kKeyLayoutCCe, c.Diretorios.LayoutCCe, folder + "CCe.rtm");
  io.Text(kKeyLayoutNFCe, c.Diretorios.LayoutNFCe, folder + "DanfeNFCe.rtm");
  io.Text(kKeyLayoutNFCeRed, c.Diretorios.LayoutNFCeRed, folder + "DanfeNFCeRed.rtm");
  io.Text(kKeyXmlNotas, c.Diretorios.Xml_Notas, folder + "xml_notas");
  io.Text(kKeyUtilizaCertPadrao, c.Diretorios.UtilizaCertPadrao, "N");
  io.Text(kKeyCertificadoDigital, c.Diretorios.Certificado_Digital, "");
  io.Text(kKeyCertificadoSenha, c.Diretorios.Certificado_Senha, "");
  io.Text(kKeyRecibo, c.Diretorios.Recibo, "");
  io.Text(kKeySalvarPDF, c.Diretorios.SalvarPDF, "N");
  io.Text(kKeyArquivoPFX, c.Diretorios.Arquivo_PFX, "");
  io.Text(kKeySenhaArqPFX, c.Diretorios.Senha_Arq_PFX, "");

  io.Text(kKeyEmail, c.Email.Email, "");
  io.Text(kKeySenha, c.Email.Senha, "");
  io.Text(kKeyHost, c.Email.Host, "");
  io.Text(kKeyAssunto, c.Email.Assunto, "");
  io.Text(kKeyUtilizaEmail, c.Email.UtilizaEmail, "N");
  io.Integer(kKeyPorta, c.Email.Porta, 25);
  io.Text(kKeyConexaoSegura, c.Email.ConexaoSegura, "N");
  io.BodyLines(c.Email);
  io.Text(kKeyCC, c.Email.CC, "");

  io.Text(kKeyMostraErros, c.Mensagens.MostraErros, "T");

  io.Integer(kKeyCasasDecQtde, c.Danfe.CasasDecQtde, 2);
  io.Integer(kKeyCasasDecVlUnit, c.Danfe.CasasDecVlUnit, 2);
  io.Text(kKeyImpPadraoA4, c.Danfe.ImpPadraoA4, "");
  io.Text(kKeyImpPadraoRed, c.Danfe.ImpPadraoRed, "");
  io.Text(kKeyLogoDanfe, c.Danfe.Logo_DANFE, folder + "Logo_Danfe_NFE.jpg");
  io.Boolean(kKeyModelo2, c.Danfe.Modelo_2, false);
  io.Text(kKeyLogoDanfeNFCe, c.Danfe.Logo_DANFE_NFC_e, folder + "Logo_Danfe_NFCe.jpg");
  io.Boolean(kKeyMod2NFCeLogoLateral, c.Danfe.Mod_2_NFCe_Logo_Lateral, false);
  io.Boolean(kKeyMod2NFCeQrCodeLateral, c.Danfe.Mod_2_NFCe_QrCode_Lateral, false);
  io.Boolean(kKeyMod2NFeLogoEmCima, c.Danfe.Mod_2_NFe_Logo_Em_Cima, false);

  io.Integer(kKeyTimeOut, c.WebServices.TimeOut, 5000);
  io.Integer(kKeyTentativas, c.WebServices.Tentativas, 5);
  io.Integer(kKeyIntervaloTentativas, c.WebServices.IntervaloTentativas, 1000);
  io.Integer(kKeyAmbiente, c.WebServices.Ambiente, 2);
  io.Text(kKeyVersaoLeiaute, c.WebServices.VersaoLeiaute, "4.00");
  io.Integer(kKeyAguardarConsultaRet, c.WebServices.AguardarConsultaRet, 1000);
  io.Boolean(kKeyModoSincronoNFe, c.WebServices.Modo_Sincrono_NF_e, false);
  io.Boolean(kKeyModoSincronoNFCe, c.WebServices.Modo_Sincrono_NFC_e, true);

  io.Text(kKeySSLLib, c.SSL.SSLLib, "WinCrypt");
  io.Text(kKeySSLType, c.SSL.SSLType, "all");

  io.Integer(kKeyTagsRejeicao938, c.Configuracoes.TagsRejeicao938, 0);
  io.Boolean(kKeyGravarLog, c.Configuracoes.Gravar_Log, false);

  io.Text(kKeyUltimoNSU, c.Notas_Compra.Ultimo_NSU, "0");
  io.Boolean(kKeySalvarXmlDisponivel, c.Notas_Compra.Salvar_XML_Disponivel, false);
  io.Text(kKeyPastaXmlDisponivel, c.Notas_Compra.Pasta_XML_Disponivel, folder);
}

}  // namespace

void TConfig::CarregaConfig() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  Loader loader(ini);
  Exchange(loader, *this, ProgramFolder());
}

void TConfig::GravarConfig() const {
  IniFile ini = OpenSettingsFile();
  Saver saver(ini);
  Exchange(saver, *this, ProgramFolder());
}

}  // namespace velnor::Config
