#pragma once

// Where the tags of an XML text lie, by name, so that groups can be cut out of
// it and fields looked up in it without searching the text again for each.
// After every "<" the name runs to the first ">", blank or ":"; each tag is
// kept with the position of its "<" and the character that ends its name (a
// closing tag's name begins with "/"). Lookups take a range, so a part of the
// text is served by the whole text's tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class TagPositions {
 public:
  // Indexes a copy of `text`, unless it is the text indexed last.
  void Refresh(std::string_view text);
  // Indexes prefix + the part [from, to) of the text `whole` indexes, the
  // part's tags taken from `whole` rather than searched again (a prefix holding
  // "<" is searched).
  void RefreshFromPart(std::string_view prefix, const TagPositions& whole, std::size_t from,
                       std::size_t to);
  // The text indexed last.
  const std::string& Text() const { return text_; }
  // True when `text` is the text indexed last.
  bool Holds(std::string_view text) const { return refreshed_ && text == text_; }
  // False when the text is too large to index: nothing is then found.
  bool Indexed() const { return indexed_; }

  // True when `name` can be looked up: not empty, and not beginning (after a
  // closing tag's "/") with a character that ends names.
  static bool Indexable(std::string_view name);

  // A name ready for lookups without case, hashed once for all of them.
  struct Key {
    std::string_view name;
    std::uint32_t hash;
  };
  // The key of a non-empty ASCII name holding no character that ends names;
  // nullopt for any other.
  static std::optional<Key> AsciiKeyOf(std::string_view name);

  // Position of the first "<" + name + e in the text, its last character before
  // `to` and its "<" at or after `from`, for e the first of `endings` (each a
  // character that ends names) that occurs so; npos when none does. Names are
  // compared as written; one holding an ending character ("det nItem") is
  // looked up by what precedes it.
  std::size_t First(std::string_view name, std::string_view endings, std::size_t from,
                    std::size_t to) const;
  // Position of the first "<" + name + ">" (closing: "</" + name + ">") within
  // the same bounds, ASCII letter case ignored; npos when none.
  std::size_t FirstIgnoringCase(const Key& key, bool closing, std::size_t from,
                                std::size_t to) const;
  // The first closing tag of the name within the same bounds and the first
  // start tag before it, found together; npos for each that is not there.
  struct Element {
    std::size_t start;
    std::size_t closing;
  };
  Element FirstElementIgnoringCase(const Key& key, std::size_t from, std::size_t to) const;

 private:
  // The tags in text order, the "/" of a closing tag apart from its name;
  // those whose names hash to the same bucket are chained, each to the next in
  // the text.
  struct Occurrence {
    std::uint32_t position;
    std::uint32_t length;
    std::uint32_t hash;
    std::int32_t next;
    char ending;
    bool closing;
  };

  // Empties the table for text_; false when text_ is too large to index.
  bool Restart();
  void Add(const Occurrence& occurrence);
  std::size_t Find(const Key& key, bool closing, bool ignoreCase, char ending, std::size_t from,
                   std::size_t to) const;

  std::string text_;
  bool refreshed_ = false;
  bool indexed_ = false;
  std::vector<Occurrence> occurrences_;
  std::vector<std::int32_t> firstInBucket_;
  std::vector<std::int32_t> lastInBucket_;
};

}  // namespace velnor
