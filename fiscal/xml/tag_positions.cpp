/*
 * Records where tag names start in a private copy of a text and cuts groups out by those
 * positions. Refresh threads the tags into hash buckets, First walks one bucket, and CutGroup
 * finds a group's bounds through successive calls of First. Nothing is found before Refresh has
 * run. Positions returned count from the start of the whole text, not of the part searched.
 */
#include "fiscal/xml/tag_positions.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/text/fnv_hash.h"

namespace velnor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A tab or line break does not end a name; it becomes part of it.
bool EndsName(char c) { return c == '>' || c == ' ' || c == ':'; }

std::uint32_t HashOf(std::string_view s) { return static_cast<std::uint32_t>(text::Fnv1a(s)); }

}  // namespace

void TagPositions::Refresh(std::string_view text) {
  if (indexed_ && text == text_) return;
  text_.assign(text);
  indexed_ = true;
  occurrences_.clear();
  // About one bucket per 16 bytes, rounded up to a power of two for the mask: 100,000 bytes give
  // 6,250, hence 8,192 buckets.
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(64, text_.size() / 16));
  firstInBucket_.assign(buckets, -1);
  lastInBucket_.assign(buckets, -1);
  const std::string_view s = text_;
  // A "<" inside a name shares the end of the name around it: the end only
  // moves forward, so the text is walked once.
  std::size_t end = 0;
  for (std::size_t open = s.find('<'); open != npos; open = s.find('<', open + 1)) {
    if (end <= open) {
      end = open + 1;
      while (end < s.size() && !EndsName(s[end])) ++end;
    }
    // No character that ends a name is left, so later "<"s have no complete name either.
    if (end == s.size()) break;
    const std::string_view name = s.substr(open + 1, end - open - 1);
    if (name.empty()) continue;
    const std::uint32_t hash = HashOf(name);
    const std::size_t bucket = hash & (buckets - 1);
    const auto added = static_cast<std::int32_t>(occurrences_.size());
    occurrences_.push_back(
        {static_cast<std::uint32_t>(open), static_cast<std::uint32_t>(name.size()), hash, -1, s[end]});
    if (lastInBucket_[bucket] < 0)
      firstInBucket_[bucket] = added;
    else
      occurrences_[static_cast<std::size_t>(lastInBucket_[bucket])].next = added;
    // Adding at the tail keeps each bucket in text order; First relies on that to stop early.
    lastInBucket_[bucket] = added;
  }
}

bool TagPositions::Indexable(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), EndsName);
}

std::size_t TagPositions::First(std::string_view name, std::string_view endings, std::size_t from,
                                std::size_t to) const {
  // Before Refresh there are no buckets, and the mask below would be computed from a size of 0.
  if (!indexed_ || name.empty()) return npos;
  const std::uint32_t hash = HashOf(name);
  const std::int32_t head = firstInBucket_[hash & (firstInBucket_.size() - 1)];
  // The order of the endings outranks the order in the text: with "> :", searching det in <det
  // n="1"><det> gives 11, the second tag, not 0.
  for (const char ending : endings) {
    for (std::int32_t at = head; at >= 0; at = occurrences_[static_cast<std::size_t>(at)].next) {
      const Occurrence& o = occurrences_[static_cast<std::size_t>(at)];
      // Positions only grow along the chain, so nothing after this one can fit before `to`.
      if (o.position + 1 + name.size() >= to) break;
      if (o.position < from || o.ending != ending || o.hash != hash || o.length != name.size()) continue;
      // Different names can share hash and length, so the bytes decide.
      if (std::memcmp(text_.data() + o.position + 1, name.data(), name.size()) == 0) return o.position;
    }
  }
  return npos;
}

std::pair<std::size_t, std::size_t> TagPositions::CutGroup(std::string_view inicio, std::string_view fim,
                                                         std::int32_t item, std::size_t from,
                                                         std::size_t to) const {
  const std::string closingName = "/" + std::string(fim);
  const std::size_t closingSize = closingName.size() + 2;
  // Skips item - 1 closing tags; an item below 2 skips none and means the first group.
  for (std::int32_t i = 1; i < item && from != npos; ++i) {
    const std::size_t at = First(closingName, ">", from, to);
    from = at == npos ? npos : at + closingSize;
  }
  if (from == npos) return {0, 0};
  const std::size_t close = First(closingName, ">:", from, to);
  if (close == npos) return {0, 0};
  // Keeps one character beyond the closing tag, so an opening tag of a later group is not taken
  // for this one.
  const std::size_t limit = std::min(to, close + closingSize + 1);
  const std::size_t start = First(inicio, "> :", from, limit);
  if (start == npos) return {0, 0};
  const std::size_t end = First(closingName, ">:", start, limit);
  if (end == npos) return {0, 0};
  // For item 2 of "<a>1</a><a>2</a>" the loop moves from to 8, the closing tag is at 12 and limit
  // is 16, giving start 8 and size 8.
  return {start, std::min(end + closingSize, limit) - start};
}

}  // namespace velnor
