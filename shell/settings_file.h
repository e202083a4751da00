#pragma once

// "VELNOR.INI" beside the program: its name and access to its keys.

#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "shell/settings_keys.h"

namespace velnor {

inline constexpr std::string_view kSettingsFileName = "VELNOR.INI";

// The settings file's path: the program folder followed by "VELNOR.INI".
std::string SettingsFilePath();

// The settings file; every read reads it anew and every write reaches it at once.
IniFile OpenSettingsFile();

// A key's default as text, inside the program folder when declared there.
std::string DefaultText(SettingKey key);
// What the settings screen shows for a missing key: its own value where the
// table gives one, else the default.
std::string ShownText(SettingKey key);

// Single keys of the settings file (any snapshot of it), by their rows; a
// missing key reads as its default.
std::string ReadString(const CustomIniFile& ini, const TextSetting& key);
// A number key read as the text it holds.
std::string ReadString(const CustomIniFile& ini, const NumberSetting& key);
int ReadInteger(const CustomIniFile& ini, const NumberSetting& key);
bool ReadBool(const CustomIniFile& ini, const FlagSetting& key);
// A missing key read as a value of the run (the settings screen's field).
std::string ReadStringOr(const CustomIniFile& ini, const TextSetting& key, std::string_view whenMissing);
void WriteString(CustomIniFile& ini, SettingKey key, std::string_view value);
void WriteInteger(CustomIniFile& ini, SettingKey key, int value);
void WriteBool(CustomIniFile& ini, SettingKey key, bool value);

// Numbered keys: the row's key followed by `number` ("Mensagem0", "CertCNPJ1");
// a missing one reads as "".
std::string ReadNumbered(const CustomIniFile& ini, NumberedSetting prefix, std::size_t number);
void WriteNumbered(CustomIniFile& ini, NumberedSetting prefix, std::size_t number, std::string_view value);

}  // namespace velnor
