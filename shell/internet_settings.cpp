#include "shell/internet_settings.h"

#include <string_view>

namespace velnor {
namespace {

struct RegistryValue {
  std::string_view key;
  std::string_view name;
  int value;
};

constexpr std::string_view kInternetSettings =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

constexpr RegistryValue kValues[] = {
    {kInternetSettings, "CertificateRevocation", 0},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software Publishing",
     "State", 0x23E00},
    // SSL 3.0, TLS 1.0 and TLS 1.2.
    {kInternetSettings, "SecureProtocols", 0x8A0},
    {kInternetSettings, "GlobalUserOffline", 0},
};

}  // namespace

void ApplyInternetSettings(Registry& registry) {
  for (const RegistryValue& v : kValues) {
    if (!registry.OpenKey(v.key, true)) continue;
    try {
      registry.WriteInteger(v.name, v.value);
    } catch (const std::exception&) {
      registry.CloseKey();
      return;
    }
    registry.CloseKey();
  }
}

void ApplyInternetSettings() {
  Registry registry;
  ApplyInternetSettings(registry);
}

}  // namespace velnor
