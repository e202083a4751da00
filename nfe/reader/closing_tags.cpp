#include "nfe/reader/closing_tags.h"

#include <cstring>

namespace velnor {

ClosingTags::ClosingTags(std::string_view group) : text_(group) {
  if (group.size() > kLargestText) {
    unknown_ = true;
    return;
  }
  // Every "</" counts, also one inside another tag's text: "</a</b>" names
  // "a</b" and "b".
  const char* const begin = group.data();
  const char* const end = begin + group.size();
  const char* at = begin;
  while (const auto* open = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)))) {
    at = open + 1;
    if (at == end) return;
    if (*at != '/') continue;
    const char* const from = at + 1;
    // Names are short: a loop finds their end sooner than a call.
    const char* close = from;
    while (close != end && *close != '>') ++close;
    if (close == end) return;
    if (count_ == kMostNames) {
      unknown_ = true;
      return;
    }
    const std::string_view name(from, static_cast<std::size_t>(close - from));
    names_[count_] = {static_cast<std::uint16_t>(from - begin), static_cast<std::uint16_t>(name.size())};
    ++count_;
    if (!name.empty()) {
      // Chained in front: the order of a key's names does not matter.
      std::uint8_t& first = firstWithKey_[SketchBit(name)];
      nextWithKey_[count_ - 1] = first;
      first = static_cast<std::uint8_t>(count_);
    }
  }
}

bool ClosingTags::HasName(std::string_view tag, std::uint16_t key) const {
  for (std::size_t k = firstWithKey_[key]; k != 0; k = nextWithKey_[k - 1]) {
    const Name& name = names_[k - 1];
    if (name.size != tag.size()) continue;
    const char* const text = text_.data() + name.from;
    std::size_t i = 0;
    while (i < tag.size() && AsciiUpper(text[i]) == AsciiUpper(tag[i])) ++i;
    if (i == tag.size()) return true;
  }
  return false;
}

}  // namespace velnor
