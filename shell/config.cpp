#include "shell/config.h"

#include "platform/ini/ini_file.h"
#include "shell/settings_file.h"

namespace velnor::Config {
namespace {

// A damaged line count must not make the load run for ever.
constexpr int kMaxBodyLines = 1000;

SettingDefault Shown(SettingKey key) { return key->shown.value_or(key->fallback); }

// Loading and saving walk the same list of keys (Exchange) with one of these.
// A missing key loads as what the settings screen shows for it.
class Loader {
 public:
  explicit Loader(const CustomIniFile& ini) : ini_(ini) {}
  void Text(const TextSetting& key, std::string& field) {
    field = ini_.ReadString(key->section, key->key, ShownText(key));
  }
  void Integer(const NumberSetting& key, int& field) {
    field = ini_.ReadInteger(key->section, key->key, settings_table::NumberOf(Shown(key).text));
  }
  void Boolean(const FlagSetting& key, bool& field) {
    field = ini_.ReadBool(key->section, key->key, Shown(key).text == "1");
  }
  // "NumLinhasMsg", then that many "Mensagem<n>" lines.
  void BodyLines(TEmail& email) {
    Integer(kKeyNumLinhasMsg, email.NumLinhasMsg);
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
  void Text(SettingKey key, const std::string& field) { WriteString(ini_, key, field); }
  void Integer(SettingKey key, int field) { WriteInteger(ini_, key, field); }
  void Boolean(SettingKey key, bool field) { WriteBool(ini_, key, field); }
  // Every line as "Mensagem<n>", then "NumLinhasMsg" = the number of lines.
  void BodyLines(const TEmail& email) {
    for (std::size_t i = 0; i < email.Mensagem.size(); ++i)
      WriteNumbered(ini_, kKeyMensagemPrefix, i, email.Mensagem[i]);
    WriteInteger(ini_, kKeyNumLinhasMsg, static_cast<int>(email.Mensagem.size()));
  }

 private:
  CustomIniFile& ini_;
};

// Every modelled key in the file's order.
// `Config` is TConfig for loading and const TConfig for saving.
template <class Io, class Config>
void Exchange(Io& io, Config& c) {
  io.Text(kKeyXml, c.Diretorios.XML);
  io.Text(kKeyLayout, c.Diretorios.Layout);
  io.Text(kKeyLayoutCCe, c.Diretorios.LayoutCCe);
  io.Text(kKeyLayoutNFCe, c.Diretorios.LayoutNFCe);
  io.Text(kKeyLayoutNFCeRed, c.Diretorios.LayoutNFCeRed);
  io.Text(kKeyXmlNotas, c.Diretorios.Xml_Notas);
  io.Text(kKeyUtilizaCertPadrao, c.Diretorios.UtilizaCertPadrao);
  io.Text(kKeyCertificadoDigital, c.Diretorios.Certificado_Digital);
  io.Text(kKeyCertificadoSenha, c.Diretorios.Certificado_Senha);
  io.Text(kKeyRecibo, c.Diretorios.Recibo);
  io.Text(kKeySalvarPDF, c.Diretorios.SalvarPDF);
  io.Text(kKeyArquivoPFX, c.Diretorios.Arquivo_PFX);
  io.Text(kKeySenhaArqPFX, c.Diretorios.Senha_Arq_PFX);

  io.Text(kKeyEmail, c.Email.Email);
  io.Text(kKeySenha, c.Email.Senha);
  io.Text(kKeyHost, c.Email.Host);
  io.Text(kKeyAssunto, c.Email.Assunto);
  io.Text(kKeyUtilizaEmail, c.Email.UtilizaEmail);
  io.Integer(kKeyPorta, c.Email.Porta);
  io.Text(kKeyConexaoSegura, c.Email.ConexaoSegura);
  io.BodyLines(c.Email);
  io.Text(kKeyCC, c.Email.CC);

  io.Text(kKeyMostraErros, c.Mensagens.MostraErros);

  io.Integer(kKeyCasasDecQtde, c.Danfe.CasasDecQtde);
  io.Integer(kKeyCasasDecVlUnit, c.Danfe.CasasDecVlUnit);
  io.Text(kKeyImpPadraoA4, c.Danfe.ImpPadraoA4);
  io.Text(kKeyImpPadraoRed, c.Danfe.ImpPadraoRed);
  io.Text(kKeyLogoDanfe, c.Danfe.Logo_DANFE);
  io.Boolean(kKeyModelo2, c.Danfe.Modelo_2);
  io.Text(kKeyLogoDanfeNFCe, c.Danfe.Logo_DANFE_NFC_e);
  io.Boolean(kKeyMod2NFCeLogoLateral, c.Danfe.Mod_2_NFCe_Logo_Lateral);
  io.Boolean(kKeyMod2NFCeQrCodeLateral, c.Danfe.Mod_2_NFCe_QrCode_Lateral);
  io.Boolean(kKeyMod2NFeLogoEmCima, c.Danfe.Mod_2_NFe_Logo_Em_Cima);

  io.Integer(kKeyTimeOut, c.WebServices.TimeOut);
  io.Integer(kKeyTentativas, c.WebServices.Tentativas);
  io.Integer(kKeyIntervaloTentativas, c.WebServices.IntervaloTentativas);
  io.Integer(kKeyAmbiente, c.WebServices.Ambiente);
  io.Text(kKeyVersaoLeiaute, c.WebServices.VersaoLeiaute);
  io.Integer(kKeyAguardarConsultaRet, c.WebServices.AguardarConsultaRet);
  io.Boolean(kKeyModoSincronoNFe, c.WebServices.Modo_Sincrono_NF_e);
  io.Boolean(kKeyModoSincronoNFCe, c.WebServices.Modo_Sincrono_NFC_e);

  io.Text(kKeySSLLib, c.SSL.SSLLib);
  io.Text(kKeySSLType, c.SSL.SSLType);

  io.Integer(kKeyTagsRejeicao938, c.Configuracoes.TagsRejeicao938);
  io.Boolean(kKeyGravarLog, c.Configuracoes.Gravar_Log);

  io.Text(kKeyUltimoNSU, c.Notas_Compra.Ultimo_NSU);
  io.Boolean(kKeySalvarXmlDisponivel, c.Notas_Compra.Salvar_XML_Disponivel);
  io.Text(kKeyPastaXmlDisponivel, c.Notas_Compra.Pasta_XML_Disponivel);
}

}  // namespace

void TConfig::CarregaConfig() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  Loader loader(ini);
  Exchange(loader, *this);
}

void TConfig::GravarConfig() const {
  IniFile ini = OpenSettingsFile();
  Saver saver(ini);
  Exchange(saver, *this);
}

}  // namespace velnor::Config
