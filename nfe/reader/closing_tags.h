#pragma once

// The names of the closing tags of a group's text, gathered once so that a
// reader of many fields answers those the group lacks without looking them up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velnor {

class ClosingTags {
 public:
  // A tag's key (see SketchBit); kUnjudged for a tag other than ASCII letters,
  // digits, "_", "-", "." and ":", which may match in ways a name cannot show.
  static constexpr std::uint16_t kUnjudged = 256;

  // Gathers nothing, and may hold every tag, for a text above kLargestText.
  explicit ClosingTags(std::string_view group);

  static constexpr std::uint16_t Key(std::string_view tag) {
    for (const char c : tag) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-' || c == '.' || c == ':';
      if (!plain) return kUnjudged;
    }
    return tag.empty() ? kUnjudged : SketchBit(tag);
  }

  // False only when the text has no "</" + tag + ">", ASCII letter case
  // ignored: TLeitor then finds no content for the tag. True for a tag it
  // cannot judge. `key` is Key(tag).
  bool MayHold(std::string_view tag, std::uint16_t key) const {
    if (unknown_ || key == kUnjudged) return true;
    return firstWithKey_[key] != 0 && HasName(tag, key);
  }
  bool MayHold(std::string_view tag) const { return MayHold(tag, Key(tag)); }

  static constexpr std::size_t kLargestText = 4096;

 private:
  static constexpr std::size_t kMostNames = 64;

  static constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // A key of a name's length and outer letters, case ignored: most absent
  // tags find no name of their key and are answered without comparing names.
  static constexpr std::uint16_t SketchBit(std::string_view name) {
    const auto letter = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(AsciiUpper(c))); };
    return static_cast<std::uint16_t>(
        (static_cast<unsigned>(name.size()) * 37 + letter(name.front()) * 7 + letter(name.back()) * 3 +
         letter(name[name.size() / 2])) %
        256);
  }
  bool HasName(std::string_view tag, std::uint16_t key) const;

  // Where each name lies in the text; left unset past count_.
  struct Name {
    std::uint16_t from;
    std::uint16_t size;
  };

  std::string_view text_;
  std::array<Name, kMostNames> names_;
  // 1 + the index of the first name of each key, 0 when none; each name
  // chains to the next of its key the same way.
  std::array<std::uint8_t, 256> firstWithKey_{};
  std::array<std::uint8_t, kMostNames> nextWithKey_{};
  std::size_t count_ = 0;
  // Too many names, or a text too large: every tag may be there.
  bool unknown_ = false;
};

}  // namespace velnor
