#include "shell/config.h"

#include "platform/ini/ini_file.h"
#include "shell/settings_file.h"

namespace velnor::Config {
namespace {

// A damaged line count must not make the load run for ever.
constexpr int kMaxBodyLines = 1000;

SettingDefault Shown(SettingKey key) { return key->shown.value_or(key->fallback); }

// How a row's model field is loaded and saved (the model column of
// shell/settings.def).
struct Plain {};
// Numbered lines, as many as the count row says.
struct LinesCountedBy {
  NumberSetting count;
};
// The count of numbered lines, saved as the number of lines.
struct CountOf {
  const std::vector<std::string>& lines;
};
struct Unmodelled {};

// Loading and saving walk the rows (Exchange) with one of these.
// A missing key loads as what the settings screen shows for it.
class Loader {
 public:
  explicit Loader(const CustomIniFile& ini) : ini_(ini) {}
  void operator()(const TextSetting& key, Plain, std::string& field) const {
    field = ini_.ReadString(key->section, key->key, ShownText(key));
  }
  void operator()(const NumberSetting& key, Plain, int& field) const {
    field = ini_.ReadInteger(key->section, key->key, settings_table::NumberOf(Shown(key).text));
  }
  void operator()(const FlagSetting& key, Plain, bool& field) const {
    field = ini_.ReadBool(key->section, key->key, Shown(key).text == "1");
  }
  void operator()(const NumberedSetting& key, LinesCountedBy lines, std::vector<std::string>& field) const {
    int count = 0;
    (*this)(lines.count, Plain{}, count);
    field.clear();
    for (int i = 0; i < count && i < kMaxBodyLines; ++i)
      field.push_back(ReadNumbered(ini_, key, static_cast<std::size_t>(i)));
  }
  void operator()(const NumberSetting& key, CountOf, int& field) const { (*this)(key, Plain{}, field); }
  void operator()(SettingKey, Unmodelled, std::nullptr_t) const {}

 private:
  const CustomIniFile& ini_;
};

class Saver {
 public:
  explicit Saver(CustomIniFile& ini) : ini_(ini) {}
  void operator()(const TextSetting& key, Plain, const std::string& field) const { WriteString(ini_, key, field); }
  void operator()(const NumberSetting& key, Plain, int field) const { WriteInteger(ini_, key, field); }
  void operator()(const FlagSetting& key, Plain, bool field) const { WriteBool(ini_, key, field); }
  // Every line as "<key><n>".
  void operator()(const NumberedSetting& key, LinesCountedBy, const std::vector<std::string>& field) const {
    for (std::size_t i = 0; i < field.size(); ++i) WriteNumbered(ini_, key, i, field[i]);
  }
  void operator()(const NumberSetting& key, CountOf count, int) const {
    WriteInteger(ini_, key, static_cast<int>(count.lines.size()));
  }
  void operator()(SettingKey, Unmodelled, std::nullptr_t) const {}

 private:
  CustomIniFile& ini_;
};

// Every row in the file's order. `Config` is TConfig for loading and const
// TConfig for saving.
template <class Io, class Config>
void Exchange(const Io& io, Config& c) {
#define VELNOR_MODEL_Field(member) Plain{}, c.member
#define VELNOR_MODEL_Lines(member, count) LinesCountedBy{kKey##count}, c.member
#define VELNOR_MODEL_Count(member, lines) CountOf{c.lines}, c.member
#define VELNOR_MODEL_None(why) Unmodelled{}, nullptr
#define VELNOR_SETTING(handle, section, key, kind, path, fallback, shown, secret, model, ...) \
  io(kKey##handle, VELNOR_MODEL_##model);
#include "shell/settings.def"
#undef VELNOR_MODEL_Field
#undef VELNOR_MODEL_Lines
#undef VELNOR_MODEL_Count
#undef VELNOR_MODEL_None
}

}  // namespace

void TConfig::CarregaConfig() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  Exchange(Loader(ini), *this);
}

void TConfig::GravarConfig() const {
  IniFile ini = OpenSettingsFile();
  Exchange(Saver(ini), *this);
}

}  // namespace velnor::Config
