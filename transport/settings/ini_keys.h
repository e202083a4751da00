#pragma once

// A settings group's INI keys as one table, used both to write and to read them,
// so the two always agree on keys and order.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ini/ini_file.h"

namespace velnor {

struct IniKey {
  // The key's section; empty for the component's own section.
  std::string_view section;
  std::string_view key;
  std::function<void(CustomIniFile& ini, const std::string& section, std::string_view key)> write;
  std::function<void(const CustomIniFile& ini, const std::string& section, std::string_view key)> read;
};

// Keys of the component's section are skipped when it has none.
void WriteIniKeys(CustomIniFile& ini, std::string_view componentSection,
                  const std::vector<IniKey>& keys);
void ReadIniKeys(const CustomIniFile& ini, std::string_view componentSection,
                 const std::vector<IniKey>& keys);

// Keys bound to a group's getter and setter; reading takes the current value as
// default and goes through the setter.
template <class G, class Get, class Set>
IniKey TextKey(std::string_view section, std::string_view key, G& g, Get get, Set set) {
  return {section, key,
          [&g, get](CustomIniFile& ini, const std::string& s, std::string_view k) {
            ini.WriteString(s, k, std::string(std::invoke(get, g)));
          },
          [&g, get, set](const CustomIniFile& ini, const std::string& s, std::string_view k) {
            std::invoke(set, g, ini.ReadString(s, k, std::string(std::invoke(get, g))));
          }};
}

template <class G, class Get, class Set>
IniKey BoolKey(std::string_view section, std::string_view key, G& g, Get get, Set set) {
  return {section, key,
          [&g, get](CustomIniFile& ini, const std::string& s, std::string_view k) {
            ini.WriteBool(s, k, std::invoke(get, g));
          },
          [&g, get, set](const CustomIniFile& ini, const std::string& s, std::string_view k) {
            std::invoke(set, g, ini.ReadBool(s, k, std::invoke(get, g)));
          }};
}

// Integers and enumerations (by ordinal). An enumeration's ordinal outside
// 0 .. count-1 keeps the current value.
template <class G, class Get, class Set>
IniKey IntKey(std::string_view section, std::string_view key, G& g, Get get, Set set,
              std::optional<int> count = std::nullopt) {
  using Value = std::remove_cvref_t<std::invoke_result_t<Get, G&>>;
  return {section, key,
          [&g, get](CustomIniFile& ini, const std::string& s, std::string_view k) {
            ini.WriteInteger(s, k, static_cast<int>(std::invoke(get, g)));
          },
          [&g, get, set, count](const CustomIniFile& ini, const std::string& s, std::string_view k) {
            const int value = ini.ReadInteger(s, k, static_cast<int>(std::invoke(get, g)));
            if (count && (value < 0 || value >= *count)) return;
            std::invoke(set, g, static_cast<Value>(value));
          }};
}

}  // namespace velnor
