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
  void Text(std::string_view section, std::string_view key, std::string& field,
            const std::string& fallback) {
    field = ini_.ReadString(section, key, fallback);
  }
  void Integer(std::string_view section, std::string_view key, int& field, int fallback) {
    field = ini_.ReadInteger(section, key, fallback);
  }
  void Boolean(std::string_view section, std::string_view key, bool& field, bool fallback) {
    field = ini_.ReadBool(section, key, fallback);
  }
  // "NumLinhasMsg", then that many "Mensagem<n>" lines.
  void BodyLines(TEmail& email) {
    Integer(kSectionEmail, "NumLinhasMsg", email.NumLinhasMsg, 0);
    email.Mensagem.clear();
    for (int i = 0; i < email.NumLinhasMsg && i < kMaxBodyLines; ++i)
      email.Mensagem.push_back(ini_.ReadString(kSectionEmail, "Mensagem" + std::to_string(i), ""));
  }

 private:
  const CustomIniFile& ini_;
};

class Saver {
 public:
  explicit Saver(CustomIniFile& ini) : ini_(ini) {}
  void Text(std::string_view section, std::string_view key, const std::string& field,
            const std::string&) {
    ini_.WriteString(section, key, field);
  }
  void Integer(std::string_view section, std::string_view key, int field, int) {
    ini_.WriteInteger(section, key, field);
  }
  void Boolean(std::string_view section, std::string_view key, bool field, bool) {
    ini_.WriteBool(section, key, field);
  }
  // Every line as "Mensagem<n>", then "NumLinhasMsg" = the number of lines.
  void BodyLines(const TEmail& email) {
    for (std::size_t i = 0; i < email.Mensagem.size(); ++i)
      ini_.WriteString(kSectionEmail, "Mensagem" + std::to_string(i), email.Mensagem[i]);
    ini_.WriteInteger(kSectionEmail, "NumLinhasMsg", static_cast<int>(email.Mensagem.size()));
  }

 private:
  CustomIniFile& ini_;
};

// Every modelled key in the file's order, with the settings model's defaults.
// `Config` is TConfig for loading and const TConfig for saving.
template <class Io, class Config>
void Exchange(Io& io, Config& c, const std::string& folder) {
  const std::string_view d = kSectionDiretorios;
  io.Text(d, "Xml", c.Diretorios.XML, folder + "xmlsalvo");
  io.Text(d, "Layout", c.Diretorios.Layout, folder + "Danfe.rtm");
  io.Text(d, "LayoutCCe", c.Diretorios.LayoutCCe, folder + "CCe.rtm");
  io.Text(d, "LayoutNFCe", c.Diretorios.LayoutNFCe, folder + "DanfeNFCe.rtm");
  io.Text(d, "LayoutNFCeRed", c.Diretorios.LayoutNFCeRed, folder + "DanfeNFCeRed.rtm");
  io.Text(d, "Xml_Notas", c.Diretorios.Xml_Notas, folder + "xml_notas");
  io.Text(d, "UtilizaCertPadrao", c.Diretorios.UtilizaCertPadrao, "N");
  io.Text(d, "Certificado_Digital", c.Diretorios.Certificado_Digital, "");
  io.Text(d, "Certificado_Senha", c.Diretorios.Certificado_Senha, "");
  io.Text(d, "Recibo", c.Diretorios.Recibo, "");
  io.Text(d, "SalvarPDF", c.Diretorios.SalvarPDF, "N");
  io.Text(d, "Arquivo_PFX", c.Diretorios.Arquivo_PFX, "");
  io.Text(d, "Senha_Arq_PFX", c.Diretorios.Senha_Arq_PFX, "");

  const std::string_view e = kSectionEmail;
  io.Text(e, "Email", c.Email.Email, "");
  io.Text(e, "Senha", c.Email.Senha, "");
  io.Text(e, "Host", c.Email.Host, "");
  io.Text(e, "Assunto", c.Email.Assunto, "");
  io.Text(e, "UtilizaEmail", c.Email.UtilizaEmail, "N");
  io.Integer(e, "Porta", c.Email.Porta, 25);
  io.Text(e, "ConexaoSegura", c.Email.ConexaoSegura, "N");
  io.BodyLines(c.Email);
  io.Text(e, "CC", c.Email.CC, "");

  io.Text(kSectionMensagens, "MostraErros", c.Mensagens.MostraErros, "T");

  const std::string_view p = kSectionDanfe;
  io.Integer(p, "CasasDecQtde", c.Danfe.CasasDecQtde, 2);
  io.Integer(p, "CasasDecVlUnit", c.Danfe.CasasDecVlUnit, 2);
  io.Text(p, "ImpPadraoA4", c.Danfe.ImpPadraoA4, "");
  io.Text(p, "ImpPadraoRed", c.Danfe.ImpPadraoRed, "");
  io.Text(p, "Logo DANFE", c.Danfe.Logo_DANFE, folder + "Logo_Danfe_NFE.jpg");
  io.Boolean(p, "Modelo 2", c.Danfe.Modelo_2, false);
  io.Text(p, "Logo DANFE NFC-e", c.Danfe.Logo_DANFE_NFC_e, folder + "Logo_Danfe_NFCe.jpg");
  io.Boolean(p, "Modelo_2_NFCe_Logo_Lateral", c.Danfe.Mod_2_NFCe_Logo_Lateral, false);
  io.Boolean(p, "Modelo_2_NFCe_QrCode_Lateral", c.Danfe.Mod_2_NFCe_QrCode_Lateral, false);
  io.Boolean(p, "Modelo_2_NFe_Logo_Em_Cima", c.Danfe.Mod_2_NFe_Logo_Em_Cima, false);

  const std::string_view w = kSectionWebServices;
  io.Integer(w, "TimeOut", c.WebServices.TimeOut, 5000);
  io.Integer(w, "Tentativas", c.WebServices.Tentativas, 5);
  io.Integer(w, "IntervaloTentativas", c.WebServices.IntervaloTentativas, 1000);
  io.Integer(w, "Ambiente", c.WebServices.Ambiente, 2);
  io.Text(w, "VersaoLeiaute", c.WebServices.VersaoLeiaute, "4.00");
  io.Integer(w, "AguardarConsultaRet", c.WebServices.AguardarConsultaRet, 1000);
  io.Boolean(w, "Modo Sincrono NF-e", c.WebServices.Modo_Sincrono_NF_e, false);
  io.Boolean(w, "Modo Sincrono NFC-e", c.WebServices.Modo_Sincrono_NFC_e, true);

  io.Text(kSectionSSL, "SSLLib", c.SSL.SSLLib, "WinCrypt");
  io.Text(kSectionSSL, "SSLType", c.SSL.SSLType, "all");

  io.Integer(kSectionConfiguracoes, "TagsRejeicao938", c.Configuracoes.TagsRejeicao938, 0);
  io.Boolean(kSectionConfiguracoes, "Gravar Log", c.Configuracoes.Gravar_Log, false);

  const std::string_view n = kSectionNotasCompra;
  io.Text(n, "Ultimo_NSU", c.Notas_Compra.Ultimo_NSU, "0");
  io.Boolean(n, "Salvar_XML_Disponivel", c.Notas_Compra.Salvar_XML_Disponivel, false);
  io.Text(n, "Pasta_XML_Disponivel", c.Notas_Compra.Pasta_XML_Disponivel, folder);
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
