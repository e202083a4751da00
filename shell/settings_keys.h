#pragma once

// Every section and key of "VELNOR.INI" with its default, each written here
// once; readers and writers name them by these constants. A reader that reads
// a missing key otherwise has its own default declared beside the key.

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

// Where a text default lies: as written, or inside the program folder.
enum class DefaultPlace { AsWritten, InProgramFolder };

// A key read as text and its value when the file lacks it.
struct TextSetting : SettingKey {
  std::string_view fallback;
  DefaultPlace place = DefaultPlace::AsWritten;
};

// A key read as a whole number and its value when the file lacks it.
struct NumberSetting : SettingKey {
  int fallback;
};

// A key read as a flag and its value when the file lacks it.
struct FlagSetting : SettingKey {
  bool fallback;
};

inline constexpr DefaultPlace kInProgramFolder = DefaultPlace::InProgramFolder;

// "Diretórios". The engine configuration reads a missing "Xml" as the
// settings screen's folder when that is filled.
inline constexpr TextSetting kKeyXml{{kSectionDiretorios, "Xml"}, "xmlsalvo", kInProgramFolder};
inline constexpr TextSetting kKeyXmlNotas{{kSectionDiretorios, "Xml_Notas"}, "xml_notas", kInProgramFolder};
inline constexpr TextSetting kKeyLogo{{kSectionDiretorios, "Logo"}, "LOGO.bmp"};
inline constexpr TextSetting kKeyLayout{{kSectionDiretorios, "Layout"}, "Danfe.rtm", kInProgramFolder};
inline constexpr TextSetting kKeyLayoutNFCe{{kSectionDiretorios, "LayoutNFCe"}, "DanfeNFCe.rtm", kInProgramFolder};
inline constexpr TextSetting kKeyLayoutNFCeRed{{kSectionDiretorios, "LayoutNFCeRed"}, "DanfeNFCeRed.rtm",
                                               kInProgramFolder};
inline constexpr TextSetting kKeyLayoutCCe{{kSectionDiretorios, "LayoutCCe"}, "CCe.rtm", kInProgramFolder};
// The correction letter's print takes a missing layout from the working folder.
inline constexpr std::string_view kCorrectionLetterLayoutCCe = "CCe.rtm";
inline constexpr TextSetting kKeyUtilizaCertPadrao{{kSectionDiretorios, "UtilizaCertPadrao"}, "N"};
// The engine configuration reads a missing certificate or its password as the
// settings screen's field.
inline constexpr TextSetting kKeyCertificadoDigital{{kSectionDiretorios, "Certificado_Digital"}, ""};
inline constexpr TextSetting kKeyCertificadoSenha{{kSectionDiretorios, "Certificado_Senha"}, ""};
inline constexpr TextSetting kKeyRecibo{{kSectionDiretorios, "Recibo"}, ""};
inline constexpr TextSetting kKeySalvarPDF{{kSectionDiretorios, "SalvarPDF"}, "N"};
inline constexpr TextSetting kKeyArquivoPFX{{kSectionDiretorios, "Arquivo_PFX"}, ""};
inline constexpr TextSetting kKeySenhaArqPFX{{kSectionDiretorios, "Senha_Arq_PFX"}, ""};

// "Email"; the body lines are "Mensagem" followed by their number from 0.
inline constexpr TextSetting kKeyEmail{{kSectionEmail, "Email"}, ""};
inline constexpr TextSetting kKeySenha{{kSectionEmail, "Senha"}, ""};
inline constexpr TextSetting kKeyHost{{kSectionEmail, "Host"}, ""};
inline constexpr NumberSetting kKeyPorta{{kSectionEmail, "Porta"}, 25};
// The mail sender reads a missing port as no port, which it refuses as no number.
inline constexpr std::string_view kMailSenderPorta = "";
inline constexpr TextSetting kKeyAssunto{{kSectionEmail, "Assunto"}, ""};
inline constexpr TextSetting kKeyUtilizaEmail{{kSectionEmail, "UtilizaEmail"}, "N"};
inline constexpr TextSetting kKeyConexaoSegura{{kSectionEmail, "ConexaoSegura"}, "N"};
inline constexpr NumberSetting kKeyNumLinhasMsg{{kSectionEmail, "NumLinhasMsg"}, 0};
inline constexpr SettingKey kKeyMensagemPrefix{kSectionEmail, "Mensagem"};
inline constexpr TextSetting kKeyCC{{kSectionEmail, "CC"}, ""};

// "Mensagens".
inline constexpr TextSetting kKeyMostraErros{{kSectionMensagens, "MostraErros"}, "T"};

// "Danfe".
inline constexpr NumberSetting kKeyCasasDecQtde{{kSectionDanfe, "CasasDecQtde"}, 2};
inline constexpr NumberSetting kKeyCasasDecVlUnit{{kSectionDanfe, "CasasDecVlUnit"}, 2};
inline constexpr TextSetting kKeyImpPadraoA4{{kSectionDanfe, "ImpPadraoA4"}, ""};
inline constexpr TextSetting kKeyImpPadraoRed{{kSectionDanfe, "ImpPadraoRed"}, ""};
inline constexpr TextSetting kKeyLogoDanfe{{kSectionDanfe, "Logo DANFE"}, "Logo_Danfe_NFE.jpg", kInProgramFolder};
inline constexpr FlagSetting kKeyModelo2{{kSectionDanfe, "Modelo 2"}, false};
inline constexpr TextSetting kKeyLogoDanfeNFCe{{kSectionDanfe, "Logo DANFE NFC-e"}, "Logo_Danfe_NFCe.jpg",
                                               kInProgramFolder};
inline constexpr FlagSetting kKeyMod2NFCeLogoLateral{{kSectionDanfe, "Modelo_2_NFCe_Logo_Lateral"}, false};
inline constexpr FlagSetting kKeyMod2NFCeQrCodeLateral{{kSectionDanfe, "Modelo_2_NFCe_QrCode_Lateral"}, false};
inline constexpr FlagSetting kKeyMod2NFeLogoEmCima{{kSectionDanfe, "Modelo_2_NFe_Logo_Em_Cima"}, false};

// "WebServices".
inline constexpr NumberSetting kKeyTimeOut{{kSectionWebServices, "TimeOut"}, 5000};
inline constexpr NumberSetting kKeyTentativas{{kSectionWebServices, "Tentativas"}, 5};
inline constexpr NumberSetting kKeyIntervaloTentativas{{kSectionWebServices, "IntervaloTentativas"}, 1000};
inline constexpr NumberSetting kKeyAmbiente{{kSectionWebServices, "Ambiente"}, 2};
inline constexpr TextSetting kKeyVersaoLeiaute{{kSectionWebServices, "VersaoLeiaute"}, "4.00"};
// The engine configuration reads a missing layout version as the older layout.
inline constexpr std::string_view kEngineVersaoLeiaute = "3.10";
inline constexpr NumberSetting kKeyAguardarConsultaRet{{kSectionWebServices, "AguardarConsultaRet"}, 1000};
inline constexpr FlagSetting kKeyModoSincronoNFe{{kSectionWebServices, "Modo Sincrono NF-e"}, false};
inline constexpr FlagSetting kKeyModoSincronoNFCe{{kSectionWebServices, "Modo Sincrono NFC-e"}, true};

// "SSL"; "ModulosPKCS11" holds the PKCS #11 modules of tokens and smart cards, separated by ";".
inline constexpr TextSetting kKeySSLLib{{kSectionSSL, "SSLLib"}, "WinCrypt"};
inline constexpr TextSetting kKeySSLType{{kSectionSSL, "SSLType"}, "all"};
inline constexpr TextSetting kKeyModulosPKCS11{{kSectionSSL, "ModulosPKCS11"}, ""};

// "Configuracoes".
inline constexpr NumberSetting kKeyTagsRejeicao938{{kSectionConfiguracoes, "TagsRejeicao938"}, 0};
inline constexpr FlagSetting kKeyGravarLog{{kSectionConfiguracoes, "Gravar Log"}, false};

// "Notas_Compra".
inline constexpr TextSetting kKeyUltimoNSU{{kSectionNotasCompra, "Ultimo_NSU"}, "0"};
inline constexpr TextSetting kKeyUltimaConsultaNSU{{kSectionNotasCompra, "Data_Hora_Ultima_Consulta_NSU"}, ""};
inline constexpr FlagSetting kKeySalvarXmlDisponivel{{kSectionNotasCompra, "Salvar_XML_Disponivel"}, false};
inline constexpr TextSetting kKeyPastaXmlDisponivel{{kSectionNotasCompra, "Pasta_XML_Disponivel"}, "",
                                                    kInProgramFolder};

// "Certificados": one entry per number from 0, each key followed by it; a
// missing one reads as "".
inline constexpr SettingKey kKeyCertCNPJPrefix{kSectionCertificados, "CertCNPJ"};
inline constexpr SettingKey kKeyCertNSeriePrefix{kSectionCertificados, "CertNSerie"};
inline constexpr SettingKey kKeyCertSenhaPrefix{kSectionCertificados, "CertSenha"};

}  // namespace velnor
