#pragma once

// Where the tags of a whole XML text lie, by name, so that groups can be cut
// out of a large document without searching it from its start for each one.
// After every "<" the name runs to the first ">", blank or ":"; each tag is
// kept with the position of its "<" and the character that ends its name.
// Names are compared as written (a closing tag's name begins with "/").

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor {

class TagPositions {
 public:
  // Indexes `text`, unless it is the text indexed last.
  void Refresh(std::string_view text);

  // True when `name` can be looked up: not empty, and none of its characters
  // ends a name.
  static bool Indexable(std::string_view name);

  // Position of the first "<" + name + e in the text, its last character before
  // `to` and its "<" at or after `from`, for e the first of `endings` (each a
  // character that ends names) that occurs so; npos when none does.
  std::size_t First(std::string_view name, std::string_view endings, std::size_t from,
                    std::size_t to) const;

  // The item-th group from "<" + inicio to the end of "</" + fim + ">" within
  // the text's part [from, to), as a text search of that part would cut it:
  // its start and size, size 0 when absent. Both names must be Indexable.
  std::pair<std::size_t, std::size_t> CutGroup(std::string_view inicio, std::string_view fim,
                                               std::int32_t item, std::size_t from, std::size_t to) const;

  std::string_view Text() const { return text_; }

 private:
  // The tags in text order; those whose names hash to the same bucket are
  // chained, each to the next in the text.
  struct Occurrence {
    std::uint32_t position;
    std::uint32_t length;
    std::uint32_t hash;
    std::int32_t next;
    char ending;
  };

  std::string text_;
  bool indexed_ = false;
  std::vector<Occurrence> occurrences_;
  std::vector<std::int32_t> firstInBucket_;
  std::vector<std::int32_t> lastInBucket_;
};

}  // namespace velnor
