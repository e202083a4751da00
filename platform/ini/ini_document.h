#pragma once

// The text of an INI file as its lines, with the platform's rules: sections and
// keys match without regard to letter case, values are read trimmed, the first
// of repeated sections or keys is the one that counts, and a write touches only
// the line of its key, so the rest of the text stays as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class IniDocument {
 public:
  IniDocument() = default;
  // Lines end with LF or CR LF.
  explicit IniDocument(std::string_view text);

  // The lines joined with CR LF, the last one ended too; empty for no lines.
  std::string Text() const;

  // The trimmed value; nullopt when the key is missing.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Sets the key's value, adding the key at the end of its section and the section
  // at the end of the text when missing. Line breaks in the value become blanks.
  // Returns false when the text already held exactly that line.
  bool Write(std::string_view section, std::string_view key, std::string_view value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in the order of the text.
  std::vector<std::string> Sections() const;
  // Key names of the section in the order of the text.
  std::vector<std::string> Keys(std::string_view section) const;

  // Removes the section's header and lines; false when it was missing.
  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Range {
    std::size_t header;  // line of "[name]"
    std::size_t end;     // one past the section's last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
  // The numbers of the header lines, worked out again after lines were added or removed.
  const std::vector<std::size_t>& Headers() const;
  void LinesMoved() { headersKnown_ = false; }

  std::vector<std::string> lines_;
  mutable std::vector<std::size_t> headers_;
  mutable bool headersKnown_ = false;
};

}  // namespace velnor
