#pragma once

// The settings screen's controls whose texts the engine configuration takes as
// fallbacks. Configura fills them from the settings; until it runs they hold
// their design-time texts (empty).

#include <string>

namespace velnor {

struct SettingsScreenFields {
  std::string EdCertificado;  // "Certificado_Digital"
  std::string EdSenhaCert;    // "Certificado_Senha"
  std::string EdDirXML;       // "Xml"
};

}  // namespace velnor
