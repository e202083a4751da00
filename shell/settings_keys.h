#pragma once

// Every section and key of "VELNOR.INI", each written here once; readers and
// writers name them by these constants. Defaults stay with each reader, as
// some readers differ.

#include <string_view>

namespace velnor {

inline constexpr std::string_view kSectionDiretorios = "Diretórios";
inline constexpr std::string_view kSectionEmail = "Email";
inline constexpr std::string_view kSectionMensagens = "Mensagens";
inline constexpr std::string_view kSectionDanfe = "Danfe";
inline constexpr std::string_view kSectionWebServices = "WebServices";
inline constexpr std::string_view kSectionSSL = "SSL";
inline constexpr std::string_view kSectionConfiguracoes = "Configuracoes";
inline constexpr std::string_view kSectionNotasCompra = "Notas_Compra";
inline constexpr std::string_view kSectionCertificados = "Certificados";

// A key of the settings file and its section.
struct SettingKey {
  std::string_view section;
  std::string_view key;
};

// "Diretórios".
inline constexpr SettingKey kKeyXml{kSectionDiretorios, "Xml"};
inline constexpr SettingKey kKeyXmlNotas{kSectionDiretorios, "Xml_Notas"};
inline constexpr SettingKey kKeyLogo{kSectionDiretorios, "Logo"};
inline constexpr SettingKey kKeyLayout{kSectionDiretorios, "Layout"};
inline constexpr SettingKey kKeyLayoutNFCe{kSectionDiretorios, "LayoutNFCe"};
inline constexpr SettingKey kKeyLayoutNFCeRed{kSectionDiretorios, "LayoutNFCeRed"};
inline constexpr SettingKey kKeyLayoutCCe{kSectionDiretorios, "LayoutCCe"};
inline constexpr SettingKey kKeyUtilizaCertPadrao{kSectionDiretorios, "UtilizaCertPadrao"};
inline constexpr SettingKey kKeyCertificadoDigital{kSectionDiretorios, "Certificado_Digital"};
inline constexpr SettingKey kKeyCertificadoSenha{kSectionDiretorios, "Certificado_Senha"};
inline constexpr SettingKey kKeyRecibo{kSectionDiretorios, "Recibo"};
inline constexpr SettingKey kKeySalvarPDF{kSectionDiretorios, "SalvarPDF"};
inline constexpr SettingKey kKeyArquivoPFX{kSectionDiretorios, "Arquivo_PFX"};
inline constexpr SettingKey kKeySenhaArqPFX{kSectionDiretorios, "Senha_Arq_PFX"};

// "Email"; the body lines are "Mensagem" followed by their number from 0.
inline constexpr SettingKey kKeyEmail{kSectionEmail, "Email"};
inline constexpr SettingKey kKeySenha{kSectionEmail, "Senha"};
inline constexpr SettingKey kKeyHost{kSectionEmail, "Host"};
inline constexpr SettingKey kKeyPorta{kSectionEmail, "Porta"};
inline constexpr SettingKey kKeyAssunto{kSectionEmail, "Assunto"};
inline constexpr SettingKey kKeyUtilizaEmail{kSectionEmail, "UtilizaEmail"};
inline constexpr SettingKey kKeyConexaoSegura{kSectionEmail, "ConexaoSegura"};
inline constexpr SettingKey kKeyNumLinhasMsg{kSectionEmail, "NumLinhasMsg"};
inline constexpr SettingKey kKeyMensagemPrefix{kSectionEmail, "Mensagem"};
inline constexpr SettingKey kKeyCC{kSectionEmail, "CC"};

// "Mensagens".
inline constexpr SettingKey kKeyMostraErros{kSectionMensagens, "MostraErros"};

// "Danfe".
inline constexpr SettingKey kKeyCasasDecQtde{kSectionDanfe, "CasasDecQtde"};
inline constexpr SettingKey kKeyCasasDecVlUnit{kSectionDanfe, "CasasDecVlUnit"};
inline constexpr SettingKey kKeyImpPadraoA4{kSectionDanfe, "ImpPadraoA4"};
inline constexpr SettingKey kKeyImpPadraoRed{kSectionDanfe, "ImpPadraoRed"};
inline constexpr SettingKey kKeyLogoDanfe{kSectionDanfe, "Logo DANFE"};
inline constexpr SettingKey kKeyModelo2{kSectionDanfe, "Modelo 2"};
inline constexpr SettingKey kKeyLogoDanfeNFCe{kSectionDanfe, "Logo DANFE NFC-e"};
inline constexpr SettingKey kKeyMod2NFCeLogoLateral{kSectionDanfe, "Modelo_2_NFCe_Logo_Lateral"};
inline constexpr SettingKey kKeyMod2NFCeQrCodeLateral{kSectionDanfe, "Modelo_2_NFCe_QrCode_Lateral"};
inline constexpr SettingKey kKeyMod2NFeLogoEmCima{kSectionDanfe, "Modelo_2_NFe_Logo_Em_Cima"};

// "WebServices".
inline constexpr SettingKey kKeyTimeOut{kSectionWebServices, "TimeOut"};
inline constexpr SettingKey kKeyTentativas{kSectionWebServices, "Tentativas"};
inline constexpr SettingKey kKeyIntervaloTentativas{kSectionWebServices, "IntervaloTentativas"};
inline constexpr SettingKey kKeyAmbiente{kSectionWebServices, "Ambiente"};
inline constexpr SettingKey kKeyVersaoLeiaute{kSectionWebServices, "VersaoLeiaute"};
inline constexpr SettingKey kKeyAguardarConsultaRet{kSectionWebServices, "AguardarConsultaRet"};
inline constexpr SettingKey kKeyModoSincronoNFe{kSectionWebServices, "Modo Sincrono NF-e"};
inline constexpr SettingKey kKeyModoSincronoNFCe{kSectionWebServices, "Modo Sincrono NFC-e"};

// "SSL"; "ModulosPKCS11" holds the PKCS #11 modules of tokens and smart cards, separated by ";".
inline constexpr SettingKey kKeySSLLib{kSectionSSL, "SSLLib"};
inline constexpr SettingKey kKeySSLType{kSectionSSL, "SSLType"};
inline constexpr SettingKey kKeyModulosPKCS11{kSectionSSL, "ModulosPKCS11"};

// "Configuracoes".
inline constexpr SettingKey kKeyTagsRejeicao938{kSectionConfiguracoes, "TagsRejeicao938"};
inline constexpr SettingKey kKeyGravarLog{kSectionConfiguracoes, "Gravar Log"};

// "Notas_Compra".
inline constexpr SettingKey kKeyUltimoNSU{kSectionNotasCompra, "Ultimo_NSU"};
inline constexpr SettingKey kKeyUltimaConsultaNSU{kSectionNotasCompra, "Data_Hora_Ultima_Consulta_NSU"};
inline constexpr SettingKey kKeySalvarXmlDisponivel{kSectionNotasCompra, "Salvar_XML_Disponivel"};
inline constexpr SettingKey kKeyPastaXmlDisponivel{kSectionNotasCompra, "Pasta_XML_Disponivel"};

// "Certificados": one entry per number from 0, each key followed by it.
inline constexpr SettingKey kKeyCertCNPJPrefix{kSectionCertificados, "CertCNPJ"};
inline constexpr SettingKey kKeyCertNSeriePrefix{kSectionCertificados, "CertNSerie"};
inline constexpr SettingKey kKeyCertSenhaPrefix{kSectionCertificados, "CertSenha"};

}  // namespace velnor
