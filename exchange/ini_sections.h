#pragma once

// The INI text of the exchange format on both sides: IniTextWriter appends
// sections and keys in writing order; IniSections indexes read text so that
// sections and keys are found without regard to letter case.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velnor::exchange {

class IniTextWriter {
 public:
  // The section that the next keys belong to; its header is written with its first key.
  void Begin(std::string name);
  // Line breaks in the value become blanks.
  void Key(std::string_view key, std::string_view value);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::string section_;
  bool open_ = false;
};

class IniSection {
 public:
  // The value of the key (the first line of that name counts); null when absent.
  const std::string* Value(std::string_view key) const;
  void Add(std::string_view key, std::string_view value);

 private:
  std::unordered_map<std::string, std::string> values_;
};

class IniSections {
 public:
  // Lines trimmed; empty ones and those starting with ";" skipped; a key line split
  // at its first "=" with the blanks around it removed; lines before the first
  // section ignored. The first section of a name counts.
  explicit IniSections(const std::vector<std::string>& lines);
  // Null when there is no section of that name.
  const IniSection* Find(std::string_view name) const;
  // The first name whose section exists, else the last one's (absent too).
  const IniSection* FindEither(std::string_view first, std::string_view second) const;

 private:
  std::unordered_map<std::string, IniSection> sections_;
};

// The section name: the prefix and each number padded with "0" to its width.
struct Number {
  int value;
  int width;
};
std::string SectionName(std::string_view prefix, std::initializer_list<Number> numbers);

// ASCII lower case, for matching names.
std::string LowerName(std::string_view name);

}  // namespace velnor::exchange
