#pragma once

// The settings model over "VELNOR.INI": eight groups of settings, loaded whole and
// written back whole. The group classes are plain settings, distinct from the
// fiscal component's configuration classes of the same short names.

#include <string>
#include <vector>

namespace velnor::Config {

struct TDiretorios {
  std::string XML;
  std::string Layout;
  std::string LayoutCCe;
  std::string LayoutNFCe;
  std::string LayoutNFCeRed;
  std::string Xml_Notas;
  std::string UtilizaCertPadrao;
  std::string Certificado_Digital;
  std::string Certificado_Senha;
  std::string Recibo;
  std::string SalvarPDF;
  std::string Arquivo_PFX;
  std::string Senha_Arq_PFX;
};

struct TEmail {
  std::string Email;
  std::string Senha;
  std::string Host;
  std::string Assunto;
  std::string UtilizaEmail;
  int Porta = 0;
  std::string ConexaoSegura;
  int NumLinhasMsg = 0;
  std::vector<std::string> Mensagem;  // the body lines
  std::string CC;
};

struct TMensagens {
  std::string MostraErros;
};

struct TDanfe {
  int CasasDecQtde = 0;
  int CasasDecVlUnit = 0;
  std::string ImpPadraoA4;
  std::string ImpPadraoRed;
  std::string Logo_DANFE;
  bool Modelo_2 = false;
  std::string Logo_DANFE_NFC_e;
  bool Mod_2_NFCe_Logo_Lateral = false;
  bool Mod_2_NFCe_QrCode_Lateral = false;
  bool Mod_2_NFe_Logo_Em_Cima = false;
};

struct TWebServices {
  int TimeOut = 0;
  int Tentativas = 0;
  int IntervaloTentativas = 0;
  int Ambiente = 0;
  std::string VersaoLeiaute;
  int AguardarConsultaRet = 0;
  bool Modo_Sincrono_NF_e = false;
  bool Modo_Sincrono_NFC_e = false;
};

struct TSSL {
  std::string SSLLib;
  std::string SSLType;
};

struct TConfiguracoes {
  int TagsRejeicao938 = 0;
  bool Gravar_Log = false;
};

struct TNotas_Compra {
  std::string Ultimo_NSU;
  bool Salvar_XML_Disponivel = false;
  std::string Pasta_XML_Disponivel;
};

// Created empty (texts empty, numbers 0, booleans false, no body lines). Works on
// the settings file beside the program; each load or save opens it anew.
class TConfig {
 public:
  TDiretorios Diretorios;
  TEmail Email;
  TMensagens Mensagens;
  TDanfe Danfe;
  TWebServices WebServices;
  TSSL SSL;
  TConfiguracoes Configuracoes;
  TNotas_Compra Notas_Compra;

  // Reads every modelled key; one missing or of the wrong type reads as what the
  // settings screen shows for it (the table's "shown", else its default).
  void CarregaConfig();
  // Writes every modelled key in the load order; keys it does not model ("Logo",
  // section "Certificados") stay as they are. Write failures raise EFileError;
  // the keys written before the failure stay written.
  void GravarConfig() const;
};

}  // namespace velnor::Config

namespace velnor {
using Config::TConfig;
}  // namespace velnor
