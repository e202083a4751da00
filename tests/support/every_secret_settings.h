#pragma once

// "VELNOR.INI" text with every secret key of the settings table at a value of
// its own, beside the plain lines a test needs, and the values no output may hold.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings_keys.h"

namespace velnor::test {

// Numbered secret keys ("CertSenha<n>") are written for these numbers.
inline constexpr int kSecretEntries = 3;

struct SecretSettings {
  std::string ini;                   // UTF-8, lines ending CR LF
  std::vector<std::string> secrets;  // one value per secret key written
};

// `plain`: lines "key=value" by section; every section of the table is written,
// in the table's order, its plain lines first, then its secret keys.
inline SecretSettings EverySecretSetting(const std::map<std::string_view, std::vector<std::string>>& plain) {
  SecretSettings out;
  std::vector<std::string_view> sections;
  for (const Setting& s : kSettings)
    if (std::find(sections.begin(), sections.end(), s.section) == sections.end()) sections.push_back(s.section);
  for (const std::string_view section : sections) {
    out.ini += "[" + std::string(section) + "]\r\n";
    if (const auto lines = plain.find(section); lines != plain.end())
      for (const std::string& line : lines->second) out.ini += line + "\r\n";
    for (const Setting& s : kSettings) {
      if (s.section != section || !s.secret) continue;
      const int entries = s.kind == SettingKind::Numbered ? kSecretEntries : 1;
      for (int n = 0; n < entries; ++n) {
        std::string key(s.key);
        if (s.kind == SettingKind::Numbered) key += std::to_string(n);
        const std::string value = "Segr3do-" + key + "-q7W";
        out.ini += key + "=" + value + "\r\n";
        out.secrets.push_back(value);
      }
    }
  }
  return out;
}

}  // namespace velnor::test
