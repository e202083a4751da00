#pragma once

// The start and closing tags of an XML text by name: for each text between a
// "<" and the next ">", the position of its first occurrence, ASCII letter case
// ignored. A reader that looks up many fields of one group searches its tags
// once instead of once per field, and the groups cut out of it search the same
// tags within their part of the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class TagIndex {
 public:
  // Indexes `text`, unless it is the text indexed last.
  void Refresh(std::string_view text);

  // Position of the first "<" + name + ">" in the text, `name` in ASCII upper
  // case ("CPROD", "/CPROD"); npos when absent. A name holding ">" is never found.
  std::size_t Find(std::string_view name) const { return Find(name, 0, text_.size()); }
  // The same within the part [from, to) of the text, as if that part alone
  // were indexed: the position counts from `from`.
  std::size_t Find(std::string_view name, std::size_t from, std::size_t to) const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t position;
    std::uint32_t length;
    // The next tag of the same name, -1 after the last.
    std::int32_t next;
  };
  struct Name {
    std::int32_t first;
    std::int32_t last;
  };

  // True when the names of the two entries are the same, case ignored.
  bool SameName(const Entry& a, const Entry& b) const;
  // Chains each entry to the entries of its name.
  void ChainNames();

  std::string text_;
  bool indexed_ = false;
  // In text order.
  std::vector<Entry> entries_;
  // Open addressing by hash: the first and last entry of each name; first is
  // -1 in an empty slot.
  std::vector<Name> names_;
};

}  // namespace velnor
