#pragma once

// "VELNOR.INI" beside the program: its name and section names.

#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"

namespace velnor {

inline constexpr std::string_view kSettingsFileName = "VELNOR.INI";

inline constexpr std::string_view kSectionDiretorios = "Diretórios";
inline constexpr std::string_view kSectionEmail = "Email";
inline constexpr std::string_view kSectionMensagens = "Mensagens";
inline constexpr std::string_view kSectionDanfe = "Danfe";
inline constexpr std::string_view kSectionWebServices = "WebServices";
inline constexpr std::string_view kSectionSSL = "SSL";
inline constexpr std::string_view kSectionConfiguracoes = "Configuracoes";
inline constexpr std::string_view kSectionNotasCompra = "Notas_Compra";
inline constexpr std::string_view kSectionCertificados = "Certificados";

// Key of "SSL": the PKCS #11 modules of tokens and smart cards, separated by ";".
inline constexpr std::string_view kKeyModulosPKCS11 = "ModulosPKCS11";

// The settings file's path: the program folder followed by "VELNOR.INI".
std::string SettingsFilePath();

// The settings file; every read reads it anew and every write reaches it at once.
IniFile OpenSettingsFile();

}  // namespace velnor
