#pragma once

// Where the tags of an XML text lie, by name, found in one walk of the text
// and looked up under two rules:
// - for cutting groups, the name after a "<" runs to the first ">", blank or
//   ":", kept as written (a closing tag's name begins with "/") with the
//   character that ends it;
// - for reading fields, the whole text between a "<" and the next ">", ASCII
//   letter case ignored.
// A part of the text (a group cut out of it) looks its tags up by range, as if
// that part alone had been indexed.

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

  // True when `name` can be looked up by First and CutGroup: it begins with
  // a name (a character that ends none), whatever follows it ("det nItem=").
  static bool Indexable(std::string_view name);

  // Position of the first "<" + name + e in the text, its last character before
  // `to` and its "<" at or after `from`, for e the first of `endings` (each a
  // character that ends names) that occurs so; npos when none does. `name`
  // must be Indexable.
  std::size_t First(std::string_view name, std::string_view endings, std::size_t from,
                    std::size_t to) const;

  // The item-th group from "<" + inicio to the end of "</" + fim + ">" within
  // the text's part [from, to), as a text search of that part would cut it:
  // its start and size, size 0 when absent. Both names must be Indexable.
  std::pair<std::size_t, std::size_t> CutGroup(std::string_view inicio, std::string_view fim,
                                               std::int32_t item, std::size_t from, std::size_t to) const;

  // Position of the first "<" + name + ">" in the text, `name` in ASCII upper
  // case ("CPROD", "/CPROD"), letter case of the text ignored; npos when
  // absent. A name holding ">" is never found.
  std::size_t Find(std::string_view name) const { return Find(name, 0, text_.size()); }
  // The same within the part [from, to) of the text, as if that part alone
  // were indexed: the position counts from `from`.
  std::size_t Find(std::string_view name, std::size_t from, std::size_t to) const;

  std::string_view Text() const { return text_; }

 private:
  struct Tag {
    std::uint32_t position;
    // Up to the first ">", blank or ":", which `ending` holds; 0 for none.
    std::uint32_t nameLength;
    // Up to the next ">"; kNoClose when the text holds none.
    std::uint32_t tagLength;
    std::uint32_t nameHash;
    std::uint32_t tagHash;
    // The next tag of the same name, and of the same whole text; -1 after
    // the last.
    std::int32_t nextOfName;
    std::int32_t nextOfTag;
    char ending;
  };
  // Open addressing by hash: the first and last tag of each name; first is -1
  // in an empty slot. Groups are mostly read front to back: `skip` is a tag
  // of the chain a lookup from a later place may start its walk at.
  struct Chain {
    std::int32_t first;
    std::int32_t last;
    std::int32_t skip;
  };
  // A chain of names also knows the slot of the chain of whole tag texts that
  // holds its tags written without attributes ("<name>"); -1 until one is
  // chained. Such a tag's text is its name: it joins that chain unprobed.
  struct NameChain : Chain {
    std::int32_t plainTags;
  };
  static constexpr std::uint32_t kNoClose = 0xFFFFFFFFu;

  // A name to look up: up to its first character that ends names, what
  // follows that, and the hash of the name.
  struct SplitName {
    std::string_view name;
    std::string_view rest;
    std::uint32_t hash;
  };
  static SplitName Split(std::string_view name);
  // First, the name split.
  std::size_t First(const SplitName& name, std::string_view endings, std::size_t from, std::size_t to) const;

  // Chains each tag to the tags of its name under both rules.
  void ChainNames();
  // The tag of the chain a walk to the first tag at or after `from` starts at.
  // The chain in `table` whose first tag `matches`, probed from `hash`; null
  // when none.
  template <typename Table, typename Matches>
  static Chain* ChainOf(Table& table, std::uint32_t hash, Matches matches) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      Chain& chain = table[slot];
      if (chain.first < 0) return nullptr;
      if (matches(chain.first)) return &chain;
    }
  }
  std::int32_t WalkStart(Chain& chain, std::size_t from) const {
    const std::int32_t skip = chain.skip;
    return tags_[static_cast<std::size_t>(skip)].position <= from ? skip : chain.first;
  }

  std::string text_;
  bool indexed_ = false;
  // In text order.
  std::vector<Tag> tags_;
  mutable std::vector<NameChain> byName_;
  mutable std::vector<Chain> byTag_;
};

}  // namespace velnor
