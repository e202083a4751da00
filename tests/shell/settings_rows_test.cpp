// Every row of the settings table through what it names: each key is given a
// value of its own, not its default, which the settings model must load and
// save back, and which the settings screen must show and OK write back. A row
// without a model field or a control says why, and its key is then neither
// saved nor written.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/config.h"
#include "shell/settings_keys.h"
#include "tests/shell/settings_screen_fixture.h"

namespace velnor {
namespace {

// Numbered keys are given this many lines.
constexpr int kLines = 2;

std::string Named(const velnor::Setting& s) { return "[" + std::string(s.section) + "] " + std::string(s.key); }

// The row that holds the lines `counter` counts, if it counts any.
const velnor::Setting* CountedRow(const velnor::Setting& counter) {
  if (counter.model.counts.empty()) return nullptr;
  for (const velnor::Setting& s : kSettings)
    if (s.model.name == counter.model.counts) return &s;
  return nullptr;
}

// A value of the row's own that its control allows and its default is not.
std::string ValueOf(const velnor::Setting& s) {
  const std::string_view shown = s.shown.value_or(s.fallback).text;
  for (const std::string_view value : s.screen.values)
    if (value != shown) return std::string(value);
  if (s.screen.range) return std::to_string(s.screen.range->minimum + 1);
  if (CountedRow(s)) return std::to_string(kLines);
  switch (s.kind) {
    case SettingKind::Flag:
      return shown == "1" ? "0" : "1";
    case SettingKind::Number:
      return std::to_string(settings_table::NumberOf(shown) + 1);
    case SettingKind::Text:
    case SettingKind::Numbered:
      break;
  }
  // Ends with "/", as OK stores a folder.
  return "/valor ção/" + std::string(s.key) + "/";
}

// Each key of a row as a line writes it, with its value.
std::vector<std::pair<std::string, std::string>> LinesOf(const velnor::Setting& s) {
  const std::string value = ValueOf(s);
  if (s.kind != SettingKind::Numbered) return {{std::string(s.key), value}};
  std::vector<std::pair<std::string, std::string>> lines;
  for (int n = 0; n < kLines; ++n) lines.push_back({std::string(s.key) + std::to_string(n), value + std::to_string(n)});
  return lines;
}

// "VELNOR.INI" with every row at its value, sections in the table's order.
std::string EveryRowAtItsValue() {
  std::string ini;
  std::string_view section;
  for (const velnor::Setting& s : kSettings) {
    if (s.section != section) {
      section = s.section;
      ini += "[" + std::string(section) + "]\r\n";
    }
    for (const auto& [key, value] : LinesOf(s)) ini += key + "=" + value + "\r\n";
  }
  return ini;
}

class SettingsRowsTest : public test::SettingsScreenFixture, public ::testing::Test {
 protected:
  // Whether the file now holds the row's keys at their values, or none of them.
  void ExpectWritten(const velnor::Setting& s, bool written) {
    for (const auto& [key, value] : LinesOf(s))
      EXPECT_EQ(Setting(s.section, key), written ? value : "<none>") << Named(s) << " as " << key;
  }
  // Keys in the file outside `skipped`.
  std::size_t KeysInFile(std::string_view skipped = "") const {
    const MemIniFile ini = OpenSettingsFile().Snapshot();
    std::size_t keys = 0;
    for (const std::string& section : ini.ReadSections())
      if (section != skipped) keys += ini.ReadSection(section).size();
    return keys;
  }
};

TEST_F(SettingsRowsTest, EveryRowLoadsAndSavesThroughItsModelField) {
  WriteSettings(EveryRowAtItsValue());
  TConfig config;
  config.CarregaConfig();
  std::filesystem::remove(Ini());
  config.GravarConfig();

  std::size_t rows = 0, modelled = 0, keys = 0;
  for (const velnor::Setting& s : kSettings) {
    ++rows;
    const bool has = !s.model.name.empty();
    if (!has) {
      EXPECT_FALSE(s.model.none.empty()) << Named(s) << ": no model field and no reason";
    }
    ExpectWritten(s, has);
    modelled += has;
    keys += has ? LinesOf(s).size() : 0;
  }
  EXPECT_EQ(rows, std::size(kSettings));
  EXPECT_GT(modelled, 0u);
  EXPECT_EQ(KeysInFile(), keys) << "the save writes a key of no row";

  // Over the whole file, the keys it does not model stay as they are.
  WriteSettings(EveryRowAtItsValue());
  config.GravarConfig();
  for (const velnor::Setting& s : kSettings)
    if (s.model.name.empty()) {
      ExpectWritten(s, true);
    }
}

TEST_F(SettingsRowsTest, EveryRowShowsAndIsWrittenThroughItsControl) {
  WriteSettings(EveryRowAtItsValue());
  form_.Screen.FormShow();
  std::filesystem::remove(Ini());
  form_.Screen.BitBtn1Click();
  ASSERT_TRUE(dialogs_.get()->messages.empty()) << dialogs_.get()->messages.front().text;

  std::size_t rows = 0, shown = 0, keys = 0;
  for (const velnor::Setting& s : kSettings) {
    ++rows;
    const bool has = !s.screen.field.name.empty();
    if (!has) {
      EXPECT_FALSE(s.screen.field.none.empty()) << Named(s) << ": no control and no reason";
      continue;
    }
    EXPECT_FALSE(s.model.name.empty()) << Named(s) << ": a control loads from the model";
    ExpectWritten(s, true);
    ++shown;
    keys += LinesOf(s).size();
  }
  EXPECT_EQ(rows, std::size(kSettings));
  EXPECT_GT(shown, 0u);
  // The certificate grid rewrites its own section.
  EXPECT_EQ(KeysInFile(kSectionCertificados), keys) << "OK writes a key of no control";
}

}  // namespace
}  // namespace velnor
