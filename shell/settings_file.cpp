/*
 * Reads and writes the settings file's keys through the rows of the settings table. A handle
 * supplies the section, the key name and the default, so callers need not spell them out, and the
 * CustomIniFile passed in decides whether a call works on the file or on a snapshot.
 */
#include "shell/settings_file.h"

#include "platform/base/program_folder.h"

namespace velnor {
namespace {

std::string NumberedKey(NumberedSetting prefix, std::size_t number) {
  return std::string(prefix->key) + std::to_string(number);
}

std::string TextOf(const SettingDefault& value) {
  // The text is joined straight to the folder, with no separator added.
  if (value.place == DefaultPlace::InProgramFolder) return ProgramFolder() + std::string(value.text);
  return std::string(value.text);
}

}  // namespace

std::string SettingsFilePath() { return ProgramFolder() + std::string(kSettingsFileName); }

IniFile OpenSettingsFile() { return IniFile(SettingsFilePath()); }

std::string DefaultText(SettingKey key) { return TextOf(key->fallback); }

// The row's shown value replaces the default as a whole, its place included: one declared as
// written gains no folder even when the default lies in the program folder.
std::string ShownText(SettingKey key) { return TextOf(key->shown.value_or(key->fallback)); }

std::string ReadString(const CustomIniFile& ini, const TextSetting& key) {
  return ini.ReadString(key->section, key->key, DefaultText(key));
}

std::string ReadString(const CustomIniFile& ini, const NumberSetting& key) {
  return ini.ReadString(key->section, key->key, DefaultText(key));
}

int ReadInteger(const CustomIniFile& ini, const NumberSetting& key) {
  // Fallback() builds the number digit by digit from the default's text: "150" goes 1, 15, 150.
  return ini.ReadInteger(key->section, key->key, key.Fallback());
}

bool ReadBool(const CustomIniFile& ini, const FlagSetting& key) {
  return ini.ReadBool(key->section, key->key, key.Fallback());
}

std::string ReadStringOr(const CustomIniFile& ini, const TextSetting& key, std::string_view whenMissing) {
  return ini.ReadString(key->section, key->key, whenMissing);
}

// Any handle converts to SettingKey, so the compiler does not check the kind here; the caller must
// pick the writer that matches the row.
void WriteString(CustomIniFile& ini, SettingKey key, std::string_view value) {
  ini.WriteString(key->section, key->key, value);
}

void WriteInteger(CustomIniFile& ini, SettingKey key, int value) {
  ini.WriteInteger(key->section, key->key, value);
}

void WriteBool(CustomIniFile& ini, SettingKey key, bool value) {
  ini.WriteBool(key->section, key->key, value);
}

std::string ReadNumbered(const CustomIniFile& ini, NumberedSetting prefix, std::size_t number) {
  return ini.ReadString(prefix->section, NumberedKey(prefix, number), "");
}

// Touches this one number only: after a list shrinks, keys with higher numbers keep their old
// values.
void WriteNumbered(CustomIniFile& ini, NumberedSetting prefix, std::size_t number, std::string_view value) {
  ini.WriteString(prefix->section, NumberedKey(prefix, number), value);
}

}  // namespace velnor
