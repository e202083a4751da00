#pragma once

// Every key of "VELNOR.INI" in one table, made from the rows of
// shell/settings.def: its section, what it names on the disk, its default,
// what it means, whether it is secret, and where the settings model and the
// settings screen hold it. Readers and writers name a row by a typed handle
// made from the same row.

#include <optional>
#include <span>
#include <string_view>

#include "shell/settings_controls.h"

namespace velnor {

inline constexpr std::string_view kSectionDiretorios = "Diretórios";
inline constexpr std::string_view kSectionEmail = "Email";
inline constexpr std::string_view kSectionMensagens = "Mensagens";
inline constexpr std::string_view kSectionDanfe = "Danfe";
inline constexpr std::string_view kSectionWebServices = "WebServices";
inline constexpr std::string_view kSectionSSL = "SSL";
inline constexpr std::string_view kSectionConfiguracoes = "Configuracoes";
inline constexpr std::string_view kSectionNotasCompra = "Notas_Compra";
inline constexpr std::string_view kSectionCertificados = "Certificados";

// How a key's value is read: as text, as a whole number, as a flag (1 / 0), or
// as numbered keys, the key followed by 0, 1, ... (a missing one reads as "").
enum class SettingKind { Text, Number, Flag, Numbered };

// What a key's value names on the disk, if anything: a folder, a file, one
// PKCS #11 module or a ";"-separated list of them. A key that names one is read
// as the user's own (platform/files/named_file.h, platform/files/trusted_file.h), and the
// tests that share every such place with another user find it here.
enum class PathKind { None, Folder, File, Module, Modules };

// Where a text default lies: as written, or inside the program folder.
enum class DefaultPlace { AsWritten, InProgramFolder };

// A value taken for a key the file lacks; numbers in decimal, flags "1" / "0".
struct SettingDefault {
  std::string_view text;
  DefaultPlace place = DefaultPlace::AsWritten;
};

// Where the settings model or the settings screen holds a key: the field's
// name, or "" and why it has none; for a count of numbered lines, the field
// of the lines it counts.
struct SettingField {
  std::string_view name;
  std::string_view none = "";
  std::string_view counts = "";
};

// The settings screen's control of a key: its field in SettingsScreenFields,
// and what it allows where it limits the value.
struct ScreenControl {
  SettingField field;
  std::optional<SpinRange> range = std::nullopt;
  std::span<const std::string_view> values = {};
};

// Where OK writes a key: its step and its place in the step; step 0, never.
struct OkStep {
  int step = 0;
  int place = 0;
};

struct Setting {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  // What the value names on the disk.
  PathKind path;
  // What the program takes when the file lacks the key.
  SettingDefault fallback;
  // A password: the settings screen masks it and no log line is made from it.
  bool secret;
  std::string_view meaning;
  // Where it is not the default: what the settings model (shell/config.h)
  // loads for a missing key, which the settings screen shows and a save of
  // the whole model writes.
  std::optional<SettingDefault> shown = std::nullopt;
  // The field of TConfig (shell/config.h) that loads and saves it.
  SettingField model = {};
  // Its control on the settings screen, which Configura fills and OK writes.
  ScreenControl screen = {};
  OkStep ok = {};
  // For a key whose values send a run down different paths, each such value,
  // "|" between them; empty for a key that only gives a value.
  std::string_view branches = "";
};

namespace settings_table {

inline constexpr SettingKind kText = SettingKind::Text;
inline constexpr SettingKind kNumber = SettingKind::Number;
inline constexpr SettingKind kFlag = SettingKind::Flag;
inline constexpr SettingKind kNumbered = SettingKind::Numbered;
inline constexpr DefaultPlace kBeside = DefaultPlace::InProgramFolder;
inline constexpr bool kSecret = true;
inline constexpr bool kPlain = false;

// Columns of shell/settings.def as this table holds them.
#define VELNOR_DEFAULT_At(text) SettingDefault{text}
#define VELNOR_DEFAULT_Beside(text) SettingDefault{text, kBeside}
#define VELNOR_SHOWN_Same std::nullopt
#define VELNOR_SHOWN_At(text) SettingDefault{text}
#define VELNOR_SHOWN_Beside(text) SettingDefault{text, kBeside}
#define VELNOR_MODEL_Field(member) SettingField{#member}
#define VELNOR_MODEL_Lines(member, count) SettingField{#member}
#define VELNOR_MODEL_Count(member, lines) SettingField{#member, "", #lines}
#define VELNOR_MODEL_None(why) SettingField{"", why}
#define VELNOR_CONTROL_Text(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_TextClick(field, handler) ScreenControl{{#field}}
#define VELNOR_CONTROL_DefaultCertificate(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_FinalSlash(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_NumberText(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_Check(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_CheckClick(field, handler) ScreenControl{{#field}}
#define VELNOR_CONTROL_Memo(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_MemoCount(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_LogSwitch(field) ScreenControl{{#field}}
#define VELNOR_CONTROL_Spin(field, range) ScreenControl{{#field}, range}
#define VELNOR_CONTROL_Choice(field, values) ScreenControl{{#field}, std::nullopt, values}
#define VELNOR_CONTROL_Items(field, values) ScreenControl{{#field}, std::nullopt, values}
#define VELNOR_CONTROL_Environment(field, values) ScreenControl{{#field}, std::nullopt, values}
#define VELNOR_CONTROL_ListPosition(field, values) ScreenControl{{#field}, std::nullopt, values}
#define VELNOR_CONTROL_None(why) ScreenControl{{"", why}}
#define VELNOR_OK_Ok(step, place) OkStep{step, place}
#define VELNOR_OK_Never OkStep{}
#define VELNOR_BRANCHES_Fixed ""
#define VELNOR_BRANCHES_Branches(values) values
#define VELNOR_SETTING(handle, section_, key_, kind_, path_, fallback_, shown_, secret_, model_, control_, ok_, \
                       meaning_, branches_)                                                                   \
  Setting{.section = kSection##section_,                                                                      \
          .key = key_,                                                                                        \
          .kind = SettingKind::kind_,                                                                         \
          .path = PathKind::path_,                                                                            \
          .fallback = VELNOR_DEFAULT_##fallback_,                                                             \
          .secret = k##secret_,                                                                               \
          .meaning = meaning_,                                                                                \
          .shown = VELNOR_SHOWN_##shown_,                                                                     \
          .model = VELNOR_MODEL_##model_,                                                                     \
          .screen = VELNOR_CONTROL_##control_,                                                                \
          .ok = VELNOR_OK_##ok_,                                                                              \
          .branches = VELNOR_BRANCHES_##branches_},

inline constexpr Setting kSettings[] = {
#include "shell/settings.def"
};

#undef VELNOR_BRANCHES_Fixed
#undef VELNOR_BRANCHES_Branches
#undef VELNOR_DEFAULT_At
#undef VELNOR_DEFAULT_Beside
#undef VELNOR_SHOWN_Same
#undef VELNOR_SHOWN_At
#undef VELNOR_SHOWN_Beside
#undef VELNOR_MODEL_Field
#undef VELNOR_MODEL_Lines
#undef VELNOR_MODEL_Count
#undef VELNOR_MODEL_None
#undef VELNOR_CONTROL_Text
#undef VELNOR_CONTROL_TextClick
#undef VELNOR_CONTROL_DefaultCertificate
#undef VELNOR_CONTROL_FinalSlash
#undef VELNOR_CONTROL_NumberText
#undef VELNOR_CONTROL_Check
#undef VELNOR_CONTROL_CheckClick
#undef VELNOR_CONTROL_Memo
#undef VELNOR_CONTROL_MemoCount
#undef VELNOR_CONTROL_LogSwitch
#undef VELNOR_CONTROL_Spin
#undef VELNOR_CONTROL_Choice
#undef VELNOR_CONTROL_Items
#undef VELNOR_CONTROL_Environment
#undef VELNOR_CONTROL_ListPosition
#undef VELNOR_CONTROL_None
#undef VELNOR_OK_Ok
#undef VELNOR_OK_Never

// Each key once in its section.
consteval bool KeysAreUnique() {
  for (const Setting& a : kSettings) {
    int same = 0;
    for (const Setting& b : kSettings) same += a.section == b.section && a.key == b.key;
    if (same != 1) return false;
  }
  return true;
}
static_assert(KeysAreUnique());

// A key on the screen has one place in OK's order, and a key off it none.
consteval bool OkStepsMatchTheScreen() {
  for (const Setting& a : kSettings) {
    if (a.screen.field.name.empty() != (a.ok.step == 0)) return false;
    if (a.ok.step == 0) continue;
    int same = 0;
    for (const Setting& b : kSettings) same += a.ok.step == b.ok.step && a.ok.place == b.ok.place;
    if (same != 1) return false;
  }
  return true;
}
static_assert(OkStepsMatchTheScreen());

// A key without a field of the model or the screen says why.
consteval bool MissingFieldsSayWhy() {
  for (const Setting& s : kSettings)
    if ((s.model.name.empty() && s.model.none.empty()) || (s.screen.field.name.empty() && s.screen.field.none.empty()))
      return false;
  return true;
}
static_assert(MissingFieldsSayWhy());

// The row of `key` in `section`; one missing or of another kind does not compile.
consteval const Setting* Row(std::string_view section, std::string_view key, SettingKind kind) {
  for (const Setting& s : kSettings)
    if (s.section == section && s.key == key) {
      if (s.kind != kind) throw "the key is of another kind";
      return &s;
    }
  throw "the key is not in the table";
}

// A default's decimal text as a number; "" reads as 0.
constexpr int NumberOf(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace settings_table

using settings_table::kSettings;

// A row of the table; `->` reaches its columns.
struct SettingKey {
  const Setting* row;
  constexpr const Setting* operator->() const { return row; }
};

// Handles by kind, so that each reader reads a key as what it holds.
struct TextSetting : SettingKey {};
struct NumberSetting : SettingKey {
  constexpr int Fallback() const { return settings_table::NumberOf(row->fallback.text); }
};
struct FlagSetting : SettingKey {
  constexpr bool Fallback() const { return row->fallback.text == "1"; }
};
struct NumberedSetting : SettingKey {};

namespace settings_table {

consteval TextSetting Text(std::string_view section, std::string_view key) { return {{Row(section, key, kText)}}; }
consteval NumberSetting Number(std::string_view section, std::string_view key) {
  return {{Row(section, key, kNumber)}};
}
consteval FlagSetting Flag(std::string_view section, std::string_view key) { return {{Row(section, key, kFlag)}}; }
consteval NumberedSetting Numbered(std::string_view section, std::string_view key) {
  return {{Row(section, key, kNumbered)}};
}

}  // namespace settings_table

// One handle per row, kKey<handle>, of the row's kind.
#define VELNOR_SETTING(handle, section, key, kind, ...) \
  inline constexpr kind##Setting kKey##handle = settings_table::kind(kSection##section, key);
#include "shell/settings.def"

}  // namespace velnor
