#include "shell/settings_file.h"

#include "platform/program_folder.h"

namespace velnor {
namespace {

std::string NumberedKey(SettingKey prefix, std::size_t number) {
  return std::string(prefix.key) + std::to_string(number);
}

}  // namespace

std::string SettingsFilePath() { return ProgramFolder() + std::string(kSettingsFileName); }

IniFile OpenSettingsFile() { return IniFile(SettingsFilePath()); }

std::string ReadString(const CustomIniFile& ini, SettingKey key, std::string_view fallback) {
  return ini.ReadString(key.section, key.key, fallback);
}

int ReadInteger(const CustomIniFile& ini, SettingKey key, int fallback) {
  return ini.ReadInteger(key.section, key.key, fallback);
}

bool ReadBool(const CustomIniFile& ini, SettingKey key, bool fallback) {
  return ini.ReadBool(key.section, key.key, fallback);
}

void WriteString(CustomIniFile& ini, SettingKey key, std::string_view value) {
  ini.WriteString(key.section, key.key, value);
}

void WriteInteger(CustomIniFile& ini, SettingKey key, int value) {
  ini.WriteInteger(key.section, key.key, value);
}

void WriteBool(CustomIniFile& ini, SettingKey key, bool value) {
  ini.WriteBool(key.section, key.key, value);
}

std::string ReadNumbered(const CustomIniFile& ini, SettingKey prefix, std::size_t number) {
  return ini.ReadString(prefix.section, NumberedKey(prefix, number), "");
}

void WriteNumbered(CustomIniFile& ini, SettingKey prefix, std::size_t number, std::string_view value) {
  ini.WriteString(prefix.section, NumberedKey(prefix, number), value);
}

}  // namespace velnor
