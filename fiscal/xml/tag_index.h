#pragma once

// The start and closing tags of an XML text by name: for each text between a
// "<" and the next ">", the position of its first occurrence, ASCII letter case
// ignored. A reader that looks up many fields of one group searches its tags
// once instead of once per field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class TagIndex {
 public:
  // Indexes `text`, unless it is the text indexed last.
  void Refresh(std::string_view text);
  // Indexes `text`, the part of the text `whole` indexes that starts at
  // `offset`: its tags are taken from `whole` rather than searched again.
  void Narrow(const TagIndex& whole, std::size_t offset, std::string_view text);

  // Position of the first "<" + name + ">" in the text, `name` in ASCII upper
  // case ("CPROD", "/CPROD"); npos when absent. A name holding ">" is never found.
  std::size_t Find(std::string_view name) const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t position;
    std::uint32_t length;
  };

  std::string text_;
  bool indexed_ = false;
  // In text order, so the first match is the first occurrence.
  std::vector<Entry> entries_;
};

}  // namespace velnor
