/*
 * Walks a group's key table in order, settles each key's section and runs the key's own write or
 * read function on the INI file.
 */
#include "transport/settings/ini_keys.h"

namespace velnor {
namespace {

// Ini is a template parameter so that one loop serves the writable file and the const one.
template <class Ini, class Action>
void ForEachKey(Ini& ini, std::string_view componentSection, const std::vector<IniKey>& keys,
                Action action) {
  for (const IniKey& key : keys) {
    // A key's own section wins over the component's.
    const std::string_view section = key.section.empty() ? componentSection : key.section;
    if (section.empty()) continue;
    action(key, ini, std::string(section));
  }
}

}  // namespace

void WriteIniKeys(CustomIniFile& ini, std::string_view componentSection,
                  const std::vector<IniKey>& keys) {
  ForEachKey(ini, componentSection, keys, [](const IniKey& key, CustomIniFile& i, const std::string& s) {
    key.write(i, s, key.key);
  });
}

void ReadIniKeys(const CustomIniFile& ini, std::string_view componentSection,
                 const std::vector<IniKey>& keys) {
  ForEachKey(ini, componentSection, keys,
             [](const IniKey& key, const CustomIniFile& i, const std::string& s) { key.read(i, s, key.key); });
}

}  // namespace velnor
