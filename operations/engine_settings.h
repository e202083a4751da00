#pragma once

// What the engine configuration takes from "VELNOR.INI": read here for the
// configuration itself and for the work the send starts before it.

#include <optional>
#include <string>

#include "platform/ini/ini_file.h"

namespace velnor {

struct SettingsScreenFields;

// A store certificate's serial number and its password.
struct CertificateChoice {
  std::string serial;
  std::string password;
};

// A PFX file and its password ("Arquivo_PFX", "Senha_Arq_PFX").
struct PfxFileChoice {
  std::string file;
  std::string password;
};

// True when "SSLLib" chooses OpenSSL, whose certificate is the PFX file.
bool UsesPfxFile(const MemIniFile& ini);
PfxFileChoice ConfiguredPfxFile(const MemIniFile& ini);

// True when "UtilizaCertPadrao" leaves the store's certificate to a picker.
bool PicksStoreCertificate(const MemIniFile& ini);
// The configured store certificate: the issuer's entry of "Certificados" (the
// last match), or the default certificate of "Diretórios" for no issuer or an
// empty section; none when no entry matches.
std::optional<CertificateChoice> ConfiguredCertificate(const MemIniFile& ini, const std::string& issuerCnpj,
                                                       const SettingsScreenFields& screen);

// "VersaoLeiaute" as read, "3.10" when missing.
std::string ConfiguredLayoutVersion(const MemIniFile& ini);
// The folder of the schemas the engine validates with.
std::string EngineSchemaFolder();

}  // namespace velnor
