#pragma once

// Every key of "VELNOR.INI" in one table: its section, what it names on the
// disk, its default, what it means and whether it is secret. Readers and
// writers name a row by a typed handle that is found in the table when
// compiled, so no key lives outside it.

#include <optional>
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

// How a key's value is read: as text, as a whole number, as a flag (1 / 0), or
// as numbered keys, the key followed by 0, 1, ... (a missing one reads as "").
enum class SettingKind { Text, Number, Flag, Numbered };

// What a key's value names on the disk, if anything: a folder, a file, one
// PKCS #11 module or a ";"-separated list of them. A key that names one is read
// as the user's own (platform/files/named_file.h, platform/files/trusted_file.h), and the
// tests that share every such place with another user find it here.
enum class PathKind { None, Folder, File, Module, Modules };

// Where a text default lies: as written, or inside the program folder.
enum class DefaultPlace { AsWritten, InProgramFolder };

// A value taken for a key the file lacks; numbers in decimal, flags "1" / "0".
struct SettingDefault {
  std::string_view text;
  DefaultPlace place = DefaultPlace::AsWritten;
};

struct Setting {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  // What the value names on the disk.
  PathKind path;
  // What the program takes when the file lacks the key.
  SettingDefault fallback;
  // A password: the settings screen masks it and no log line is made from it.
  bool secret;
  std::string_view meaning;
  // Where it is not the default: what the settings model (shell/config.h)
  // loads for a missing key, which the settings screen shows and a save of
  // the whole model writes.
  std::optional<SettingDefault> shown = std::nullopt;
};

namespace settings_table {

inline constexpr SettingKind kText = SettingKind::Text;
inline constexpr SettingKind kNumber = SettingKind::Number;
inline constexpr SettingKind kFlag = SettingKind::Flag;
inline constexpr SettingKind kNumbered = SettingKind::Numbered;
inline constexpr PathKind kNoPath = PathKind::None;
inline constexpr PathKind kFolder = PathKind::Folder;
inline constexpr PathKind kFile = PathKind::File;
inline constexpr PathKind kModule = PathKind::Module;
inline constexpr PathKind kModules = PathKind::Modules;
inline constexpr DefaultPlace kBeside = DefaultPlace::InProgramFolder;
inline constexpr bool kSecret = true;
inline constexpr bool kPlain = false;

inline constexpr Setting kSettings[] = {
    {kSectionDiretorios, "Xml", kText, kFolder, {"xmlsalvo", kBeside}, kPlain, "working folder of messages and PDFs"},
    {kSectionDiretorios, "Xml_Notas", kText, kFolder, {"xml_notas", kBeside}, kPlain,
     "archive of authorised notes and events"},
    {kSectionDiretorios, "Logo", kText, kFile, {"LOGO.bmp"}, kPlain, "logo of the editable layouts"},
    {kSectionDiretorios, "Layout", kText, kFile, {"Danfe.rtm", kBeside}, kPlain, "editable layout of the NF-e DANFE"},
    {kSectionDiretorios, "LayoutNFCe", kText, kFile, {"DanfeNFCe.rtm", kBeside}, kPlain,
     "editable layout of the NFC-e DANFE on A4"},
    {kSectionDiretorios, "LayoutNFCeRed", kText, kFile, {"DanfeNFCeRed.rtm", kBeside}, kPlain,
     "editable layout of the NFC-e DANFE on a roll"},
    // The correction letter's print takes a missing layout from the working folder.
    {kSectionDiretorios, "LayoutCCe", kText, kFile, {"CCe.rtm"}, kPlain, "editable layout of the correction letter",
     SettingDefault{"CCe.rtm", kBeside}},
    {kSectionDiretorios, "UtilizaCertPadrao", kText, kNoPath, {"N"}, kPlain,
     "S: the store certificate named below; N: chosen in a picker"},
    {kSectionDiretorios, "Certificado_Digital", kText, kNoPath, {""}, kPlain,
     "serial number of the default store certificate"},
    {kSectionDiretorios, "Certificado_Senha", kText, kNoPath, {""}, kSecret,
     "password of the default store certificate"},
    {kSectionDiretorios, "Recibo", kText, kFolder, {""}, kPlain, "folder of the return file"},
    {kSectionDiretorios, "SalvarPDF", kText, kNoPath, {"N"}, kPlain, "S: each printed note's PDF also archived"},
    {kSectionDiretorios, "Arquivo_PFX", kText, kFile, {""}, kPlain, "PFX file of the certificate, with OpenSSL"},
    {kSectionDiretorios, "Senha_Arq_PFX", kText, kNoPath, {""}, kSecret, "password of the PFX file"},

    {kSectionEmail, "Email", kText, kNoPath, {""}, kPlain, "mail login and sender address"},
    {kSectionEmail, "Senha", kText, kNoPath, {""}, kSecret, "mail password"},
    {kSectionEmail, "Host", kText, kNoPath, {""}, kPlain, "SMTP server"},
    // The mail takes no port for a missing one, which it refuses as no number.
    {kSectionEmail, "Porta", kNumber, kNoPath, {""}, kPlain, "SMTP port", SettingDefault{"25"}},
    {kSectionEmail, "Assunto", kText, kNoPath, {""}, kPlain, "mail subject"},
    {kSectionEmail, "UtilizaEmail", kText, kNoPath, {"N"}, kPlain, "S: each authorised note mailed to its recipient"},
    {kSectionEmail, "ConexaoSegura", kText, kNoPath, {"N"}, kPlain, "S: the mail requires encryption"},
    {kSectionEmail, "NumLinhasMsg", kNumber, kNoPath, {"0"}, kPlain, "number of mail body lines"},
    {kSectionEmail, "Mensagem", kNumbered, kNoPath, {""}, kPlain, "mail body lines, numbered from 0"},
    {kSectionEmail, "CC", kText, kNoPath, {""}, kPlain, "one copy address of each mail"},

    {kSectionMensagens, "MostraErros", kText, kNoPath, {"T"}, kPlain, "T: error messages also in message boxes"},

    {kSectionDanfe, "CasasDecQtde", kNumber, kNoPath, {"2"}, kPlain, "decimals of quantities on the built-in forms"},
    {kSectionDanfe, "CasasDecVlUnit", kNumber, kNoPath, {"2"}, kPlain, "decimals of unit values on the built-in forms"},
    {kSectionDanfe, "ImpPadraoA4", kText, kNoPath, {""}, kPlain, "printer of NF-e DANFEs"},
    {kSectionDanfe, "ImpPadraoRed", kText, kNoPath, {""}, kPlain, "printer of NFC-e DANFEs"},
    {kSectionDanfe, "Logo DANFE", kText, kFile, {"Logo_Danfe_NFE.jpg", kBeside}, kPlain,
     "logo of the built-in NF-e form"},
    {kSectionDanfe, "Modelo 2", kFlag, kNoPath, {"0"}, kPlain, "1: the built-in forms instead of the editable layouts"},
    {kSectionDanfe, "Logo DANFE NFC-e", kText, kFile, {"Logo_Danfe_NFCe.jpg", kBeside}, kPlain,
     "logo of the built-in NFC-e form"},
    {kSectionDanfe, "Modelo_2_NFCe_Logo_Lateral", kFlag, kNoPath, {"0"}, kPlain,
     "1: the NFC-e form's logo at the side"},
    {kSectionDanfe, "Modelo_2_NFCe_QrCode_Lateral", kFlag, kNoPath, {"0"}, kPlain,
     "1: the NFC-e form's QR code at the side"},
    {kSectionDanfe, "Modelo_2_NFe_Logo_Em_Cima", kFlag, kNoPath, {"0"}, kPlain, "1: the NF-e form's logo on top"},

    {kSectionWebServices, "TimeOut", kNumber, kNoPath, {"5000"}, kPlain, "time-out of an exchange, ms"},
    {kSectionWebServices, "Tentativas", kNumber, kNoPath, {"5"}, kPlain, "receipt queries of a send"},
    {kSectionWebServices, "IntervaloTentativas", kNumber, kNoPath, {"1000"}, kPlain, "ms between receipt queries"},
    {kSectionWebServices, "Ambiente", kNumber, kNoPath, {"2"}, kPlain, "1 production, 2 homologation"},
    // The engine takes the older layout for a missing version.
    {kSectionWebServices, "VersaoLeiaute", kText, kNoPath, {"3.10"}, kPlain, "layout version of the notes",
     SettingDefault{"4.00"}},
    {kSectionWebServices, "AguardarConsultaRet", kNumber, kNoPath, {"1000"}, kPlain,
     "ms before the first receipt query"},
    {kSectionWebServices, "Modo Sincrono NF-e", kFlag, kNoPath, {"0"}, kPlain, "1: NF-e answered in the same exchange"},
    {kSectionWebServices, "Modo Sincrono NFC-e", kFlag, kNoPath, {"1"}, kPlain,
     "1: NFC-e answered in the same exchange"},

    {kSectionSSL, "SSLLib", kText, kNoPath, {"WinCrypt"}, kPlain, "security back-end: WinCrypt, Capicom or OpenSSL"},
    {kSectionSSL, "SSLType", kText, kNoPath, {"all"}, kPlain, "TLS version towards the authorities"},
    {kSectionSSL, "ModulosPKCS11", kText, kModules, {""}, kPlain,
     "PKCS #11 modules of tokens and smart cards, by \";\""},

    {kSectionConfiguracoes, "TagsRejeicao938", kNumber, kNoPath, {"0"}, kPlain,
     "when the tags of rejection 938 are written: 0 never ... 3 always"},
    {kSectionConfiguracoes, "Gravar Log", kFlag, kNoPath, {"0"}, kPlain, "1: write the log"},

    {kSectionNotasCompra, "Ultimo_NSU", kText, kNoPath, {"0"}, kPlain, "last NSU of the received documents"},
    {kSectionNotasCompra, "Data_Hora_Ultima_Consulta_NSU", kText, kNoPath, {""}, kPlain,
     "time of the last query of received documents"},
    {kSectionNotasCompra, "Salvar_XML_Disponivel", kFlag, kNoPath, {"0"}, kPlain, "1: received documents saved as XML"},
    {kSectionNotasCompra, "Pasta_XML_Disponivel", kText, kFolder, {"", kBeside}, kPlain,
     "folder of the received documents' XML"},

    {kSectionCertificados, "CertCNPJ", kNumbered, kNoPath, {""}, kPlain, "issuer CNPJ of a certificate entry"},
    {kSectionCertificados, "CertNSerie", kNumbered, kNoPath, {""}, kPlain, "serial number of the entry's certificate"},
    {kSectionCertificados, "CertSenha", kNumbered, kNoPath, {""}, kSecret, "password of the entry's certificate"},
};

// Each key once in its section.
consteval bool KeysAreUnique() {
  for (const Setting& a : kSettings) {
    int same = 0;
    for (const Setting& b : kSettings) same += a.section == b.section && a.key == b.key;
    if (same != 1) return false;
  }
  return true;
}
static_assert(KeysAreUnique());

// The row of `key` in `section`; one missing or of another kind does not compile.
consteval const Setting* Row(std::string_view section, std::string_view key, SettingKind kind) {
  for (const Setting& s : kSettings)
    if (s.section == section && s.key == key) {
      if (s.kind != kind) throw "the key is of another kind";
      return &s;
    }
  throw "the key is not in the table";
}

// A default's decimal text as a number; "" reads as 0.
constexpr int NumberOf(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace settings_table

using settings_table::kSettings;

// A row of the table; `->` reaches its columns.
struct SettingKey {
  const Setting* row;
  constexpr const Setting* operator->() const { return row; }
};

// Handles by kind, so that each reader reads a key as what it holds.
struct TextSetting : SettingKey {};
struct NumberSetting : SettingKey {
  constexpr int Fallback() const { return settings_table::NumberOf(row->fallback.text); }
};
struct FlagSetting : SettingKey {
  constexpr bool Fallback() const { return row->fallback.text == "1"; }
};
struct NumberedSetting : SettingKey {};

namespace settings_table {

consteval TextSetting Text(std::string_view section, std::string_view key) { return {{Row(section, key, kText)}}; }
consteval NumberSetting Number(std::string_view section, std::string_view key) {
  return {{Row(section, key, kNumber)}};
}
consteval FlagSetting Flag(std::string_view section, std::string_view key) { return {{Row(section, key, kFlag)}}; }
consteval NumberedSetting Numbered(std::string_view section, std::string_view key) {
  return {{Row(section, key, kNumbered)}};
}

}  // namespace settings_table

// "Diretórios".
inline constexpr TextSetting kKeyXml = settings_table::Text(kSectionDiretorios, "Xml");
inline constexpr TextSetting kKeyXmlNotas = settings_table::Text(kSectionDiretorios, "Xml_Notas");
inline constexpr TextSetting kKeyLogo = settings_table::Text(kSectionDiretorios, "Logo");
inline constexpr TextSetting kKeyLayout = settings_table::Text(kSectionDiretorios, "Layout");
inline constexpr TextSetting kKeyLayoutNFCe = settings_table::Text(kSectionDiretorios, "LayoutNFCe");
inline constexpr TextSetting kKeyLayoutNFCeRed = settings_table::Text(kSectionDiretorios, "LayoutNFCeRed");
inline constexpr TextSetting kKeyLayoutCCe = settings_table::Text(kSectionDiretorios, "LayoutCCe");
inline constexpr TextSetting kKeyUtilizaCertPadrao = settings_table::Text(kSectionDiretorios, "UtilizaCertPadrao");
inline constexpr TextSetting kKeyCertificadoDigital = settings_table::Text(kSectionDiretorios, "Certificado_Digital");
inline constexpr TextSetting kKeyCertificadoSenha = settings_table::Text(kSectionDiretorios, "Certificado_Senha");
inline constexpr TextSetting kKeyRecibo = settings_table::Text(kSectionDiretorios, "Recibo");
inline constexpr TextSetting kKeySalvarPDF = settings_table::Text(kSectionDiretorios, "SalvarPDF");
inline constexpr TextSetting kKeyArquivoPFX = settings_table::Text(kSectionDiretorios, "Arquivo_PFX");
inline constexpr TextSetting kKeySenhaArqPFX = settings_table::Text(kSectionDiretorios, "Senha_Arq_PFX");

// "Email".
inline constexpr TextSetting kKeyEmail = settings_table::Text(kSectionEmail, "Email");
inline constexpr TextSetting kKeySenha = settings_table::Text(kSectionEmail, "Senha");
inline constexpr TextSetting kKeyHost = settings_table::Text(kSectionEmail, "Host");
inline constexpr NumberSetting kKeyPorta = settings_table::Number(kSectionEmail, "Porta");
inline constexpr TextSetting kKeyAssunto = settings_table::Text(kSectionEmail, "Assunto");
inline constexpr TextSetting kKeyUtilizaEmail = settings_table::Text(kSectionEmail, "UtilizaEmail");
inline constexpr TextSetting kKeyConexaoSegura = settings_table::Text(kSectionEmail, "ConexaoSegura");
inline constexpr NumberSetting kKeyNumLinhasMsg = settings_table::Number(kSectionEmail, "NumLinhasMsg");
inline constexpr NumberedSetting kKeyMensagemPrefix = settings_table::Numbered(kSectionEmail, "Mensagem");
inline constexpr TextSetting kKeyCC = settings_table::Text(kSectionEmail, "CC");

// "Mensagens".
inline constexpr TextSetting kKeyMostraErros = settings_table::Text(kSectionMensagens, "MostraErros");

// "Danfe".
inline constexpr NumberSetting kKeyCasasDecQtde = settings_table::Number(kSectionDanfe, "CasasDecQtde");
inline constexpr NumberSetting kKeyCasasDecVlUnit = settings_table::Number(kSectionDanfe, "CasasDecVlUnit");
inline constexpr TextSetting kKeyImpPadraoA4 = settings_table::Text(kSectionDanfe, "ImpPadraoA4");
inline constexpr TextSetting kKeyImpPadraoRed = settings_table::Text(kSectionDanfe, "ImpPadraoRed");
inline constexpr TextSetting kKeyLogoDanfe = settings_table::Text(kSectionDanfe, "Logo DANFE");
inline constexpr FlagSetting kKeyModelo2 = settings_table::Flag(kSectionDanfe, "Modelo 2");
inline constexpr TextSetting kKeyLogoDanfeNFCe = settings_table::Text(kSectionDanfe, "Logo DANFE NFC-e");
inline constexpr FlagSetting kKeyMod2NFCeLogoLateral =
    settings_table::Flag(kSectionDanfe, "Modelo_2_NFCe_Logo_Lateral");
inline constexpr FlagSetting kKeyMod2NFCeQrCodeLateral =
    settings_table::Flag(kSectionDanfe, "Modelo_2_NFCe_QrCode_Lateral");
inline constexpr FlagSetting kKeyMod2NFeLogoEmCima = settings_table::Flag(kSectionDanfe, "Modelo_2_NFe_Logo_Em_Cima");

// "WebServices".
inline constexpr NumberSetting kKeyTimeOut = settings_table::Number(kSectionWebServices, "TimeOut");
inline constexpr NumberSetting kKeyTentativas = settings_table::Number(kSectionWebServices, "Tentativas");
inline constexpr NumberSetting kKeyIntervaloTentativas =
    settings_table::Number(kSectionWebServices, "IntervaloTentativas");
inline constexpr NumberSetting kKeyAmbiente = settings_table::Number(kSectionWebServices, "Ambiente");
inline constexpr TextSetting kKeyVersaoLeiaute = settings_table::Text(kSectionWebServices, "VersaoLeiaute");
inline constexpr NumberSetting kKeyAguardarConsultaRet =
    settings_table::Number(kSectionWebServices, "AguardarConsultaRet");
inline constexpr FlagSetting kKeyModoSincronoNFe = settings_table::Flag(kSectionWebServices, "Modo Sincrono NF-e");
inline constexpr FlagSetting kKeyModoSincronoNFCe = settings_table::Flag(kSectionWebServices, "Modo Sincrono NFC-e");

// "SSL".
inline constexpr TextSetting kKeySSLLib = settings_table::Text(kSectionSSL, "SSLLib");
inline constexpr TextSetting kKeySSLType = settings_table::Text(kSectionSSL, "SSLType");
inline constexpr TextSetting kKeyModulosPKCS11 = settings_table::Text(kSectionSSL, "ModulosPKCS11");

// "Configuracoes".
inline constexpr NumberSetting kKeyTagsRejeicao938 = settings_table::Number(kSectionConfiguracoes, "TagsRejeicao938");
inline constexpr FlagSetting kKeyGravarLog = settings_table::Flag(kSectionConfiguracoes, "Gravar Log");

// "Notas_Compra".
inline constexpr TextSetting kKeyUltimoNSU = settings_table::Text(kSectionNotasCompra, "Ultimo_NSU");
inline constexpr TextSetting kKeyUltimaConsultaNSU =
    settings_table::Text(kSectionNotasCompra, "Data_Hora_Ultima_Consulta_NSU");
inline constexpr FlagSetting kKeySalvarXmlDisponivel =
    settings_table::Flag(kSectionNotasCompra, "Salvar_XML_Disponivel");
inline constexpr TextSetting kKeyPastaXmlDisponivel = settings_table::Text(kSectionNotasCompra, "Pasta_XML_Disponivel");

// "Certificados": one entry per number from 0.
inline constexpr NumberedSetting kKeyCertCNPJPrefix = settings_table::Numbered(kSectionCertificados, "CertCNPJ");
inline constexpr NumberedSetting kKeyCertNSeriePrefix = settings_table::Numbered(kSectionCertificados, "CertNSerie");
inline constexpr NumberedSetting kKeyCertSenhaPrefix = settings_table::Numbered(kSectionCertificados, "CertSenha");

}  // namespace velnor
