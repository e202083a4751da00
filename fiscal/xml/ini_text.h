#pragma once

// INI content given as text or as a file name. IniContent is the least in-memory
// INI this needs (ordered sections and keys, letter case ignored in names).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor {

class IniContent {
 public:
  // Replaces the content with the lines: "[section]" headers and "key=value"
  // lines, names and values trimmed; blank lines, ";" comments and lines before
  // the first section are skipped.
  void SetLines(const std::vector<std::string>& lines);

  bool SectionExists(std::string_view section) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = "") const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  int SectionIndex(std::string_view name) const;
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> fSections;
};

// The lines of INI content: the text itself when it holds "[", "]" and "=" (its
// "\xHH" escapes become the bytes they name), else the lines of the file it names
// (Windows-1252, or UTF-8 after a byte-order mark). Raises "String INI informada
// não é válida." for a text that is neither and "Arquivo: <name> não encontrado."
// for a missing file.
std::vector<std::string> ReadIniLinesFromTextOrFile(std::string_view textOrFile);

void LoadIniFromTextOrFile(std::string_view textOrFile, IniContent& ini);

}  // namespace velnor
