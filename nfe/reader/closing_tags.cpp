#include "nfe/reader/closing_tags.h"

#include <cstring>

namespace velnor {

ClosingTags::ClosingTags(std::string_view group) {
  if (group.size() > kLargestText) {
    unknown_ = true;
    return;
  }
  // Every "</" counts, also one inside another tag's text: "</a</b>" names
  // "a</b" and "b".
  const char* const end = group.data() + group.size();
  const char* at = group.data();
  while (const auto* open = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)))) {
    at = open + 1;
    if (at == end) return;
    if (*at != '/') continue;
    const char* const from = at + 1;
    const auto* close = static_cast<const char*>(std::memchr(from, '>', static_cast<std::size_t>(end - from)));
    if (close == nullptr) return;
    if (count_ == kMostNames) {
      unknown_ = true;
      return;
    }
    const std::string_view name(from, static_cast<std::size_t>(close - from));
    names_[count_] = name;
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
    const std::string_view name = names_[k - 1];
    if (name.size() != tag.size()) continue;
    std::size_t i = 0;
    while (i < tag.size() && AsciiUpper(name[i]) == AsciiUpper(tag[i])) ++i;
    if (i == tag.size()) return true;
  }
  return false;
}

}  // namespace velnor
