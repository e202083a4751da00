#include "transport/settings/built_in_services.h"

#include <string>

#include "platform/text/string_basics.h"

namespace velnor {

// Addresses of the NF-e and NFC-e services as the authorities publish them:
// sections "<model>_<authority>_<P|H>" with "<service>_<version>" keys, "Usar"
// redirections to the shared services, and the namespace and action sections
// (nfe_services.ini, compiled in).
extern const std::string_view kNfeServicesText;

std::string_view BuiltInServicesText(std::string_view resourceName) {
  if (text::SameTextAscii(resourceName, "KespNFeServicos")) return kNfeServicesText;
  throw EResNotFound("Recurso " + std::string(resourceName) + " não encontrado");
}

}  // namespace velnor
