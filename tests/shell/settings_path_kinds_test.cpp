// Every key of the settings table whose value names a file or folder says so
// in its row (its path kind): the tests that share every such place with
// another user (tests/app/traced_files_cli_test.cpp) find the places there, so
// a key that names one and says nothing would go unattacked. A key "names a
// path" when its default, its shown default or a value the README or docs/
// give it looks like one.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shell/settings_keys.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// The extensions of the files a setting may name.
constexpr std::string_view kFileExtensions[] = {".rtm", ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".pfx", ".p12",
                                                ".pem", ".crt", ".cer", ".der", ".key", ".so",  ".dll", ".xml",
                                                ".ini", ".txt", ".db",  ".pdf", ".json"};

bool EndsWithCaseless(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}

// Whether a value reads as a file or folder: an absolute or relative path, one
// under a home or a variable, a Windows path, or a name with a file's extension.
bool LooksLikePath(std::string_view value) {
  if (value.empty()) return false;
  for (const std::string_view start : {"/", "./", "../", "~", "$", "\\\\"})
    if (value.starts_with(start)) return true;
  if (value.size() > 2 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':' &&
      (value[2] == '\\' || value[2] == '/'))
    return true;
  for (const std::string_view extension : kFileExtensions)
    if (EndsWithCaseless(value, extension)) return true;
  return false;
}

TEST(SettingsPathKinds, WhatLooksLikeAPathIsTold) {
  for (const char* path : {"/opt/velnor/", "./mod.so", "../x", "~/erp/retorno/", "$HOME/velnor-teste/pki/company.pfx",
                           "C:\\ERP\\Retorno\\", "Danfe.rtm", "LOGO.bmp", "Logo_Danfe_NFE.jpg", "xmlsalvo/x.xml"})
    EXPECT_TRUE(LooksLikePath(path)) << path;
  for (const char* text : {"", "4.00", "3.10", "N", "WinCrypt", "loja@exemplo.com.br", "smtp.exemplo.com.br",
                           "10/03/2026 10:00:00", "127.0.0.1", "TLSv1_2", "5000"})
    EXPECT_FALSE(LooksLikePath(text)) << text;
}

// The rows of the key `key` as a line writes it ("CertCNPJ1" is a row
// "CertCNPJ" of numbered keys).
std::vector<const Setting*> RowsOf(std::string_view key) {
  std::vector<const Setting*> rows;
  for (const Setting& s : kSettings) {
    if (s.key == key) {
      rows.push_back(&s);
    } else if (s.kind == SettingKind::Numbered && key.starts_with(s.key) && key.size() > s.key.size() &&
               key.find_first_not_of("0123456789", s.key.size()) == std::string_view::npos) {
      rows.push_back(&s);
    }
  }
  return rows;
}

struct GivenValue {
  std::string where;
  std::string key;
  std::string value;
};

// Every "key=value" line of the README and of docs/ whose key is in the table.
std::vector<GivenValue> DocumentedValues() {
  std::vector<fs::path> files{test::SourceDir() / "README.md"};
  for (const auto& entry : fs::recursive_directory_iterator(test::SourceDir() / "docs"))
    if (entry.is_regular_file() && entry.path().extension() == ".md") files.push_back(entry.path());
  static const std::regex line(R"(^\s*([A-Za-z][A-Za-z0-9_ -]*?)=(.*?)\s*$)");
  std::vector<GivenValue> values;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    int number = 0;
    for (std::string text; std::getline(in, text);) {
      ++number;
      std::smatch found;
      if (!std::regex_match(text, found, line) || RowsOf(found[1].str()).empty()) continue;
      values.push_back({file.filename().string() + ":" + std::to_string(number), found[1], found[2]});
    }
  }
  return values;
}

std::string Named(const Setting& s) { return "[" + std::string(s.section) + "] " + std::string(s.key); }

TEST(SettingsPathKinds, AKeyWhoseDefaultLooksLikeAPathHasAPathKind) {
  for (const Setting& s : kSettings) {
    const bool beside = s.fallback.place == DefaultPlace::InProgramFolder ||
                        (s.shown && s.shown->place == DefaultPlace::InProgramFolder);
    const bool looks = LooksLikePath(s.fallback.text) || (s.shown && LooksLikePath(s.shown->text));
    if (beside || looks) {
      EXPECT_NE(s.path, PathKind::None) << Named(s) << ": its default names a path";
    }
  }
}

TEST(SettingsPathKinds, AKeyGivenAPathInTheDocumentsHasAPathKind) {
  const std::vector<GivenValue> values = DocumentedValues();
  // The README gives the path keys' values in its examples.
  EXPECT_GE(values.size(), 5u);
  for (const GivenValue& v : values)
    for (const Setting* s : RowsOf(v.key))
      if (LooksLikePath(v.value)) {
        EXPECT_NE(s->path, PathKind::None) << v.where << ": " << Named(*s) << " = " << v.value;
      }
}

// A path is text: a number or a flag names none.
TEST(SettingsPathKinds, APathKeyIsText) {
  for (const Setting& s : kSettings)
    if (s.path != PathKind::None) {
      EXPECT_EQ(s.kind, SettingKind::Text) << Named(s);
    }
}

}  // namespace
}  // namespace velnor
