/*
 * Writes a fixed table of integer values to the registry, opening and closing the key for each
 * entry, and hands back the first failure's reason as text.
 */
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

// Order matters, since a failed write leaves the later entries unwritten. 0x8A0 is 0x20 + 0x80 +
// 0x800, one bit for each protocol named beside it.
constexpr RegistryValue kValues[] = {
    {kInternetSettings, "CertificateRevocation", 0},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software Publishing",
     "State", 0x23E00},
    // SSL 3.0, TLS 1.0 and TLS 1.2.
    {kInternetSettings, "SecureProtocols", 0x8A0},
    {kInternetSettings, "GlobalUserOffline", 0},
};

}  // namespace

std::optional<std::string> ApplyInternetSettings(Registry& registry) {
  std::optional<std::string> failure;
  for (const RegistryValue& v : kValues) {
    if (!registry.OpenKey(v.key, true)) {
      // A later failure does not replace the first reason.
      if (!failure) failure = registry.FailureReason();
      continue;
    }
    try {
      registry.WriteInteger(v.name, v.value);
    } catch (const std::exception& e) {
      // The return below skips the loop's own CloseKey, so the key is closed here.
      registry.CloseKey();
      if (!failure) failure = e.what();
      return failure;
    }
    registry.CloseKey();
  }
  return failure;
}

std::optional<std::string> ApplyInternetSettings() {
  Registry registry;
  return ApplyInternetSettings(registry);
}

}  // namespace velnor
