/*
 * Parses INI data held in memory and answers lookups by section and key. Input passes through a
 * check that tells INI text from a file name, is decoded and split into lines, and then fills the
 * ordered section list that the lookups scan. Lookups before the first load find nothing, and each
 * load replaces the previous content.
 */
#include "fiscal/xml/ini_text.h"

#include <filesystem>
#include <stdexcept>

#include "fiscal/codes/math_utils.h"
#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/text_lines.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

bool IsIniContent(std::string_view text) {
  return text.find('[') != std::string_view::npos && text.find(']') != std::string_view::npos &&
         text.find('=') != std::string_view::npos;
}

bool IsPlausibleFileName(std::string_view text) {
  const bool markup = text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos;
  return !text.empty() && !markup && text::CharCount(text) < 255;
}

}  // namespace

void IniContent::SetLines(const std::vector<std::string>& lines) {
  fSections.clear();
  Section* current = nullptr;
  for (const std::string& raw : lines) {
    const std::string_view line = text::TrimView(raw);
    // The empty test must come first: front() and back() below are undefined on an empty view.
    if (line.empty() || line.front() == ';') continue;
    // A lone "[" fails this test, so the line has at least two characters and size() - 2 cannot
    // wrap; "[]" gives an empty name.
    if (line.front() == '[' && line.back() == ']') {
      const std::string name(line.substr(1, line.size() - 2));
      const int index = SectionIndex(name);
      // A repeated header reopens its section: after [A], [B], [a], new keys go to A. emplace_back
      // may move the sections, but current is reassigned in the same step, so it never dangles.
      current = index >= 0 ? &fSections[static_cast<std::size_t>(index)]
                           : &fSections.emplace_back(Section{name, {}});
      continue;
    }
    if (current == nullptr) continue;
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    current->values.emplace_back(text::Trim(line.substr(0, equals)), text::Trim(line.substr(equals + 1)));
  }
}

int IniContent::SectionIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fSections.size(); ++i) {
    if (text::SameText(fSections[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

const IniContent::Section* IniContent::FindSection(std::string_view name) const {
  const int index = SectionIndex(name);
  // The pointer holds only until SetLines next changes fSections.
  return index < 0 ? nullptr : &fSections[static_cast<std::size_t>(index)];
}

bool IniContent::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

std::string IniContent::ReadString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
  if (const Section* found = FindSection(section)) {
    for (const auto& [name, value] : found->values) {
      // The first of duplicate keys wins, and an empty value is returned as it is, without the
      // fallback.
      if (text::SameText(name, key)) return value;
    }
  }
  return std::string(fallback);
}

std::vector<std::string> IniContent::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& section : fSections) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniContent::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* found = FindSection(section)) {
    for (const auto& entry : found->values) names.push_back(entry.first);
  }
  return names;
}

std::vector<std::string> ReadIniLinesFromTextOrFile(std::string_view textOrFile) {
  if (IsIniContent(textOrFile)) return SplitLines(DecodeAnsiBytes(DecodeHexEscapes(textOrFile)));
  if (!IsPlausibleFileName(textOrFile)) throw std::runtime_error("String INI informada não é válida.");
  const std::string fileName(textOrFile);
  std::error_code error;
  // With the error code, a failed query returns false instead of throwing, so it ends in the same
  // exception as a directory or a missing file.
  if (!std::filesystem::is_regular_file(fileName, error))
    throw std::runtime_error("Arquivo: " + fileName + " não encontrado.");
  return SplitLines(ReadTextFile(fileName));
}

void LoadIniFromTextOrFile(std::string_view textOrFile, IniContent& ini) {
  // Reading finishes before SetLines clears anything, so an exception while reading leaves ini
  // unchanged.
  ini.SetLines(ReadIniLinesFromTextOrFile(textOrFile));
}

}  // namespace velnor
